// CREATE with one word: KV_CREATE builds a new table field by field in the structure editor.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// KV_CREATE(name): .F. for an empty name or a refused overwrite; else .T.,
// the new table open in a new area unless the editor was left without saving.
host::Value kv_create(host::Runtime& rt, host::Args& args);

void installCreate(host::Runtime& rt);

}  // namespace vexor
