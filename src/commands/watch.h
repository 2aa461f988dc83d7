// The watch, step and procedure point lists: WATCH, STEP and PROC at the prompt, KV_WATCH and KV_STEP.
#pragma once

#include <string_view>

#include "host/core/runtime.h"

namespace vexor {

// _KVDBUG2: the handler of the WATCH, STEP and PROC command words.
host::Value _kvdbug2(host::Runtime& rt, host::Args& args);
// KV_WATCH([text]) and KV_STEP([text], [procedure], [line]): the same
// operations for a program; the number of points in use, -1 before the
// workbench is set up, -2 when the list is full.
host::Value kv_watch(host::Runtime& rt, host::Args& args);
host::Value kv_step(host::Runtime& rt, host::Args& args);
// _KVWATCH2(mode, item, row): the variable picker's ACHOICE function.
host::Value _kvwatch2(host::Runtime& rt, host::Args& args);

// The commands for C++ callers: `rest` is what follows the command word.
void watchCommand(host::Runtime& rt, std::string_view rest);
void stepCommand(host::Runtime& rt, std::string_view rest);
void procCommand(host::Runtime& rt, std::string_view rest);

void installWatch(host::Runtime& rt);

}  // namespace vexor
