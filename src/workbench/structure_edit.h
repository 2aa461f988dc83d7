// The structure editor _KVFCSTR over the structure table in the current area, and its field replication.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// _KVFCSTR(): edits the structure table; sets the caller's _abort and _typechg.
host::Value _kvfcstr(host::Runtime& rt, host::Args& args);
// Option R of the editor: a run of new fields whose names count up.
void replicateFields(host::Runtime& rt);
// A field more would pass the platform's limit: the box is shown and true returned.
bool tooManyFields(host::Runtime& rt, int adding);

void installStructureEdit(host::Runtime& rt);

}  // namespace vexor
