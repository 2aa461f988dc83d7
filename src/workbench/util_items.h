// The operations of the utilities menu, one per item letter.
#pragma once

#include "host/core/runtime.h"

namespace vexor::util {

// Runs the item; the table-less, protection and menu steps are the caller's.
void runItem(host::Runtime& rt, char item);

}  // namespace vexor::util
