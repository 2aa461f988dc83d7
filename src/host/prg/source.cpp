// Cutting source text into statement lines: comments, continuations, line numbers.
#include "host/prg/source.h"

#include <cctype>

namespace host::prg {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool startsWithWord(std::string_view s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != word[i]) return false;
  return s.size() == word.size() || !(std::isalnum(static_cast<unsigned char>(s[word.size()])) || s[word.size()] == '_');
}

// TEXT, alone or with its TO clauses (TEXT := 1 is an assignment).
bool opensText(std::string_view s) {
  if (!startsWithWord(s, "TEXT")) return false;
  std::string_view rest = trim(s.substr(4));
  return rest.empty() || startsWithWord(rest, "TO");
}

// The code of one physical line with its comments removed; `inBlock` carries
// an open "/*" from line to line.
std::string stripComments(std::string_view line, bool& inBlock) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    if (inBlock) {
      size_t end = line.find("*/", i);
      if (end == std::string_view::npos) return out;
      inBlock = false;
      i = end + 2;
      out += ' ';
      continue;
    }
    char c = line[i];
    if (c == '"' || c == '\'') {
      size_t end = line.find(c, i + 1);
      if (end == std::string_view::npos) end = line.size() - 1;
      out.append(line.substr(i, end + 1 - i));
      i = end + 1;
      continue;
    }
    char n = i + 1 < line.size() ? line[i + 1] : '\0';
    if ((c == '&' && n == '&') || (c == '/' && n == '/')) break;
    if (c == '/' && n == '*') {
      inBlock = true;
      i += 2;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// Where a "[" opens a string rather than an index: not after a name, a
// closing bracket or a closing parenthesis.
bool bracketOpensString(std::string_view s, size_t at) {
  size_t i = at;
  while (i > 0 && s[i - 1] == ' ') --i;
  if (i == 0) return true;
  char p = s[i - 1];
  return !(std::isalnum(static_cast<unsigned char>(p)) || p == '_' || p == ']' || p == ')');
}

// Splits a whole statement line at each ";" outside quotes: several
// statements may share one line.
void splitStatements(std::vector<SourceLine>& out) {
  const std::string text = out.back().text;
  const int number = out.back().line;
  if (text.starts_with('#')) return;  // a directive's text is its own
  std::vector<std::string> parts = splitStatementText(text);
  if (parts.size() == 1 && parts[0] == text) return;
  out.pop_back();
  for (auto& t : parts) out.push_back(SourceLine{number, std::move(t), false});
}

}  // namespace

std::vector<std::string> splitStatementText(std::string_view text) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    char close = c == '"' || c == '\'' ? c : c == '[' && bracketOpensString(text, i) ? ']' : '\0';
    if (close) {
      size_t end = text.find(close, i + 1);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == ';') {
      std::string_view part = trim(text.substr(from, i - from));
      if (!part.empty()) parts.emplace_back(part);
      from = i + 1;
    }
  }
  std::string_view last = trim(text.substr(from));
  if (!last.empty()) parts.emplace_back(last);
  return parts;
}

std::vector<SourceLine> splitSource(std::string_view text) {
  size_t eof = text.find('\x1a');
  if (eof != std::string_view::npos) text = text.substr(0, eof);
  std::vector<SourceLine> out;
  bool inBlock = false;
  bool continuing = false;
  bool inText = false;
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view phys = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    if (!phys.empty() && phys.back() == '\r') phys.remove_suffix(1);
    ++number;
    if (inText) {
      if (startsWithWord(trim(phys), "ENDTEXT")) {
        inText = false;
        out.push_back(SourceLine{number, "ENDTEXT", false});
      } else {
        out.push_back(SourceLine{number, std::string(phys), true});
      }
      continue;
    }
    bool blockBefore = inBlock;
    std::string code = stripComments(phys, inBlock);
    std::string_view t = trim(code);
    if (!continuing) {
      // A statement that opens with "*" or NOTE is a comment line, unless the
      // "*" closes a block comment begun above.
      if (!blockBefore && (t.starts_with('*') || startsWithWord(t, "NOTE"))) continue;
      if (t.empty()) continue;
      out.push_back(SourceLine{number, std::string(), false});
    } else {
      out.back().text += ' ';
    }
    bool more = !t.empty() && t.back() == ';';
    if (more) t.remove_suffix(1);
    out.back().text += std::string(trim(t));
    continuing = more;
    if (!continuing) splitStatements(out);
    if (!continuing && !out.empty() && opensText(out.back().text)) inText = true;
  }
  return out;
}

}  // namespace host::prg
