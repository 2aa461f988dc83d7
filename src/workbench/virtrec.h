// The virtual record KV_VIRT.TXT: one record kept as text, to paste into any record of the same table.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// KV_VIRTUAL(read, array): .F. writes the current record (or the array) to
// the file, .T. reads the file into the locked current record (or the array).
host::Value kv_virtual(host::Runtime& rt, host::Args& args);
// The same steps for C++ callers; `array` may be null (the current record).
bool writeVirtual(host::Runtime& rt, const host::Value* array);
bool readVirtual(host::Runtime& rt, host::Value* array);

void installVirtualRecord(host::Runtime& rt);

}  // namespace vexor
