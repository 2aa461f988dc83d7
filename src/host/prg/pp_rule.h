// User commands and translations: #command, #xcommand, #translate and #xtranslate rules, matched and expanded.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/prg/pp_token.h"

namespace host::prg {

// A match pattern's parts: literal tokens, match markers and [optional]
// clauses, which the input may give in any order and more than once.
struct MatchPart {
  enum Kind : uint8_t { Literal, Regular, List, Restricted, Wild, Extended, Optional };
  Kind kind = Literal;
  PpToken::Kind literalKind = PpToken::Word;
  std::string text;                 // a literal (upper case for words) or a marker's name
  std::vector<std::string> words;   // the words of a restricted marker, upper case
  std::vector<MatchPart> parts;     // an optional clause
};

// A result pattern's parts: text, result markers and [optional] clauses,
// written once for each time their markers matched.
struct ResultPart {
  enum Kind : uint8_t { Text, Regular, Dumb, Normal, Smart, Blockify, Logify, Optional };
  Kind kind = Text;
  std::string text;  // the text, or the marker's name (upper case)
  std::vector<ResultPart> parts;
};

struct PpRule {
  bool command = true;   // the whole statement (#command) or any part of it (#translate)
  bool exact = false;    // #xcommand/#xtranslate: keywords in full, not from four letters
  std::vector<MatchPart> match;
  std::vector<ResultPart> result;
  // The first literal of the pattern, cut to four letters: the index the rule
  // is found under; empty when the pattern opens with a marker.
  std::string key;
  // The pattern's words (literals and those of restricted markers): an
  // expression marker does not start at one, so "WAIT TO k" gives no prompt.
  std::vector<std::string> keywords;
};

// Parses the text after the directive's name ("USE <db> => DBUSEAREA(...)").
// Throws std::string with what is wrong.
PpRule parsePpRule(std::string_view text, bool command, bool exact);

// The index key of an input token: its first four letters in upper case
// (an operator as written).
std::string ppKey(const PpToken& t);

// A whole statement matched by a command rule: the result text.
std::optional<std::string> matchCommand(const PpRule& r, std::string_view line, const PpTokens& t);

// A translation at token `at` of the line: the result text and one past the
// last token it replaces.
struct Translation {
  std::string text;
  size_t end = 0;
};
std::optional<Translation> matchTranslate(const PpRule& r, std::string_view line, const PpTokens& t, size_t at);

}  // namespace host::prg
