// Tokens as the preprocessor sees a line: words, literals and operators with their place in the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::prg {

struct PpToken {
  enum Kind : uint8_t { Word, Number, String, Logical, Op, End };
  Kind kind = End;
  size_t pos = 0, end = 0;  // the span in the line
  std::string text;         // as written (a word's letters as typed)
  bool spaceBefore = false;
  bool is(std::string_view op) const { return kind == Op && text == op; }
};

using PpTokens = std::vector<PpToken>;

// Tokens of a line; the last is End. "[" opens a string unless what stands
// before it can be subscripted. .AND., .OR., .NOT. are operators; .T., .F.,
// .Y., .N. logical literals.
PpTokens ppTokenize(std::string_view text);

// Where the expression that starts at token `i` ends (one past its last
// token), or `i` when none starts there. An expression is operands joined
// by binary operators; it ends where a token could not continue it, such as
// a word right after an operand, a comma or a closing bracket.
size_t ppExpressionEnd(const PpTokens& t, size_t i);

// Upper case of a word, for comparisons.
std::string ppUpper(std::string_view s);

}  // namespace host::prg
