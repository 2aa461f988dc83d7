// Help texts from KVHELP: HELP(proc, line, var) behind F1, and the HELP [topic] command.
#pragma once

#include <string>

#include "host/core/runtime.h"

namespace vexor {

// HELP(proc, line, var): the help text for what the user is on: the command
// word of the line being typed at the prompt, the code a tool keeps in
// HELP_CODE, the variable of a GET, else the routine; the list of topics
// when none of them has a text.
host::Value help(host::Runtime& rt, host::Args& args);
// _KVHELP: the HELP command; the topic after HELP (_K_V_UCMD2), or the list.
host::Value _kvhelp(host::Runtime& rt, host::Args& args);
// The KVHELP record for a topic typed by a user ("SEEK", "seek", "SUBSTR()",
// "REPL"): a command first, then a function. False when there is none.
bool findTopicHelp(host::Runtime& rt, const std::string& topic);

void installHelp(host::Runtime& rt);

}  // namespace vexor
