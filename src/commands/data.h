// The data and output family _KVDOT2: commands that change many records, copy and combine tables, print forms and open tools.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/runtime.h"

namespace vexor {

// _KVDOT2: carries out the line in the command variables (_K_V_CMD,
// _K_V_CMD2, _K_V_UCMD2); leaves _K_V_SYNER .T. for a line it does not take.
host::Value _kvdot2(host::Runtime& rt, host::Args& args);

// The pieces of the family, each over the command variables.
void appendCommand(host::Runtime& rt);   // APPEND BLANK | FROM file [scope] [SDF|DELIMITED [WITH d]]
void markCommand(host::Runtime& rt, bool deleting);  // DELETE / RECALL
void replaceCommand(host::Runtime& rt);  // REPLACE [ALL|NEXT n] field WITH value [scope]
void copyCommand(host::Runtime& rt);     // COPY TO | FILE | STRUCTURE [EXTENDED]
void sortCommand(host::Runtime& rt);     // SORT ON k1 [, k2] TO file
void totalCommand(host::Runtime& rt);    // TOTAL ON key [FIELDS f] TO file
void createCommand(host::Runtime& rt);   // CREATE ...
void updateCommand(host::Runtime& rt);   // UPDATE ON key FROM alias REPLACE f WITH v [RANDOM]
void joinCommand(host::Runtime& rt);     // JOIN WITH alias TO file [FOR c] [FIELDS f]
void typeCommand(host::Runtime& rt);     // TYPE file [TO FILE dest | TO PRINTER]
void labelCommand(host::Runtime& rt);    // LABEL FORM ...
void reportCommand(host::Runtime& rt);   // REPORT FORM ...
void searchCommand(host::Runtime& rt);   // SEARCH files text [TO output]
void modifyCommand(host::Runtime& rt);   // MODIFY STRUCTURE | COMMAND file
void inkeyTester(host::Runtime& rt);     // INKEY
void colorCommand(host::Runtime& rt);    // COLOR [SETUP]
void chrCommand(host::Runtime& rt);      // CHR
void utilityCommand(host::Runtime& rt);  // UTILITY [letter]
void insertCommand(host::Runtime& rt);   // INSERT [n]

// A template of the matcher, and the scope clauses in the order every
// template of the family writes them.
using Items = std::vector<std::string_view>;
Items operator+(Items a, const Items& b);
extern const Items kScopeItems;     // NEXT n FOR c WHILE c
extern const Items kForWhileItems;  // FOR c WHILE c
// The matcher over _K_V_CMD2 with absent pieces at "_k_v_dummy".
bool form(host::Runtime& rt, const Items& items);
// A file name clause: "&var" and "(expr)" give their value.
std::string fileClause(host::Runtime& rt, std::string_view var);
// A table is open in the current work area.
bool tableOpen(host::Runtime& rt);

void installData(host::Runtime& rt);

}  // namespace vexor
