// Text substitution: "&name" in a program's string literals replaced by the variable's text when it runs.
#pragma once

#include <string>
#include <string_view>

#include "host/core/runtime.h"

namespace host::prg {

// Each "&name" (and "&name." with its closing period) in text where name is
// a memory variable holding text becomes that text; other "&"s stay as written.
std::string substituteText(Runtime& rt, std::string_view text);

// Registers __MACROTEXT(text), the call string literals with "&name" compile to.
void installTextSubstitution(Runtime& rt);

}  // namespace host::prg
