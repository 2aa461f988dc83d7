// Field names in the structure editor: the check _KVFCSTR2 and the number increment _K_V_CINCR.
#pragma once

#include <string>
#include <string_view>

#include "host/core/runtime.h"

namespace vexor {

// Why a field name is refused: "" when it may stand.
std::string fieldNameFault(std::string_view name);
// The name with its last embedded number increased by one, in the same width.
std::string incrementName(host::Runtime& rt, std::string_view name);

// _KVFCSTR2(): the entry check of FIELD_NAME in the structure table; refuses with a box.
host::Value _kvfcstr2(host::Runtime& rt, host::Args& args);
// _K_V_CINCR(name)
host::Value _k_v_cincr(host::Runtime& rt, host::Args& args);
// The editor's refusal box at (12,55)-(15,79): the message, "Press any key...", a key.
void refuseBox(host::Runtime& rt, std::string_view message);

void installStructureNames(host::Runtime& rt);

}  // namespace vexor
