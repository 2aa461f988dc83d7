// The preprocessor's tokens of a line, and the extent of an expression among them.
#include "host/prg/pp_token.h"

#include <array>
#include <cctype>

namespace host::prg {

namespace {

bool wordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)); }

// Operators of more than one character, longest first where they overlap.
constexpr std::array<std::string_view, 17> kLongOps = {
    "**", ":=", "==", "!=", "<>", "<=", ">=", "->", "++", "--", "+=", "-=", "*=", "/=", "%=", "^=", "=>"};

// .AND. and its kin, or nothing.
std::string_view dotWord(std::string_view s, size_t i, PpToken::Kind& kind) {
  static constexpr std::array<std::string_view, 7> words = {".AND.", ".OR.", ".NOT.", ".T.", ".F.", ".Y.", ".N."};
  for (std::string_view w : words) {
    if (s.size() - i < w.size()) continue;
    bool same = true;
    for (size_t k = 0; k < w.size() && same; ++k) same = std::toupper(static_cast<unsigned char>(s[i + k])) == w[k];
    if (same) {
      kind = w.size() == 3 ? PpToken::Logical : PpToken::Op;
      return s.substr(i, w.size());
    }
  }
  return {};
}

bool subscriptable(const PpTokens& out) {
  if (out.empty()) return false;
  const PpToken& p = out.back();
  return p.kind == PpToken::Word || p.is(")") || p.is("]") || p.is("}");
}

bool isOneOf(const PpToken& t, std::initializer_list<std::string_view> ops) {
  if (t.kind != PpToken::Op) return false;
  for (std::string_view o : ops)
    if (t.text == o) return true;
  return false;
}

bool binaryOp(const PpToken& t) {
  if (t.kind == PpToken::Op && t.text.size() > 1 && t.text.front() == '.') return ppUpper(t.text) != ".NOT.";  // .AND. .OR.
  return isOneOf(t, {"+", "-", "*", "/", "%", "**", "^", "=", "==", "!=", "<>", "#", "<", ">", "<=", ">=", "$",
                     ":=", "+=", "-=", "*=", "/=", "%=", "^="});
}

// The token that closes the bracket at `open`, or t.size().
size_t closer(const PpTokens& t, size_t open) {
  int depth = 0;
  for (size_t i = open; i < t.size() && t[i].kind != PpToken::End; ++i) {
    if (isOneOf(t[i], {"(", "[", "{"})) ++depth;
    if (isOneOf(t[i], {")", "]", "}"}) && --depth == 0) return i;
  }
  return t.size();
}

// One past a bracketed group at i, or `fail`.
size_t group(const PpTokens& t, size_t i, size_t fail) {
  size_t c = closer(t, i);
  return c == t.size() ? fail : c + 1;
}

// &name, &name.suffix or &(expr) at i (the "&"); `fail` when none.
size_t macro(const PpTokens& t, size_t i, size_t fail) {
  ++i;
  if (t[i].is("(")) return group(t, i, fail);
  if (t[i].kind != PpToken::Word || t[i].spaceBefore) return fail;
  ++i;
  if (t[i].is(".") && !t[i].spaceBefore) {
    ++i;
    if ((t[i].kind == PpToken::Word || t[i].kind == PpToken::Number) && !t[i].spaceBefore) ++i;
  }
  return i;
}

size_t operand(const PpTokens& t, size_t i) {
  const size_t start = i;
  while (isOneOf(t[i], {"-", "+", "!", "++", "--", "@"}) || (t[i].kind == PpToken::Op && ppUpper(t[i].text) == ".NOT."))
    ++i;
  const PpToken& p = t[i];
  if (p.kind == PpToken::Word) {
    ++i;
    if (t[i].is("(")) i = group(t, i, start);
  } else if (p.kind == PpToken::Number || p.kind == PpToken::String || p.kind == PpToken::Logical) {
    ++i;
  } else if (p.is("(") || p.is("{")) {
    i = group(t, i, start);
  } else if (p.is("&")) {
    i = macro(t, i, start);
  } else {
    return start;
  }
  while (i != start) {
    if (t[i].is("[")) {
      i = group(t, i, start);
    } else if (t[i].is("->")) {
      ++i;
      if (t[i].kind == PpToken::Word) ++i;
      else if (t[i].is("(")) i = group(t, i, start);
      else if (t[i].is("&")) i = macro(t, i, start);
      else return start;
    } else if (t[i].is(":") && t[i + 1].kind == PpToken::Word) {
      i += 2;
      if (t[i].is("(")) i = group(t, i, start);
    } else if (t[i].is("++") || t[i].is("--")) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

std::string ppUpper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

PpTokens ppTokenize(std::string_view s) {
  PpTokens out;
  size_t i = 0;
  bool space = false;
  auto push = [&](PpToken::Kind k, size_t from, size_t to) {
    out.push_back(PpToken{k, from, to, std::string(s.substr(from, to - from)), space});
    space = false;
    i = to;
  };
  while (i < s.size()) {
    char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      space = true;
      ++i;
      continue;
    }
    PpToken::Kind dk;
    if (wordStart(c)) {
      size_t e = i;
      while (e < s.size() && wordChar(s[e])) ++e;
      push(PpToken::Word, i, e);
    } else if (digit(c) || (c == '.' && i + 1 < s.size() && digit(s[i + 1]))) {
      size_t e = i;
      if (c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        e += 2;
        while (e < s.size() && std::isxdigit(static_cast<unsigned char>(s[e]))) ++e;
      } else {
        while (e < s.size() && digit(s[e])) ++e;
        if (e + 1 < s.size() && s[e] == '.' && digit(s[e + 1])) {
          ++e;
          while (e < s.size() && digit(s[e])) ++e;
        }
      }
      push(PpToken::Number, i, e);
    } else if (c == '"' || c == '\'' || (c == '[' && !subscriptable(out))) {
      char close = c == '[' ? ']' : c;
      size_t e = s.find(close, i + 1);
      push(PpToken::String, i, e == std::string_view::npos ? s.size() : e + 1);
    } else if (c == '.' && !dotWord(s, i, dk).empty()) {
      push(dk, i, i + dotWord(s, i, dk).size());
    } else {
      size_t len = 1;
      for (std::string_view op : kLongOps)
        if (s.substr(i, op.size()) == op) {
          len = op.size();
          break;
        }
      push(PpToken::Op, i, i + len);
    }
  }
  out.push_back(PpToken{PpToken::End, s.size(), s.size(), std::string(), space});
  return out;
}

size_t ppExpressionEnd(const PpTokens& t, size_t i) {
  size_t end = operand(t, i);
  if (end == i) return i;
  while (binaryOp(t[end])) {
    size_t next = operand(t, end + 1);
    if (next == end + 1) break;
    end = next;
  }
  return end;
}

}  // namespace host::prg
