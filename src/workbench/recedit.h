// The full-screen record editor: _KVFULSCR with its hot keys, KV_EDIT and KV_BLANK.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// _KVFULSCR(virtual): edits the current record one field per row; the mode is
// the caller's _code: "E" edit, "A" append, "V" view, "U" the virtual record
// (with .T. the entries edit the caller's array _K_V_VIRT).
host::Value _kvfulscr(host::Runtime& rt, host::Args& args);
// KV_EDIT(add): the editor in mode "A" (add .T.) or "E"; .T.
host::Value kv_edit(host::Runtime& rt, host::Args& args);
// KV_BLANK(): empties every field of the locked current record; .F. without the lock.
host::Value kv_blank(host::Runtime& rt, host::Args& args);
// The editor's hot keys: F2 on a memo placeholder; Ctrl-U, Ctrl-PgUp, Ctrl-PgDn;
// the check after each entry (Up on the top row, Down on the last).
host::Value _k_v_fcedi(host::Runtime& rt, host::Args& args);
host::Value _k_v_fcpg(host::Runtime& rt, host::Args& args);
host::Value _k_v_fcarr(host::Runtime& rt, host::Args& args);

void installRecordEditor(host::Runtime& rt);

}  // namespace vexor
