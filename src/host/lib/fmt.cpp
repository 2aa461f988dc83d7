// STR()'s default width and the SET DATE formats by name.
#include "host/lib/fmt.h"

#include "host/core/format.h"

#include "host/lib/libutil.h"

namespace host::lib {

int defaultWidth(const Number& n) {
  return n.width ? n.width : naturalWidth(n.v, n.dec);
}

std::string strDefault(const Number& n) { return strOf(n.v, defaultWidth(n), n.dec); }

std::string namedDateFormat(std::string_view name, bool century) {
  std::string n = upperText(name);
  while (!n.empty() && n.back() == ' ') n.pop_back();
  struct Named {
    const char* name;
    const char* format;
  };
  static const Named table[] = {
      {"AMERICAN", "mm/dd/yy"}, {"ANSI", "yy.mm.dd"},    {"BRITISH", "dd/mm/yy"}, {"FRENCH", "dd/mm/yy"},
      {"GERMAN", "dd.mm.yy"},   {"ITALIAN", "dd-mm-yy"}, {"JAPAN", "yy/mm/dd"},   {"USA", "mm-dd-yy"},
  };
  // Four letters are enough, as everywhere in the command language.
  if (n.size() < 4) return {};
  for (const Named& e : table) {
    if (std::string_view(e.name).substr(0, n.size()) != n) continue;
    std::string f = e.format;
    if (century) f.replace(f.find("yy"), 2, "yyyy");
    return f;
  }
  return {};
}

}  // namespace host::lib
