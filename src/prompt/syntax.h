// The command syntax matcher: cuts the clauses of a command's argument text into the clause variables.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "host/core/runtime.h"

namespace vexor {

// _K_V_SYNTX([reset], item, ...): walks the items over _K_V_CMD2. An item
// whose name begins with _K_V_E takes one expression, one beginning with
// _K_V_V a name; an item beginning with a blank is ignored; anything else is
// a keyword (optional when it is one of ", ALL FOR WHIL NEXT STEP HEAD SAY
// PICT VALI ="). The texts go into the named variables (visible ones, else
// new privates of the caller). Returns .T. when every mandatory keyword was
// there and no text is left; _K_V_SYNER is its negation. Without NEXT and
// WHILE clauses a NEXT item moves the current table to its first record.
host::Value _k_v_syntx(host::Runtime& rt, host::Args& args);

// _K_V_DUMMY(null): resets the clause variables: _K_V_EC1.._K_V_EC0 and
// _K_V_V1.._K_V_V0 to "_k_v_dummy" (empty when null is .T.), _K_V_DUMMY to
// empty, _K_V_EFX and _K_V_EWX to ".T.", _K_V_ENX to "1000000000".
host::Value _k_v_dummy(host::Runtime& rt, host::Args& args);

// The matcher for C++ callers (the dispatcher and the command families).
bool syntx(host::Runtime& rt, std::initializer_list<std::string_view> items);
// The same with the reset flag first (false: absent pieces name _k_v_dummy).
bool syntx(host::Runtime& rt, bool reset, std::initializer_list<std::string_view> items);
// The same over a list built at run time (templates put together from parts).
bool syntx(host::Runtime& rt, bool reset, const std::vector<std::string_view>& items);

// Where the expression that starts `text` ends (the scan of the matcher),
// or npos when the text runs out first. `nameSkeleton` leaves * ? and the
// other operator characters ordinary (for _K_V_EM).
size_t expressionEnd(std::string_view text, bool nameSkeleton = false);

void installSyntax(host::Runtime& rt);

}  // namespace vexor
