// The preprocessor of program sources: #define, #undef, #ifdef/#ifndef/#else/#endif, #include, #command, #translate.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/prg/pp_rule.h"
#include "host/prg/source.h"

namespace host::prg {

// The text of an #include file by the name written, or nothing when it
// cannot be found.
using IncludeReader = std::function<std::optional<std::string>(const std::string& name)>;

// A fault in a directive: the line (of the file being compiled) and what.
struct DirectiveError {
  int line = 0;
  std::string what;
};

// The directives in force: defined names and the rules of user commands.
struct Directives {
  struct Define {
    bool function = false;            // NAME(params) text
    std::vector<std::string> params;  // as written (case counts)
    std::string body;
  };
  std::map<std::string, Define> defines;  // case counts, as the platform's #define
  // Rules under their key; within one key the latest defined is tried first.
  std::unordered_map<std::string, std::vector<PpRule>> commands, translates;
  std::vector<PpRule> anyCommands, anyTranslates;  // patterns that open with a marker

  // Adds one directive line ("#command ..."). Throws DirectiveError.
  void add(std::string_view directive, int line);
};

// The platform's standard command set, read once: every program starts with it.
const Directives& standardDirectives();

// Applies the directives to statement lines. `base` holds the rules a
// source starts with (the standard set); what the source defines comes on
// top. #include puts in the lines of another file, which take the number of
// the #include line. A line that a command rule rewrites into several
// statements (";") gives a line for each. String literals that name
// variables with "&" get substituted when they run (text substitution).
// Throws DirectiveError for a faulty directive, an unbalanced #endif, a file
// that cannot be found, or rules that rewrite a line without end.
std::vector<SourceLine> preprocess(std::vector<SourceLine> lines, const IncludeReader& include,
                                   const Directives& base = standardDirectives());

// The directives' effect on one statement line, for tests: the lines it becomes.
std::vector<std::string> preprocessLine(const Directives& d, std::string_view line);

}  // namespace host::prg
