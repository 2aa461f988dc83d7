// The colour selector: the grid KV_CLRSEL and the colour setup _KVCLR that changes the colour table and saves it.
#pragma once

#include <string>

#include "host/core/runtime.h"

namespace vexor {

// The colour letter of number n (0 "N" ... 7 "W"), as _K_V_CLRCH gives it.
std::string clrLetter(int n);

// KV_CLRSEL(srow, colour, name): the grid in a window from (srow, 5) to
// (srow + 9, 75); Enter gives the chosen cell's colour text padded to 7,
// Esc the colour passed in.
host::Value kv_clrsel(host::Runtime& rt, host::Args& args);

// _KVCLR(update): the menu of window kinds, a sample of each with its
// colours to change, "X" saving entries 1 to 20 in KVCOLOR.MEM. With
// update .T. only the items C to G are offered.
host::Value _kvclr(host::Runtime& rt, host::Args& args);

void installClrSel(host::Runtime& rt);

}  // namespace vexor
