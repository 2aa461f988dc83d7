// The condition entry _K_V_FCCON shared by the utilities menu and the browser's filter and locate.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// _K_V_FCCON(): edits the caller's _cond; leaves ".T." when it was left empty or with Esc.
host::Value _k_v_fccon(host::Runtime& rt, host::Args& args);
// _K_V_FCCND(): F2 in the entry: the query builder is wanted; the editor ends.
host::Value _k_v_fccnd(host::Runtime& rt, host::Args& args);

void installCondition(host::Runtime& rt);

}  // namespace vexor
