// The tutor: _KVTUTOR with its page window and keys, and where its tables are found.
#pragma once

#include <string>

#include "host/core/runtime.h"

namespace vexor {

// _KVTUTOR(): shows lesson pages of KVTUTOR from the page named after TUTOR
// (_K_V_UCMD2) or the page last shown, until ENTER hands the page's examples
// to the prompt as TUTOR.KVB or Escape leaves.
host::Value _kvtutor(host::Runtime& rt, host::Args& args);

// The directory of the tutor tables: VEXOR when set, else the copy the build
// or an install provides. Empty when there is none.
std::string tutorDirectory();

// Selects the help table (opening KVHELP in area 101 with its index when
// needed) and looks up a key of CMD_FUNCT + COMMAND; false when the table
// cannot be had or the key is not there. The work area stays on KVHELP.
bool seekHelp(host::Runtime& rt, const std::string& key);
// Shows the help text of the current KVHELP record read-only in the memo window.
void showHelpRecord(host::Runtime& rt);

}  // namespace vexor
