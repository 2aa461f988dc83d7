// The browser's file dialogs: the work-area picker _K_V_FSEL and the open dialog _K_V_FCSEL.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// _K_V_FSEL(): picks one of the 250 work areas; O opens a new file in it.
host::Value _k_v_fsel(host::Runtime& rt, host::Args& args);
// _K_V_OPEN(): the picker's O key: an open request, then Enter.
host::Value _k_v_open(host::Runtime& rt, host::Args& args);
// _K_V_FCSEL(): a table (and an index) typed or picked and opened in the current area; .T. when opened.
host::Value _k_v_fcsel(host::Runtime& rt, host::Args& args);

void installFileDialogs(host::Runtime& rt);

}  // namespace vexor
