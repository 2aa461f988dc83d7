// KV_TSTFILE: may the caller write (or read) a file; asks before overwriting.
#pragma once

#include <string>

#include "host/core/runtime.h"

namespace vexor {

// KV_TSTFILE(file, must exist, ask): .T. when the caller may go on.
host::Value kv_tstfile(host::Runtime& rt, host::Args& args);
// When `name` is a table open in a work area: says so in KV_TSTFILE's box and returns true.
bool refuseTableInUse(host::Runtime& rt, const std::string& name);

void installTstFile(host::Runtime& rt);

}  // namespace vexor
