// The sample report and label forms the lessons print from: CUSTLIST.FRM and CUSTLBL.LBL.
#pragma once

#include <string>

namespace lessons {

// Writes the forms into the current directory, byte by byte in the platform's layouts.
void writeForms();

}  // namespace lessons
