// Text substitution in string literals: "&name." replaced by the memory variable's text at run time.
#include "host/prg/textsubst.h"

#include <cctype>

#include "host/core/memvar.h"

namespace host::prg {

namespace {

bool nameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::string substituteText(Runtime& rt, std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t amp = text.find('&', i);
    if (amp == std::string_view::npos || amp + 1 >= text.size()) break;
    out.append(text.substr(i, amp - i));
    size_t e = amp + 1;
    if (!nameStart(text[e])) {
      out += '&';
      i = e;
      continue;
    }
    while (e < text.size() && nameChar(text[e])) ++e;
    const Value* v = rt.memvars().find(text.substr(amp + 1, e - amp - 1));
    if (v && v->isChar()) {
      out += v->str();
      if (e < text.size() && text[e] == '.') ++e;
    } else {
      out.append(text.substr(amp, e - amp));
    }
    i = e;
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

void installTextSubstitution(Runtime& rt) {
  rt.routines().add("__MACROTEXT", [](Runtime& rt, Args& a) {
    return a[0].isChar() ? Value(substituteText(rt, a[0].str())) : a[0];
  });
}

}  // namespace host::prg
