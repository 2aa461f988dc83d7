// SEARCH: KV_SEARCH looks for a text in every character and memo field of a set of tables.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// KV_SEARCH(file mask, text, output): output "" for the screen, "PRN" or a file name; .F. without mask or text.
host::Value kv_search(host::Runtime& rt, host::Args& args);

void installSearch(host::Runtime& rt);

}  // namespace vexor
