// ERRORSYS and _K_V_ERROR: the one-line report at the prompt and the error screen with its call stack.
#include "lifecycle/errors.h"

#include <cmath>
#include <memory>
#include <vector>

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/colours.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"

namespace vexor {

namespace {

// The error block: a frame of its own, so that the failing procedure is
// PROCNAME(2) seen from the handler, as the platform counts.
class ErrorBlock : public host::CodeBlock {
 public:
  host::Value eval(host::Runtime& rt, host::Args& args) override {
    host::FrameGuard frame(rt.stack(), "(b)ERRORSYS");
    return rt.call("_K_V_ERROR", {args[0]});
  }
  std::string text() const override { return "{|e| _K_V_ERROR(e)}"; }
};

// An error while the handler runs comes back to it; past this depth the
// handler gives up and breaks out rather than recurse without end.
struct HandlerDepth : host::Extension {
  explicit HandlerDepth(host::Runtime&) {}
  int depth = 0;
};

struct DepthGuard {
  explicit DepthGuard(int& d) : d_(d) { ++d_; }
  ~DepthGuard() { --d_; }
  int& d_;
};

constexpr int kMaxHandlerDepth = 8;

std::string numText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", std::isfinite(v) ? v : 0.0);
  return buf;
}

bool systemLevel(const std::string& name) {
  return startsWithCi(name, "_K_V") || startsWithCi(name, "KV_DO") || startsWithCi(name, "_KV") ||
         startsWith(name, "__");
}

// The choices of the screen; the runtime form offers fewer.
void drawChoices(host::Runtime& rt, bool runtime) {
  sayAt(rt, 13, 12, std::string("ENTER = ") + (runtime ? "RESTART Main Program" : "BREAK to DOT prompt"));
  sayAt(rt, 14, 12, "B = BREAK to END SEQUENCE");
  if (!runtime) sayAt(rt, 16, 12, "C = Retry & Continue");
  sayAt(rt, 17, 12, std::string("Q = QUIT ") + (runtime ? " Program " : " VEXOR"));
  if (runtime) return;
  sayAt(rt, 20, 12, "E = Edit and Compile current program");
  sayAt(rt, 21, 12, "L = Write status to Log file");
}

// The message in lines that stay inside the box (columns 12 to 68), broken
// between words where it can be; at most three of them.
std::vector<std::string> wrapped(const std::string& text) {
  constexpr size_t kWidth = 57;
  std::vector<std::string> lines;
  std::string rest = text;
  while (rest.size() > kWidth && lines.size() < 2) {
    size_t cut = rest.rfind(' ', kWidth);
    if (cut == std::string::npos || cut == 0) cut = kWidth;
    lines.push_back(rtrim(rest.substr(0, cut)));
    rest = rest.substr(cut);
    rest.erase(0, rest.find_first_not_of(' '));
  }
  lines.push_back(rest.substr(0, kWidth));
  return lines;
}

char errorScreen(host::Runtime& rt, const std::string& info, const std::string& source, bool runtime) {
  int bottom = runtime ? 18 : 22;
  std::string colour = currentColour(rt);
  std::string saved = saveRegion(rt, 2, 10, bottom, 70);
  kvColor(rt, "GR+/R");
  doubleBox(rt, 2, 10, bottom, 70);
  clearRegion(rt, 3, 11, bottom - 1, 69);
  int row = 3;
  for (const std::string& line : wrapped(info)) sayAt(rt, row++, 12, line);
  // A program that does not compile has no procedure yet: its file is named.
  sayAt(rt, row, 12, source.empty() ? "Procedure " + mvStr(rt, "_K_V_PROC") : "File " + source);
  sayAt(rt, row, 50, "Line number " + numText(mvNum(rt, "_K_V_LINE")));
  ++row;
  for (int level = 2;; ++level) {
    host::Frame* f = rt.stack().at(level);
    if (!f || f->procName.empty()) break;
    if (systemLevel(f->procName)) continue;
    sayAt(rt, row++, 12, "Called from " + f->procName + "(" + numText(f->line) + ")");
  }
  drawChoices(rt, runtime);
  int key = waitKey(rt);
  char choice = key < 32 || key > 300 ? ' ' : upper(std::string(1, char(key & 0xFF)))[0];
  restoreRegion(rt, 2, 10, bottom, 70, saved);
  setColour(rt, colour);
  setCursorOn(rt, true);
  return choice;
}

// Before the failing operation goes on: a workbench menu that was
// interrupted repaints itself.
host::Value goOn(host::Runtime& rt) {
  setMv(rt, "CODE", host::Value("X"));
  setMv(rt, "PAINT_SCRN", host::Value(true));
  setMv(rt, "_K_V_ERROR", host::Value(false));
  return host::Value(false);
}

}  // namespace

std::string errorMessage(const host::ErrorObject& e) {
  std::string text = e.description + " " + e.operation;
  if (!e.subSystem.empty()) text += "  " + e.subSystem + "[" + std::to_string(e.subCode) + "]";
  return text;
}

host::Value errorsys(host::Runtime& rt, host::Args&) {
  rt.setErrorBlock(host::Value(host::BlockRef(std::make_shared<ErrorBlock>())));
  return host::Value();
}

host::Value _k_v_error(host::Runtime& rt, host::Args& args) {
  auto e = args[0].isObject() ? std::dynamic_pointer_cast<host::ErrorObject>(args[0].object()) : nullptr;
  if (!e) return host::Value(false);
  int& depth = rt.ext<HandlerDepth>().depth;
  if (depth >= kMaxHandlerDepth) throw host::BreakSignal{};
  DepthGuard guard(depth);

  setMv(rt, "_K_V_LASTK", host::Value(lastKey(rt)));
  host::Value* step = rt.memvars().find("_K_V_STEP");
  bool stepping = step && step->isLogical() && step->logical();
  if (!stepping) {
    host::Frame* f = rt.stack().at(2);
    setMv(rt, "_K_V_PROC", host::Value(f ? rtrim(f->procName) : std::string()));
    setMv(rt, "_K_V_LINE", host::Value(f ? f->line : 0));
  }

  if (e->genCode == host::EG_OPEN && e->canDefault) {
    host::Value net = callIf(rt, "NETERR");
    if (net.isLogical() && net.logical()) {
      qout(rt, "error 1");
      waitKey(rt);
      return host::Value(false);
    }
  }

  // A source file that does not compile: its name and the failing line,
  // where E then opens it.
  std::string source;
  if (e->genCode == host::EG_SYNTAX && !e->filename.empty() && !stepping) {
    source = e->filename;
    setMv(rt, "_K_V_PROC", host::Value(upper(source.substr(0, source.rfind('.')))));
    setMv(rt, "_K_V_LINE", host::Value(e->cargo.isNum() ? e->cargo.num() : 0));
  }

  std::string info = errorMessage(*e);
  setMv(rt, "_K_V_INFO", host::Value(info));
  setMv(rt, "_K_V_SRATE", host::Value(0));
  setMv(rt, "_K_V_PROCS", host::Value(""));
  setMv(rt, "_K_V_SYNER", host::Value(false));
  clearTypeahead(rt);
  rt.sets().set(host::SET_DEVICE, host::Value("SCREEN"));

  host::Value* full = rt.memvars().find("_K_V_DO");
  if (full && full->isLogical() && !full->logical()) {
    setPos(rt, 24, 0);
    qout(rt, info);
    throw host::BreakSignal{};
  }

  host::Value* rntm = rt.memvars().find("_K_V_RNTM");
  if (!rntm || !rntm->isLogical()) {
    declarePublic(rt, "_K_V_RNTM") = host::Value(true);
    rntm = rt.memvars().find("_K_V_RNTM");
  }
  bool runtime = rntm->logical();
  char choice = errorScreen(rt, info, source, runtime);

  if (choice == 'Q') {
    rt.setErrorLevel(1);
    throw host::QuitSignal{1};
  }
  if (choice == 'B') {
    setMv(rt, "_K_V_ERROR", host::Value(false));
    throw host::BreakSignal{};
  }
  if (choice == 'C' && !runtime) return goOn(rt);
  if (choice == 'L' && !runtime) {
    setMv(rt, "_K_V_DSCRN", host::Value(saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt))));
    rt.call("KV_DO", {host::Value("KV_LOG(_k_v_proc, _k_v_line, _k_v_info, '', .f., _k_v_lastk)")});
    return goOn(rt);
  }
  rt.sets().set(host::SET_ESCAPE, host::Value(true));
  if (choice == 'E') setMv(rt, "_K_V_ED_CM", host::Value(true));
  setMv(rt, "_K_V_MAIN", host::Value(true));
  rt.sets().set(host::SET_CONSOLE, host::Value(true));
  setMv(rt, "_K_V_STEP", host::Value(false));
  setMv(rt, "_K_V_STEP2", host::Value(false));
  for (int i = 0; i < 4; ++i) stuffKey(rt, 12);
  setMv(rt, "_K_V_ERROR", host::Value(false));
  throw host::BreakSignal{};
}

void installErrors(host::Runtime& rt) {
  defineProc(rt, "ERRORSYS", errorsys);
  defineProc(rt, "_K_V_ERROR", _k_v_error);
}

}  // namespace vexor
