// The record browser's routines by name: KV_BROWSE, _KVBROW, _KVBROW2 and the one-field editor's arrow keys.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// KV_BROWSE(protect, user function, field 1, ..., field 9): browses the
// current table; the highlighted field's name after X or Q, "" after Esc.
host::Value kv_browse(host::Runtime& rt, host::Args& args);
// _KVBROW(column map, user function): the browser proper.
host::Value _kvbrow(host::Runtime& rt, host::Args& args);
// _KVBROW2(): the Print, Search or Maintenance menu named by the browser's _code.
host::Value _kvbrow2(host::Runtime& rt, host::Args& args);

void installBrowser(host::Runtime& rt);
void installBrowserMenus(host::Runtime& rt);

}  // namespace vexor
