// The structure viewer KV_DBSTRU, the compact structure window KV_DBSTRUW and their field line _K_V_SITEM.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// KV_DBSTRU(top, bottom, close on Enter): the name of the field highlighted when the user left.
host::Value kv_dbstru(host::Runtime& rt, host::Args& args);
// KV_DBSTRUW(top, bottom): the field list in columns, left on the screen; "".
host::Value kv_dbstruw(host::Runtime& rt, host::Args& args);
// _K_V_SITEM(display, column, compact): writes field _fld at row _row; its length.
host::Value _k_v_sitem(host::Runtime& rt, host::Args& args);

void installStructureView(host::Runtime& rt);

}  // namespace vexor
