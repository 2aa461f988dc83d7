// MODIFY STRUCTURE: KV_MODSTRU changes the fields of the current table and carries its records over.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// KV_MODSTRU(): .T. on error or abort; the table open again in its area either way.
host::Value kv_modstru(host::Runtime& rt, host::Args& args);

void installModStru(host::Runtime& rt);

}  // namespace vexor
