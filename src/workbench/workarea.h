// Opening tables and indexes by name or through the file picker: KV_USE, _KVUSE2, KV_PATH, KV_DBSEL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/runtime.h"

namespace vexor {

// KV_USE(name, table): opens the table (or with .F. the index) named, or
// one chosen from the picker; the name opened, "" after Esc.
host::Value kv_use(host::Runtime& rt, host::Args& args);
// _KVUSE2(mode): the table picker's answer to a key: 0 abort, 1 select, 2 go on.
host::Value _kvuse2(host::Runtime& rt, host::Args& args);
// KV_PATH(name): the directory part, through the last "\" or ":".
host::Value kv_path(host::Runtime& rt, host::Args& args);
std::string pathPart(std::string_view name);
// KV_DBSEL(alias): selects the area of an open alias.
host::Value kv_dbsel(host::Runtime& rt, host::Args& args);
bool selectAlias(host::Runtime& rt, std::string_view alias);
// The names of the files ADIR finds for a DOS pattern.
std::vector<std::string> matches(host::Runtime& rt, const std::string& pattern);

void installWorkArea(host::Runtime& rt);

}  // namespace vexor
