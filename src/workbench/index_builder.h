// The index key builder KV_INDEX: a key expression put together from chosen fields of any type.
#pragma once

#include <string>

#include "host/core/runtime.h"

namespace vexor {

// The longest key expression the builder makes.
constexpr size_t kMaxKeyLength = 120;

// The part a field of this type adds to a key: character and memo as is,
// numeric STR(), date DTOS(), logical IIF(..., "T", "F").
std::string keyPart(const std::string& field, char type);

// KV_INDEX(starting key): the key built; the starting key after Esc, "" when
// the field list is left without a field or no table is open.
host::Value kv_index(host::Runtime& rt, host::Args& args);

void installIndexBuilder(host::Runtime& rt);

}  // namespace vexor
