// Registration of the routines of the screen, keyboard and console.
#include "host/term/install.h"

#include <cerrno>
#include <cmath>

#include "dos/file.h"
#include "dos/path.h"

#include "host/lib/set.h"
#include "host/term/function_keys.h"
#include "host/term/routines.h"
#include "host/term/terminal.h"

namespace host::term {

int intArg(const host::Args& a, size_t i, int def) {
  const Value& v = a[i];
  if (!v.isNum() || !std::isfinite(v.num())) return def;
  double d = v.num();
  if (d > 1e9) return 1000000000;
  if (d < -1e9) return -1000000000;
  return int(d);
}

namespace {
bool additive(const Value& extra) { return extra.isLogical() && extra.logical(); }
std::string fileName(const Value& v) { return v.isChar() ? v.str() : std::string(); }

// A destination that cannot be created is an error the program can handle, not output
// silently dropped.
void refuseUnopened(Runtime& r, bool opened, const Value& name, const char* ext) {
  if (opened) return;
  int os = dos::dosError(errno);
  auto e = makeError(EG_CREATE, 2013, "SET", "TERM");
  std::string file = fileName(name);
  while (!file.empty() && file.back() == ' ') file.pop_back();
  e->filename = dos::withDefaultExtension(file, ext);
  e->osCode = os;
  e->canDefault = true;
  r.raise(e);
}
}  // namespace

void install(host::Runtime& rt) {
  installScreenRoutines(rt);
  installKeyboardRoutines(rt);
  installConsoleRoutines(rt);
  installFunctionKeys(rt);
  // SET ALTERNATE TO, SET PRINTER TO and SET EXTRA TO arrive as SET(n, name, additive).
  host::lib::watchSet(rt, SET_ALTFILE, [](Runtime& r, int, const Value&, const Value& now, const Value& extra) {
    refuseUnopened(r, terminal(r).console().openAlternate(fileName(now), additive(extra)), now, ".TXT");
  });
  host::lib::watchSet(rt, SET_PRINTFILE, [](Runtime& r, int, const Value&, const Value& now, const Value& extra) {
    refuseUnopened(r, terminal(r).console().openPrinter(fileName(now), additive(extra)), now, ".PRN");
  });
  host::lib::watchSet(rt, SET_EXTRAFILE, [](Runtime& r, int, const Value&, const Value& now, const Value& extra) {
    refuseUnopened(r, terminal(r).console().openExtra(fileName(now), additive(extra)), now, ".TXT");
  });
  host::lib::watchSet(rt, SET_TYPEAHEAD, [](Runtime& r, int, const Value&, const Value& now, const Value&) {
    terminal(r).keyboard().setTypeahead(now.isNum() ? int(now.num()) : 0);
  });
  host::lib::watchSet(rt, SET_CURSOR, [](Runtime& r, int, const Value&, const Value&, const Value&) {
    terminal(r).refresh();
  });
}

}  // namespace host::term
