// Program source text cut into logical statement lines: comments dropped, ";" continuations joined.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::prg {

struct SourceLine {
  int line = 0;      // 1-based number of the physical line the statement starts on
  std::string text;  // trimmed, comments removed, continuations joined with a blank
  // A physical line between TEXT and ENDTEXT, kept exactly as written.
  bool verbatim = false;
};

// Splits a source file into statement lines. "*" and NOTE at the start of a
// statement, "&&" and "//" to the end of a line, and "/* ... */" (across
// lines) are comments; quotes protect their contents. A line ending in ";"
// continues on the next; a ";" inside a line separates statements that
// share it. Blank lines are dropped; a Ctrl-Z ends the text, as
// DOS editors leave one. Carriage returns before line feeds are ignored.
// The lines between a TEXT statement and ENDTEXT come through verbatim.
std::vector<SourceLine> splitSource(std::string_view text);

// The statements of one line at each ";" outside quotes, trimmed; empty
// ones left out.
std::vector<std::string> splitStatementText(std::string_view text);

}  // namespace host::prg
