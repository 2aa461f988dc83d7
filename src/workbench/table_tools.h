// The table tools other commands call directly: KV_PACK (memo-safe), KV_INSERT and KV_ADDREC.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// KV_PACK(directory, ask first): .T. when packed.
host::Value kv_pack(host::Runtime& rt, host::Args& args);
// KV_INSERT(n): n blank records before the current one (asks below 1); .T. when inserted.
host::Value kv_insert(host::Runtime& rt, host::Args& args);
// KV_ADDREC(seconds, offer the lock box): APPEND BLANK with retries on a shared table.
host::Value kv_addrec(host::Runtime& rt, host::Args& args);

void installTableTools(host::Runtime& rt);

}  // namespace vexor
