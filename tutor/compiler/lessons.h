// Lesson sources: the readable text files of tutor/lessons/ read into pages, with the checks a page must pass.
#pragma once

#include <string>
#include <vector>

namespace lessons {

// One page of the tutor table, and the help text of its topic when the page carries one.
struct Page {
  std::string file;       // source file, for messages
  int line = 0;           // line of its "page:" in the source
  std::string sequence;   // lesson order: the group number of the file name, "01"
  std::string page;       // page within the group: "1", "2", ...
  std::string command;    // topic: the command or function
  char kind = 'A';        // C command, F function, E error, A general, X general with examples
  std::vector<std::string> examples;  // one command per entry
  std::string text;       // the lesson text, lines joined by CR LF
  std::string help;       // the help text of the topic (C and F pages), CR LF lines; may be empty
  std::vector<std::string> also;   // further topics the help text covers (LOWER() beside UPPER())
  std::vector<std::string> needs;  // routines the examples call through their handlers
  std::string keys;       // key script the walk types while the examples run
  // The kind a topic of this page's help text is filed under: F for a name
  // ending in "()", else the page's own kind.
  char kindOf(const std::string& topic) const;
  // The examples as the EXECUTE field keeps them: joined by ";" and three blanks.
  std::string execute() const;
};

// Screen limits the tutor's page window sets.
constexpr size_t kTextWidth = 68;       // columns 6..74, one kept for the cursor
constexpr size_t kExampleRows = 9;      // rows 5..13 above the example box
constexpr size_t kPlainRows = 14;       // rows 5..18 without it
constexpr size_t kExecuteWidth = 254;   // the EXECUTE field
constexpr size_t kCommandWidth = 20;    // the COMMAND field
constexpr size_t kHelpWidth = 70;       // the help window's text columns

// Reads one source file; every fault found is appended to `errors` as "file:line: text".
std::vector<Page> readFile(const std::string& path, std::vector<std::string>& errors);
// Every *.txt of a directory in name order, and the checks across files:
// a C or F topic has exactly one help text.
std::vector<Page> readDirectory(const std::string& dir, std::vector<std::string>& errors);

}  // namespace lessons
