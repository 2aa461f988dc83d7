// Registers the report and label engines with a runtime.
#pragma once

#include "host/core/runtime.h"

namespace host::report {

// __REPORTFORM and __LABELFORM (the platform's REPORT FORM and LABEL FORM).
void install(Runtime& rt);
void installReportRoutine(Runtime& rt);
void installLabelRoutine(Runtime& rt);

}  // namespace host::report
