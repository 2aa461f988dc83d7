// KV_MEMO: the framed window with heading and help line, the view mode and its single-key commands.
#include "ui/memo.h"

#include <algorithm>

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "host/term/terminal.h"
#include "lifecycle/colours.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "ui/memo_state.h"
#include "ui/paint.h"

namespace vexor {

namespace memo {

namespace {

struct Calls : host::Extension {
  explicit Calls(host::Runtime&) {}
  State* top = nullptr;
};

// The view-mode commands: x, X, p, P, e, E, Esc and Enter.
constexpr int kViewKeys[] = {'x', 'X', 'p', 'P', 'e', 'E', 27, 13};

std::string repeat(int code, int n) { return std::string(size_t(std::max(0, n)), char(code)); }

}  // namespace

State* current(host::Runtime& rt) { return rt.ext<Calls>().top; }

Active::Active(host::Runtime& rt, State& st) : rt_(rt), outer_(rt.ext<Calls>().top) { rt.ext<Calls>().top = &st; }

Active::~Active() { rt_.ext<Calls>().top = outer_; }

void bindKey(host::Runtime& rt, int key, const char* routine) {
  auto& kb = host::term::terminal(rt).keyboard();
  host::Value block;
  if (routine && *routine) block = host::Value(rt.compileBlock("{|p, l, v| " + std::string(routine) + "(p, l, v)}"));
  kb.setKey(key, &block);
}

bool askYesNo(host::Runtime& rt, bool start) {
  declarePrivate(rt, "_yesno", host::Value(start));
  host::Value v = rt.call("KV_GETVAR", {host::Value("_yesno")});
  return v.isLogical() ? v.logical() : start;
}

bool askText(host::Runtime& rt, int row, int col, int width, std::string& out) {
  declarePrivate(rt, "_ppfile", host::Value(std::string(size_t(width), ' ')));
  setPos(rt, row, col);
  host::Value v = rt.call("KV_GETVAR", {host::Value("_ppfile")});
  out = v.isChar() ? alltrim(v.str()) : std::string();
  return lastKey(rt) != 27;
}

std::string readText(host::Runtime& rt, const State& st) {
  if (st.name.empty()) return {};
  host::Value v = st.isVar ? mv(rt, st.name) : rt.eval(st.name);
  return v.isChar() ? v.str() : std::string();
}

void drawHelpLine(host::Runtime& rt, const State& st) {
  int row = st.erow + 1;
  kvColor(rt, "gr+*");
  sayAt(rt, row, st.scol + 2, st.edit ? "** Editing **" : "** Viewing **");
  auto& kb = host::term::terminal(rt).keyboard();
  // A key pressed while the mode flashes is kept for the editor.
  if (int k = kb.inkey(0.3)) kb.stuff(k);
  setColour(rt, "N/W");
  if (st.scol > 0 && st.ecol < 79) clearRegion(rt, row, st.scol + 2, row, st.ecol - 2);
  else clearRegion(rt, row, 0, row, 79);
  std::string text;
  if (st.edit) {
    text = "F1=Help CTRL-W=Save ESC=Abort";
  } else {
    text = std::string("\x18 \x19") + " PgUp PgDn ^PgUp ^PgDn (P)rint " + (st.prtct ? "" : "(E)dit ") + "E(X)it";
  }
  if (int(text.size()) > st.ecol - st.scol - 10)
    text = st.edit ? "F1=Help" : std::string("(P)rint ") + (st.prtct ? "" : "(E)dit ") + "ESCape";
  sayAt(rt, row, st.scol + 2, text);
}

namespace {

// The frame: a box when the window stands clear of the left edge, else one line above it.
void drawFrame(host::Runtime& rt, const State& st) {
  kvColor(rt, st.boxColour);
  int top = st.srow - 1;
  if (st.box == 'S' || st.box == 'D') {
    if (st.scol > 0) {
      if (st.box == 'S') ui::singleBox(rt, top, st.scol - 1, st.erow + 1, st.ecol + 1);
      else ui::doubleFrame(rt, top, st.scol - 1, st.erow + 1, st.ecol + 1);
    } else {
      sayAt(rt, top, st.scol, repeat(st.box == 'S' ? 196 : 205, st.ecol - st.scol + 1));
    }
  }
}

char leftCap(const State& st) { return char(st.box == 'S' ? 180 : 181); }
char rightCap(const State& st) { return char(st.box == 'S' ? 195 : 198); }

void drawHeading(host::Runtime& rt, const State& st) {
  if (st.box == ' ' || st.head.empty()) return;
  int h = int(st.scol + (st.ecol - st.scol) / 2.0 - double(st.head.size()) / 2.0);
  sayAt(rt, st.srow - 1, h, leftCap(st) + st.head + rightCap(st));
  sayAt(rt, st.srow - 1, h + 1, st.head, colourDisplay(rt) ? "GR+/R" : "N/W");
}

void drawHelpCaps(host::Runtime& rt, const State& st) {
  kvColor(rt, st.boxColour);
  if (st.scol > 0) sayAt(rt, st.erow + 1, st.scol + 1, std::string(1, leftCap(st)));
  if (st.ecol < 79) sayAt(rt, st.erow + 1, st.ecol - 1, std::string(1, rightCap(st)));
  drawHelpLine(rt, st);
}

// The text does not fit the memory left for texts: say so and wait for a key.
bool tooLarge(host::Runtime& rt, const State& st, size_t len) {
  host::Value freeKb = rt.call("MEMORY", {host::Value(0)});
  if (!freeKb.isNum() || double(len) / 1000.0 <= freeKb.num() - 2) return false;
  kvColor(rt, "W+");
  sayAt(rt, st.srow, st.scol, "THIS MEMO IS TOO LARGE");
  sayAt(rt, st.srow + 1, st.scol, "FOR THE AVAILABLE MEMORY");
  sayAt(rt, st.srow + 2, st.scol, "PRESS ANY KEY...");
  clearTypeahead(rt);
  waitKey(rt);
  return true;
}

void bindViewKeys(host::Runtime& rt, bool on) {
  for (int k : kViewKeys) bindKey(rt, k, on ? "_K_V_MKEY" : nullptr);
}

// The name and heading go as values: a heading holding a quote must not change the call.
void print(host::Runtime& rt, const State& st) {
  kvDoCall(rt, "KV_MPRINT",
           {host::Value(st.name), host::Value(0), host::Value(55), host::Value(true), host::Value(st.head)});
}

// View mode: the text painted, then a command key; E opens an edit pass.
void viewLoop(host::Runtime& rt, State& st) {
  for (;;) {
    rt.sets().set(host::SET_SCOREBOARD, host::Value(false));
    bindViewKeys(rt, true);
    setCursorOn(rt, false);
    kvColor(rt, st.textColour);
    st.inkey = 0;
    st.code = " ";
    if (!st.save) stuffKey(rt, 27);
    rt.call("MEMOEDIT", {host::Value(readText(rt, st)), host::Value(st.srow), host::Value(st.scol),
                         host::Value(st.erow), host::Value(st.ecol), host::Value(false), host::Value(),
                         host::Value(st.lineLength())});
    bindViewKeys(rt, false);
    if (st.code == "E" && !st.prtct) {
      st.edit = true;
      drawHelpLine(rt, st);
      editPass(rt, st);
      st.edit = false;
      drawHelpLine(rt, st);
    } else if (st.code == "P") {
      print(rt, st);
    } else if (st.inkey == 13 || st.inkey == 27 || st.code == "X") {
      return;
    }
  }
}

int coordinate(const host::Args& a, size_t i) { return a[i].isNum() ? int(a[i].num()) : 0; }

State fromArgs(const host::Args& a) {
  State st;
  st.name = alltrim(argStr(a, 0));
  st.srow = coordinate(a, 1), st.scol = coordinate(a, 2), st.erow = coordinate(a, 3), st.ecol = coordinate(a, 4);
  st.edit = argLog(a, 5, false);
  st.save = argLog(a, 6, true);
  st.help = argLog(a, 7, true);
  std::string box = upper(argStr(a, 8));
  st.box = box.empty() ? 0 : box[0];
  st.boxColour = argStr(a, 10);
  st.textColour = argStr(a, 11);
  st.isVar = argLog(a, 12, false);
  st.prtct = argLog(a, 13, false);
  st.head = argStr(a, 14);
  st.wordwrap = argLog(a, 15, true);
  st.line = a[16].isNum() ? int(a[16].num()) : 1;
  st.srow = std::max(0, st.srow);
  st.scol = std::max(0, st.scol);
  st.ecol = std::min(79, st.ecol);
  st.erow = std::min(24, st.erow);
  return st;
}

}  // namespace

}  // namespace memo

host::Value kv_memo(host::Runtime& rt, host::Args& args) {
  memo::State st = memo::fromArgs(args);
  memo::Active active(rt, st);
  clearTypeahead(rt);
  rt.sets().set(host::SET_ESCAPE, host::Value(true));
  bool scoreboard = rt.sets().flag(host::SET_SCOREBOARD);  // view mode turns it off

  int top = std::max(0, st.srow - 2), left = std::max(0, st.scol - 3);
  int bottom = std::min(maxRow(rt), st.erow + 2), right = std::min(maxCol(rt), st.ecol + 2);
  std::string image, colour = currentColour(rt);
  if (st.save) image = saveRegion(rt, top, left, bottom, right);
  auto restore = [&] {
    if (!st.save) return;
    restoreRegion(rt, top, left, bottom, right, image);
    setColour(rt, colour);
  };

  if (st.box != ' ' && st.scol > 0)
    ui::explode(rt, st.srow - 1, st.scol - 1, st.erow + 1, st.ecol + 1, st.boxColour, st.textColour, false);
  memo::drawFrame(rt, st);
  memo::drawHeading(rt, st);
  if (st.help) memo::drawHelpCaps(rt, st);

  if (memo::tooLarge(rt, st, memo::readText(rt, st).size())) {
    restore();
    return host::Value(false);
  }
  if (st.edit) memo::editPass(rt, st);
  else memo::viewLoop(rt, st);

  st.code = " ";
  setColour(rt, "");
  restore();
  rt.sets().set(host::SET_SCOREBOARD, host::Value(scoreboard));
  setCursorOn(rt, true);
  return host::Value(st.modif);
}

// _K_V_MKEY: a view-mode command key ends the engine's view through a stuffed Esc.
host::Value _k_v_mkey(host::Runtime& rt, host::Args&) {
  memo::State* st = memo::current(rt);
  if (!st) return host::Value();
  st->inkey = lastKey(rt);
  st->code = ui::keyChar(st->inkey);
  if (st->inkey == 13 || st->inkey == 27) st->code = std::string(1, char(st->inkey));
  memo::bindViewKeys(rt, false);
  stuffKey(rt, 27);
  return host::Value();
}

void installMemo(host::Runtime& rt) {
  defineProc(rt, "KV_MEMO", kv_memo);
  defineProc(rt, "_K_V_MKEY", _k_v_mkey);
  defineProc(rt, "_K_V_EDIT", _k_v_edit);
  memo::installEditKeys(rt);
}

}  // namespace vexor
