// The EDIT, VIEW, BROWSE and APPEND commands of the dot prompt: _KVEDIT.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// _KVEDIT(): the line is in _K_V_CMD / _K_V_CMD2 / _K_V_UCMD2; the directory
// current on entry is current again afterwards.
host::Value _kvedit(host::Runtime& rt, host::Args& args);

void installEditCommands(host::Runtime& rt);

}  // namespace vexor
