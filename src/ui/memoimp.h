// KV_MEMOIMP, the memo import and export tool of the utilities menu, and its preview function.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// KV_MEMOIMP(): picks a memo field and a reference field of the current
// table, then imports files into memos, exports memos to files or edits them
// for the records chosen. .F. with no table open or after Esc at a picker.
host::Value kv_memoimp(host::Runtime& rt, host::Args& args);
// _KVMEMOIMP(): paints the highlighted record's memo below the chooser.
host::Value _kvmemoimp(host::Runtime& rt, host::Args& args);

void installMemoImp(host::Runtime& rt);

}  // namespace vexor
