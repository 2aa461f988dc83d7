// The record browser's File and Edit menus, the one-field editor, and _KVBROW2 which runs the Print, Search and Maintenance menus.
#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "ui/paint.h"
#include "workbench/browse.h"
#include "workbench/browse_install.h"
#include "workbench/fieldentry.h"
#include "workbench/records.h"
#include "workbench/virtrec.h"

namespace vexor::browse {

namespace {

using host::Value;

constexpr int kUp = 5, kDown = 24, kEsc = 27;

std::string menu(host::Runtime& rt, std::vector<Value> args) {
  Value v = rt.call("KV_MENU", std::move(args));
  return v.isChar() ? v.str() : "X";
}

// The record editor in one mode; its repaint shows the current record on the first row.
void fullScreen(Browser& b, const char* mode, bool virt) {
  b.publish();
  setMv(b.rt, "_code", Value(mode));
  b.rt.call("_KVFULSCR", {Value(virt)});
  b.rt.sets().set(host::SET_SCOREBOARD, Value(false));
  b.adopt();
  b.paint = true;
  b.repaint = false;
}

void editVirtual(Browser& b) {
  host::Runtime& rt = b.rt;
  Value arr = Value::array(size_t(b.fields()));
  if (!readVirtual(rt, &arr)) return;
  declarePrivate(rt, "_K_V_VIRT", arr);
  fullScreen(b, "U", true);
  rt.memvars().release("_K_V_VIRT");
}

bool keyField(host::Runtime& rt, const std::string& field) {
  std::string key = upper(rt.call("INDEXKEY", {Value(0)}).str());
  return !field.empty() && key.find(upper(alltrim(field))) != std::string::npos;
}

std::string fieldPicture(host::Runtime& rt, const std::string& field) {
  Value v = rt.eval(field);
  return v.isChar() && v.str().size() > 79 ? "@S79" : "";
}

}  // namespace

void fileMenu(Browser& b) {
  host::Runtime& rt = b.rt;
  std::string c = menu(rt, {Value(19), Value(10), Value(23), Value(45), Value(" FILE OPTIONS "),
                            Value("D = Select Data File"), Value("I = Select Index File"), Value("X = Exit")});
  if (c == "D") {
    b.publish();
    kvDo(rt, "_K_V_FSEL");
    b.adopt();
    b.fopen = !rt.call("ALIAS").str().empty();
    b.paint = true;
  } else if (c == "I" && rt.call("USED").logical()) {
    b.publish();
    kvDo(rt, "_K_V_FCIND");
    b.adopt();
    b.paint = true;
  }
}

void editMenu(Browser& b) {
  host::Runtime& rt = b.rt;
  std::string c = menu(rt, {Value(13), Value(1), Value(23), Value(51), Value(" EDIT OPTIONS "),
                            Value("E = Edit Current Record"), Value("A = Add New Record"),
                            Value("V = View Current Record"), Value("F = Edit Current Field"),
                            Value("B = Blank the Current Record"),
                            Value("S = Save Current Record to VIRTUAL Record"), Value("U = Update VIRTUAL Record"),
                            Value("R = Replace Current Record w/ VIRTUAL Record"), Value("X = Exit")});
  bool change = c == "E" || c == "F" || c == "A" || c == "R" || c == "B";
  if (change && !mayChange(b)) return;
  if (c == "E" || c == "A" || c == "V") {
    fullScreen(b, c.c_str(), false);
  } else if (c == "U") {
    editVirtual(b);
  } else if (c == "F") {
    editField(b);
  } else if (c == "B") {
    rt.call("KV_BLANK");
    b.paint = true;
  } else if (c == "S") {
    writeVirtual(rt, nullptr);
  } else if (c == "R") {
    readVirtual(rt, nullptr);
    b.paint = true;
  }
}

void editField(Browser& b) {
  host::Runtime& rt = b.rt;
  if (b.fld.empty() || wb::atEof(rt)) return;
  std::string image = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  ui::useEntry(rt, 3, ui::entry(rt, 6));
  setCursorOn(rt, true);
  rt.sets().set(host::SET_CONFIRM, Value(true));
  Value old = rt.eval(b.fld);
  int key = kEsc;
  b.fieldMove = 0;
  if (b.ftype == 'M') {
    kvDoCall(rt, "KV_MEMO", {Value(b.fld), Value(1), Value(0), Value(23), Value(79), Value(true), Value(true),
                             Value(true), Value("S"), Value(0), Value("W+/W"), Value("W+/GR"), Value(false),
                             Value(false), Value("Memo field: " + b.fld)});
  } else {
    wb::HotKeys arrows(rt);
    arrows.bind(kUp, "_K_V_PGUP");
    arrows.bind(kDown, "_K_V_PGDN");
    ui::useEntry(rt, 5);
    clearRegion(rt, 24, 0, 24, maxCol(rt));
    sayAt(rt, 24, 1, "ENTER = Exit   ESC = Abort edit   DnArrow = Next Rcrd   UpArrow = Prev Rcrd");
    setColour(rt, "W+/RB,GR+/R");
    rt.sets().set(host::SET_DELIMITERS, Value(true));
    if (wb::recLock(rt, 2)) {
      wb::readEntries(rt, {wb::fieldGet(rt, 23, 0, b.fld, fieldPicture(rt, b.fld))});
      key = lastKey(rt);
      wb::unlock(rt);
    }
    rt.sets().set(host::SET_DELIMITERS, Value(false));
  }
  menuBar(b);
  if (key != kEsc) {
    Value now = rt.eval(b.fld);
    bool changed = now.typeLetter() != old.typeLetter() || shownValue(rt, now) != shownValue(rt, old);
    if (keyField(rt, b.fld) && changed) b.paint = true;
    if (b.fieldMove > 0) keyboard(rt, "2$");
    else if (b.fieldMove < 0) keyboard(rt, "8$");
  }
  rt.sets().set(host::SET_CONFIRM, Value(false));
  restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), image);
}

}  // namespace vexor::browse

namespace vexor {

using host::Value;

Value _kvbrow2(host::Runtime& rt, host::Args&) {
  browse::Browser* b = browse::active(rt);
  if (!b) return Value();
  b->adopt();
  std::string code = mvStr(rt, "_code");
  if (code == "P") browse::printMenu(*b);
  else if (code == "S") browse::searchMenu(*b);
  else if (code == "M") browse::maintenanceMenu(*b);
  b->publish();
  return Value();
}

namespace {

// Up and Down in the one-field editor: the entry ends as with Ctrl-W and the
// browser moves on to the same field of the next or previous record.
Value arrowEnd(host::Runtime& rt, int dir) {
  if (browse::Browser* b = browse::active(rt)) b->fieldMove = dir;
  stuffKey(rt, 23);
  return Value();
}

}  // namespace

void installBrowserMenus(host::Runtime& rt) {
  defineProc(rt, "_KVBROW2", _kvbrow2);
  defineProc(rt, "_K_V_PGUP", [](host::Runtime& r, host::Args&) { return arrowEnd(r, -1); });
  defineProc(rt, "_K_V_PGDN", [](host::Runtime& r, host::Args&) { return arrowEnd(r, 1); });
}

}  // namespace vexor
