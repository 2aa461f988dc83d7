// The record browser: KV_BROWSE and _KVBROW, the display cycle, moving over records, panning over fields, leaving.
#include <vector>

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "ui/paint.h"
#include "workbench/browse.h"
#include "workbench/browse_install.h"
#include "workbench/records.h"

namespace vexor::browse {

namespace {

using host::Value;

enum Key {
  kUp = 5, kDown = 24, kLeft = 19, kRight = 4, kPgUp = 18, kPgDn = 3, kHome = 1, kEnd = 6,
  kCtrlLeft = 26, kCtrlRight = 2, kCtrlPgUp = 31, kCtrlPgDn = 30, kCtrlHome = 29, kCtrlEnd = 23,
  kCtrlU = 21, kEsc = 27
};

struct Running : host::Extension {
  explicit Running(host::Runtime&) {}
  std::vector<Browser*> stack;
};

struct Active {
  Running& r;
  Active(host::Runtime& rt, Browser* b) : r(rt.ext<Running>()) { r.stack.push_back(b); }
  ~Active() { r.stack.pop_back(); }
};

void refuse(Browser& b) {
  auto& kb = host::term::terminal(b.rt).keyboard();
  ui::tone(b.rt, 2000, 1);
  kb.clear();
}

bool lastColumnLimit(Browser& b) { return b.stcol < b.fields() - 4; }

void panTo(Browser& b, int stcol) {
  int delta = stcol - b.stcol;
  if (delta == 0) return;
  b.stcol = stcol;
  b.fldcol += delta;
  b.saveRec();
}

void panRight(Browser& b, int n) {
  if (!lastColumnLimit(b)) return refuse(b);
  panTo(b, std::min(b.stcol + n, b.fields() - 4));
}

void panLeft(Browser& b, int n) {
  if (b.stcol <= 1) return refuse(b);
  panTo(b, std::max(1, b.stcol - n));
}

void down(Browser& b) {
  host::Runtime& rt = b.rt;
  if (wb::recno(rt) == b.bbrec) return;
  long from = wb::recno(rt);
  wb::skip(rt, 1);
  if (wb::atEof(rt)) {  // the last record moved away since the paint
    wb::goTo(rt, from);
    return;
  }
  if (b.row < kBottomRow) ++b.row;
  else b.scrlup = true;
}

void up(Browser& b) {
  host::Runtime& rt = b.rt;
  if (wb::recno(rt) == b.ttrec) return;
  long from = wb::recno(rt);
  wb::skip(rt, -1);
  if (wb::atBof(rt) && wb::recno(rt) == from) return;
  if (b.row > kTopRow) --b.row;
  else b.scrldn = true;
}

void right(Browser& b) {
  if (b.mapAt(b.fldcol + 1) == 0) return refuse(b);
  if (b.parcol < 60 && b.fldcol < b.fields()) {
    ++b.fldcol;
    b.parcol += 14;
  } else if (lastColumnLimit(b)) {
    panTo(b, b.stcol + 1);
  } else {
    refuse(b);
  }
}

void left(Browser& b) {
  if (b.parcol > 4) {
    --b.fldcol;
    b.parcol -= 14;
  } else if (b.stcol > 1) {
    panTo(b, b.stcol - 1);
  } else {
    refuse(b);
  }
}

void rowsFromHere(Browser& b) {
  b.pntdown = true;
  b.row = kTopRow;
}

void escape(Browser& b) {
  std::string filter = upper(b.rt.call("DBFILTER").str());
  if (filter.find("KV_ESCAPE") != std::string::npos) {
    b.rt.call("DBCLEARFILTER");
    b.paint = true;
    return;
  }
  b.fld.clear();
  b.escaped = b.leaving = true;
}

void callOut(Browser& b, const char* name) {
  b.publish();
  kvDo(b.rt, name);
  b.adopt();
}

}  // namespace

Browser* active(host::Runtime& rt) {
  auto& r = rt.ext<Running>();
  return r.stack.empty() ? nullptr : r.stack.back();
}

// Keys that only move over records and fields: the first and last records stay known.
bool onlyMoves(int key) {
  switch (key) {
    case kUp: case kDown: case kLeft: case kRight: case kPgUp: case kPgDn: case kHome: case kEnd:
    case kCtrlLeft: case kCtrlRight: case kCtrlPgUp: case kCtrlPgDn: case kCtrlHome: case kCtrlEnd:
      return true;
    default:
      return key >= '1' && key <= '9';
  }
}

void handleKey(Browser& b, int key) {
  host::Runtime& rt = b.rt;
  int digit = key >= '1' && key <= '9' ? key : 0;
  if (!onlyMoves(key)) b.endsKnown = false;
  bool open = rt.call("USED").logical();
  if (key == kDown || digit == '2') {
    down(b);
  } else if (key == kUp || digit == '8') {
    up(b);
  } else if (key == kRight || digit == '6') {
    right(b);
  } else if (key == kLeft || digit == '4') {
    left(b);
  } else if (key == kCtrlRight) {
    panRight(b, 1);
  } else if (key == kCtrlLeft) {
    panLeft(b, 1);
  } else if (key == kCtrlPgDn) {
    panRight(b, 4);
  } else if (key == kCtrlPgUp) {
    panLeft(b, 4);
  } else if (key == kCtrlEnd || key == kCtrlHome) {
    bool toEnd = key == kCtrlEnd;
    if (toEnd ? !lastColumnLimit(b) : b.stcol <= 1) return;
    panTo(b, toEnd ? b.fields() - 4 : 1);
    b.fldcol = b.stcol;
    b.parcol = 4;
  } else if (key == kPgDn || digit == '3') {
    if (b.bbott) return;
    // One record past the bottom row, walked from the bottom row's record.
    long bottom = b.recs[kRows - 1];
    if (bottom > 0) {
      wb::goTo(rt, bottom);
      wb::skip(rt, 1);
    } else {
      wb::skip(rt, kBottomRow + 1 - b.row);
    }
    if (wb::atEof(rt)) wb::goBottom(rt);
    rowsFromHere(b);
  } else if (key == kPgUp || digit == '9') {
    if (b.ttop) return;
    wb::skip(rt, -(b.row + 8));
    rowsFromHere(b);
  } else if (key == kHome || digit == '7') {
    if (wb::recno(rt) == b.ttrec) return;
    wb::goTop(rt);
    rowsFromHere(b);
  } else if (key == kEnd || digit == '1') {
    if (wb::recno(rt) == b.bbrec) return;
    wb::goBottom(rt);
    rowsFromHere(b);
  } else if (key == kCtrlU) {
    if (!wb::atEof(rt) && wb::recLock(rt, 2)) {
      wb::toggleDeleted(rt);
      wb::unlock(rt);
    }
  } else if (b.code == "F") {
    fileMenu(b);
  } else if (b.code == "E") {
    if (open) editMenu(b);
  } else if (key == '$') {
    if (mayChange(b)) editField(b);
  } else if (b.code == "P" || b.code == "S" || b.code == "M") {
    if (open) callOut(b, "_KVBROW2");
  } else if (b.code == "U") {
    callOut(b, "_KVUTIL");
    b.paint = true;
  } else if (key == kEsc) {
    escape(b);
  } else if (b.code == "X" || b.code == "Q") {
    b.leaving = true;
  } else {
    refuse(b);
  }
}

namespace {

int readKey(Browser& b) {
  b.publish();
  Value k = b.rt.call("KV_INKEY", {Value("_KVBROW"), Value(0)});
  b.adopt();
  return k.isNum() ? int(k.num()) : 0;
}

void runUdf(Browser& b) {
  if (b.udf.empty()) return;
  b.publish();
  setMv(b.rt, "_K_V_DUMMY", b.rt.eval(b.udf));
  b.adopt();
}

void cycle(Browser& b) {
  host::Runtime& rt = b.rt;
  while (!b.leaving) {
    rt.sets().set(host::SET_DELIMITERS, Value(false));
    if (!rt.call("USED").logical()) {
      b.fopen = false;
      break;
    }
    if (b.paint) paintFrame(b);
    if (paintRows(b)) {
      highlight(b);
      runUdf(b);
    }
    int key = readKey(b);
    if (key == 0) continue;  // a hot key of the key reader ran
    b.inkey = key;
    b.code = key < 32 || key > 300 ? std::string(1, char(255)) : ui::keyChar(key > 255 ? key - 256 : key);
    b.srec = wb::recno(rt);
    handleKey(b, key);
  }
}

}  // namespace

}  // namespace vexor::browse

namespace vexor {

using host::Value;

Value _kvbrow(host::Runtime& rt, host::Args& args) {
  if (!rt.call("USED").logical()) return Value();
  browse::Browser b(rt);
  b.map = args.size() > 0 && args[0].isArray() ? args[0] : Value();
  b.udf = alltrim(argStr(args, 1));
  if (!b.udf.empty() && b.udf.find('(') == std::string::npos) b.udf += "()";
  b.checkMap();
  ui::ensureColours(rt);
  auto& sets = rt.sets();
  sets.set(host::SET_EXACT, Value(false));
  rt.call("__SETFORMAT");
  sets.set(host::SET_ESCAPE, Value(true));
  sets.set(host::SET_SCOREBOARD, Value(false));
  int crow = cursorRow(rt), ccol = cursorCol(rt);
  std::string colour = currentColour(rt);
  std::string image = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  if (!rt.memvars().find("PRTCT_FLAG")) declarePublic(rt, "PRTCT_FLAG") = Value(false);
  if (!rt.memvars().find("_relfld")) declarePrivate(rt, "_relfld", Value(""));
  Value p = mv(rt, "_prtct");
  b.prtct = p.isLogical() && p.logical();
  for (const char* n : {"_KVBROWSE", "_stcol", "_fldcol", "_parcol", "_row", "_lock", "_lockc", "_mrec", "_srec",
                        "_saverec", "_ttrec", "_bbrec", "_ttop", "_bbott", "_K_V_RECNO", "_paint", "_repaint",
                        "_pntdown", "_scrlup", "_scrldn", "_fld", "_ftype", "_fldx", "_fldc", "_rrsave", "_ccsave",
                        "_ffsave", "_K_V_FLD", "_code", "_inkey", "_cond", "_prtct", "_KVUDF", "_fopen", "_mbar",
                        "_K_V_DUMMY"})
    declarePrivate(rt, n, Value());
  b.fopen = true;
  b.mrec = b.srec = wb::recno(rt);
  setMv(rt, "_KVUDF", Value(b.udf));
  browse::Active running(rt, &b);
  try {
    browse::cycle(b);
  } catch (const host::BreakSignal&) {
    // BREAK ends the browser's sequence; the screen is left as below.
  }
  if (b.escaped) {
    restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), image);
    setColour(rt, colour);
    setPos(rt, crow, ccol);
  } else {
    host::term::terminal(rt).screen().scroll(0, 0, maxRow(rt), maxCol(rt), -1, ui::attrNow(rt));
  }
  setMv(rt, "_paint", Value(true));
  setCursorOn(rt, true);
  return Value(b.escaped ? std::string() : b.fld);
}

Value kv_browse(host::Runtime& rt, host::Args& args) {
  declarePrivate(rt, "_prtct", Value(argLog(args, 0, false)));
  std::string udf = argStr(args, 1);
  Value map;
  if (args.size() > 2) {
    int fc = wb::fieldCount(rt);
    map = Value::array(size_t(fc + 5));
    for (auto& v : map.arr()->items) v = Value(0);
    size_t col = 0;
    for (size_t i = 2; i < args.size() && i < 11; ++i) {
      std::string name = alltrim(argStr(args, i));
      if (name.empty()) continue;
      Value pos = rt.call("FIELDPOS", {Value(name)});
      map.arr()->items[col++] = Value(pos.isNum() ? pos.num() : 0);
    }
  }
  setMv(rt, "_K_V_DO", Value(true));
  std::string colour = currentColour(rt);
  int crow = cursorRow(rt), ccol = cursorCol(rt);
  Value field = rt.call("_KVBROW", {map, Value(udf)});
  setColour(rt, colour);
  setPos(rt, crow, ccol);
  return field.isChar() ? field : Value("");
}

void installBrowser(host::Runtime& rt) {
  defineProc(rt, "KV_BROWSE", kv_browse);
  defineProc(rt, "_KVBROW", _kvbrow);
}

}  // namespace vexor
