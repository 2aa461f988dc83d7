// The line watcher of programs: procedure points, step conditions, STEP ONLY and RATE, watch values, the TRACE file.
#include "commands/trace.h"

#include "host/core/memvar.h"
#include "host/prg/programs.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"

namespace vexor {

using host::Value;

namespace {

constexpr int kEsc = 27;

std::vector<std::string> points(host::Runtime& rt, const char* list) {
  std::vector<std::string> out;
  Value a = mv(rt, list);
  if (!a.isArray() || a.arr()->items.size() < 10 || !a.arr()->items[9].isNum()) return out;
  int n = int(a.arr()->items[9].num());
  for (int i = 0; i < n && i < 9; ++i)
    if (a.arr()->items[size_t(i)].isChar()) out.push_back(a.arr()->items[size_t(i)].str());
  return out;
}

// A condition typed by the user: .T. only when it is a logical that holds;
// one that does not compile or fails counts as not holding.
bool holds(host::Runtime& rt, const std::string& cond) {
  if (rt.call("TYPE", {Value(cond)}).str() != "L") return false;
  Value v = rt.eval(cond);
  return v.isLogical() && v.logical();
}

std::string watchValue(host::Runtime& rt, const std::string& text) {
  std::string type = rt.call("TYPE", {Value(text)}).str();
  if (type == "U" || type == "UE" || type == "UI") return "** " + type + " **";
  Value v = rt.eval(text);
  Value shown = rt.call("TRANSFORM", {v, Value("@A")});
  return shown.isChar() ? shown.str() : std::string();
}

// The text of line n of a source file, when it can be read.
std::string sourceLine(host::Runtime& rt, const std::string& file, int n) {
  if (file.empty() || n <= 0) return {};
  Value all = rt.call("MEMOREAD", {Value(file)});
  if (!all.isChar()) return {};
  const std::string& t = all.str();
  size_t pos = 0;
  for (int i = 1; i < n && pos != std::string::npos; ++i) {
    pos = t.find('\n', pos);
    if (pos != std::string::npos) ++pos;
  }
  if (pos == std::string::npos || pos >= t.size()) return {};
  size_t end = t.find_first_of("\r\n", pos);
  return alltrim(t.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
}

// The step window: where the program stands, the watch values; Enter steps
// on, G goes on to the next point, Esc ends the program. With a STEP RATE
// the window also goes on by itself after that many ticks.
void stepWindow(host::Runtime& rt, const std::string& proc, int line, const std::string& file) {
  std::vector<std::string> watches = points(rt, "_K_V_WATCH");
  int height = 4 + int(watches.size());
  int top = 23 - height;
  ui::ensureColours(rt);
  ui::ScreenState keep(rt);
  std::string h = ui::expl(rt, top, 0, 23, 79, " STEP ");
  std::string where = "Procedure " + proc + "  Line " + std::to_string(line);
  std::string text = sourceLine(rt, file, line);
  sayAt(rt, top + 1, 2, (where + (text.empty() ? "" : "  : " + text)).substr(0, 76));
  for (size_t i = 0; i < watches.size(); ++i) {
    std::string w = "Watch " + std::to_string(i + 1) + " = " + watches[i] + " : " + watchValue(rt, watches[i]);
    sayAt(rt, top + 2 + int(i), 2, w.substr(0, 76));
  }
  sayAt(rt, 22, 2, "ENTER = Next line   G = Go to the next point   ESCape = Cancel the program");
  double rate = mvNum(rt, "_K_V_SRATE");
  Value k = rt.call("INKEY", {Value(rate > 0 ? rate / 18.0 : 0.0)});
  ui::impl(rt, h);
  int key = k.isNum() ? int(k.num()) : 0;
  if (key == 'G' || key == 'g') setShared(rt, "_K_V_STEP2", Value(true));
  if (key == kEsc) throw host::BreakSignal{};
}

// Whether stepping stops at this line of `proc`.
bool stepHere(host::Runtime& rt, const std::string& proc) {
  if (!mvLog(rt, "_K_V_STEP")) return false;
  std::string only = upper(alltrim(mvStr(rt, "_K_V_SONLY")));
  if (!only.empty() && only != proc) return false;
  std::vector<std::string> conds = points(rt, "_K_V_STEPP");
  if (conds.empty()) return !mvLog(rt, "_K_V_STEP2");  // every line, until G
  bool all = mvLog(rt, "_K_V_STEPA");
  for (const std::string& c : conds) {
    bool h = holds(rt, c);
    if (all && !h) return false;
    if (!all && h) return true;
  }
  return all;
}

void traceFile(host::Runtime& rt, const std::string& proc, int line) {
  if (!mvLog(rt, "_K_V_TRACE")) return;
  Value h = mv(rt, "_K_V_TFILE");
  if (h.isNum() && h.num() > 0) rt.call("FWRITE", {h, Value(proc + "(" + std::to_string(line) + ")\r\n")});
}

}  // namespace

void traceLine(host::Runtime& rt, int line) {
  host::Frame* f = rt.stack().at(0);
  if (!f) return;
  std::string proc = upper(f->procName);
  // The stepper's own dialogs run no program lines, but a watch expression
  // may call a routine of the program: that must not step again.
  static bool inside = false;
  if (inside) return;
  inside = true;
  struct Leave {
    ~Leave() { inside = false; }
  } leave;
  // Entering a procedure: its first line after another procedure's.
  bool entered = upper(mvStr(rt, "_K_V_XPROC")) != proc;
  setShared(rt, "_K_V_XPROC", Value(proc));
  setShared(rt, "_K_V_PROC", Value(proc));
  setShared(rt, "_K_V_LINE", Value(line));
  traceFile(rt, proc, line);
  bool stop = false;
  if (entered) {
    for (const std::string& p : points(rt, "_K_V_BPROC"))
      if (upper(alltrim(p)) == proc) stop = true;
  }
  if (stop) setShared(rt, "_K_V_STEP2", Value(false));  // a point ends G
  if (stop || stepHere(rt, proc)) stepWindow(rt, proc, line, f->file);
}

void refreshTracer(host::Runtime& rt) {
  bool wanted = mvLog(rt, "_K_V_STEP") || mvLog(rt, "_K_V_TRACE") || !points(rt, "_K_V_BPROC").empty() ||
                !points(rt, "_K_V_STEPP").empty();
  if (wanted == host::prg::hasLineHook(rt)) return;
  if (wanted) host::prg::setLineHook(rt, traceLine);
  else host::prg::setLineHook(rt, nullptr);
}

}  // namespace vexor
