// The session: terminal or headless backend, then the entry procedure (or, for now, a small dot prompt).
#include "app/session.h"

#include <cstdio>

#include "app/headless.h"
#include "app/install.h"
#include "host/term/headless.h"
#include "host/term/keys.h"
#include "host/term/ncurses_backend.h"
#include "host/term/terminal.h"

namespace app {

namespace {

using host::term::terminal;

// One line typed at the console position; Esc empties it.
std::string readLine(host::Runtime& rt) {
  auto& t = terminal(rt);
  auto& s = t.screen();
  int row = s.row(), col = s.col();
  std::string line;
  for (;;) {
    s.fill(row, col, row, s.maxCol(), ' ', t.standardAttr());
    s.write(row, col, line, t.standardAttr());
    s.setCursor(row, std::min(col + int(line.size()), s.maxCol()));
    int k = t.keyboard().waitKey();
    if (k == host::term::K_ENTER) return line;
    if (k == host::term::K_ESC) line.clear();
    else if (k == host::term::K_BS || k == 127) { if (!line.empty()) line.pop_back(); }
    else if (k >= 32 && k <= 255 && col + int(line.size()) < s.maxCol()) line += char(k);
  }
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

// Stands in for the system's own prompt until the entry procedure VEXOR is
// registered: "? expr, ..." prints, "?? ..." prints on the same line, other
// lines are evaluated, QUIT ends.
void builtinPrompt(host::Runtime& rt) {
  auto& console = terminal(rt).console();
  auto& s = terminal(rt).screen();
  s.setCursor(s.maxRow(), 0);
  for (;;) {
    console.newline();
    console.out(". ");
    std::string line = trim(readLine(rt));
    std::string upper;
    for (char c : line) upper += char(std::toupper(uint8_t(c)));
    if (upper == "QUIT") return;
    if (line.empty()) continue;
    try {
      if (line.rfind("??", 0) == 0) rt.eval("QQOUT(" + line.substr(2) + ")");
      else if (line[0] == '?') rt.eval("QOUT(" + line.substr(1) + ")");
      else rt.eval(line);
    } catch (const host::UnhandledError& e) {
      if (e.error) console.qout(host::Args({host::Value(host::errorReport(*e.error))}));
    } catch (const host::BreakSignal&) {
    }
  }
}

int runSession(const SessionOptions& opts) {
  if (opts.headless) {
    std::unique_ptr<host::Runtime> rt;
    try {
      // Reproducible runs: virtual time, from now unless --clock fixed it.
      double start = opts.clockStart != 0 ? opts.clockStart : host::realNow();
      rt = makeHeadlessRuntime(opts.keys, start, true);
    } catch (const host::term::KeyScriptError& e) {
      std::fprintf(stderr, "vexor: %s\n", e.what());
      return 2;
    }
    std::string errors;
    int code = runEntry(*rt, opts.args, &errors);
    if (opts.dumpScreen) std::fputs(terminal(*rt).screen().dump().c_str(), stdout);
    if (!errors.empty()) std::fprintf(stderr, "%s\n", errors.c_str());
    return code;
  }
  host::Runtime rt(host::makeRealClock());
  installAll(rt);
  auto backend = host::term::makeNcursesBackend();
  if (!backend) {
    std::fputs("vexor: cannot open the terminal (is TERM set?)\n", stderr);
    return 1;
  }
  terminal(rt).setBackend(std::move(backend));
  std::string errors;
  int code = runEntry(rt, opts.args, &errors);
  // Give the terminal back before anything is written to it.
  terminal(rt).setBackend(nullptr);
  if (!errors.empty()) std::fprintf(stderr, "%s\n", errors.c_str());
  return code;
}

}  // namespace app
