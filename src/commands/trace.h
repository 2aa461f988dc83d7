// What a program run with DO meets of the watch, step and procedure points and of SET TRACE.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// Puts the line watcher in place while any point is set, stepping is on or
// tracing writes the TRACE file, and takes it away otherwise, so that a
// program runs at full speed when nothing watches it.
void refreshTracer(host::Runtime& rt);

// One program line: records the procedure and line in _K_V_PROC and
// _K_V_LINE, writes the trace line, and stops in the step window when a
// procedure point is entered or stepping asks for this line.
void traceLine(host::Runtime& rt, int line);

}  // namespace vexor
