// The record editor: pages of 22 fields, the keys that end a page, record moves, append and view modes, memo fields.
#include "workbench/recedit.h"

#include <algorithm>
#include <vector>

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "host/interact/read.h"
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "ui/paint.h"
#include "workbench/fieldentry.h"
#include "workbench/records.h"
#include "workbench/virtrec.h"

namespace vexor {

namespace {

using host::Value;

constexpr int kTopRow = 2, kBottomRow = 23;
constexpr int kF2 = -1, kCtrlU = 21, kCtrlPgUp = 31, kCtrlPgDn = 30;
constexpr int kUp = 5, kDown = 24, kPgUp = 18, kPgDn = 3, kEnter = 13, kEsc = 27, kCtrlW = 23;

enum class RecordMove { None, Next, Prev };

struct Editor {
  host::Runtime& rt;
  char mode = 'E';
  bool virt = false;
  int scc = 1, lcc = 0;
  RecordMove move = RecordMove::None;
  int arrow = 0;  // -1 after Up on the top row, +1 after Down on the last row
  int lastRow = kTopRow;
  std::vector<std::string> memoFields;  // the field behind _mfield1.._mfield9 on this page
  wb::HotKeys hot;

  explicit Editor(host::Runtime& r) : rt(r), hot(r) {}
  void bindKeys() {
    hot.bind(kF2, "_K_V_FCEDI");
    hot.bind(kCtrlU, "_K_V_FCPG");
    hot.bind(kCtrlPgUp, "_K_V_FCPG");
    hot.bind(kCtrlPgDn, "_K_V_FCPG");
  }
};

// The editors running now, innermost last: the hot keys act on it.
struct ActiveEditors : host::Extension {
  explicit ActiveEditors(host::Runtime&) {}
  std::vector<Editor*> stack;
};

Editor* active(host::Runtime& rt) {
  auto& a = rt.ext<ActiveEditors>();
  return a.stack.empty() ? nullptr : a.stack.back();
}

struct Running {
  ActiveEditors& a;
  Running(host::Runtime& rt, Editor* e) : a(rt.ext<ActiveEditors>()) { a.stack.push_back(e); }
  ~Running() { a.stack.pop_back(); }
};

std::string trimmedNum(long n) { return std::to_string(n); }

// Row 0: which record, of how many, and whether it is deleted.
void header(Editor& e) {
  host::Runtime& rt = e.rt;
  ui::useEntry(rt, 3);
  clearRegion(rt, 0, 0, 0, maxCol(rt));
  std::string t = alltrim(rt.call("ALIAS").str());
  if (e.virt || e.mode == 'U') t += " - VIRTUAL record";
  else t += " Record " + (wb::atEof(rt) ? std::string("** END OF FILE **") : trimmedNum(wb::recno(rt)));
  t += "/" + trimmedNum(wb::lastRec(rt));
  if (!e.virt && wb::isDeleted(rt)) t += "  *DELETED*";
  sayAt(rt, 0, 0, t);
  setColour(rt, "");
}

void keyLine(Editor& e) {
  host::Runtime& rt = e.rt;
  ui::useEntry(rt, 5);
  clearRegion(rt, 24, 0, 24, maxCol(rt));
  std::string t = std::string{char(24), char(25)} + " PgUp PgDn ^PgUp ^PgDn   ";
  if (e.mode != 'V') t += "CTRL-W = Save   CTRL-U = Del/Undel";
  t += "  ESCape = Quit";
  sayAt(rt, 24, 1, t);
  setColour(rt, "");
}

void frameLines(host::Runtime& rt) {
  ui::useEntry(rt, 5);
  std::string line(size_t(maxCol(rt) + 1), char(205));
  sayAt(rt, 1, 0, line);
  sayAt(rt, kBottomRow, 0, line);
  setColour(rt, "");
}

// The entries of one page from field _scc; the rows used end at lastRow.
std::vector<Value> pageEntries(Editor& e) {
  host::Runtime& rt = e.rt;
  clearRegion(rt, kTopRow, 0, kBottomRow, maxCol(rt));
  e.memoFields.clear();
  for (int i = 1; i <= 9; ++i) setMv(rt, "_mfield" + std::to_string(i), Value(""));
  Value check(rt.compileBlock("{|g| _K_V_FCARR(g)}"));
  std::vector<Value> entries;
  int row = kTopRow;
  for (int f = e.scc; f <= e.lcc && row <= kBottomRow; ++f, ++row) {
    std::string name = wb::fieldName(rt, f);
    char type = wb::fieldType(rt, f);
    sayAt(rt, row, 3, name);
    if (type == 'M') {
      if (e.memoFields.size() >= 9) continue;  // a page holds nine memo placeholders
      e.memoFields.push_back(name);
      std::string var = "_mfield" + std::to_string(e.memoFields.size());
      setMv(rt, var, Value(name));
      entries.push_back(wb::varGet(rt, row, 14, var, "##########", check));
      if (e.mode != 'V') sayAt(rt, row, 25, "This is a MEMO field. Press F2 to edit");
    } else if (e.virt) {
      entries.push_back(wb::varGet(rt, row, 14, "_K_V_VIRT[" + std::to_string(f) + "]", type == 'C' ? "@S65" : "",
                                   check));
    } else {
      entries.push_back(wb::fieldGet(rt, row, 14, name, type == 'C' ? "@S65" : "", check));
    }
  }
  e.lastRow = row - 1;
  return entries;
}

void showEntries(host::Runtime& rt, const std::vector<Value>& entries) {
  Value list = Value::array(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) list.arr()->items[i] = entries[i];
  host::Args none;
  for (Value& g : list.arr()->items) {
    Value ignored;
    if (g.isObject()) g.object()->call(rt, "DISPLAY", none, ignored);
  }
}

// The key that ended a page decides the next page or the end of the record;
// true when the record is left.
bool afterPage(Editor& e, int key) {
  host::Runtime& rt = e.rt;
  int arrow = e.arrow;
  e.arrow = 0;
  if (e.move != RecordMove::None) return true;
  auto nextRecord = [&] {
    e.scc = 1;
    e.move = RecordMove::Next;
    return true;
  };
  auto prevRecord = [&] {
    e.scc = 1;
    e.move = RecordMove::Prev;
    return true;
  };
  switch (key) {
    case kCtrlPgDn: return nextRecord();
    case kCtrlPgUp: return prevRecord();
    case kPgDn:
      if (e.scc < e.lcc - 21) {
        e.scc += 20;
        return false;
      }
      return nextRecord();
    case kPgUp:
      if (e.scc > 20) {
        e.scc -= 20;
        return false;
      }
      return prevRecord();
    case kCtrlW:
      if (arrow < 0) {
        e.scc = std::max(1, e.scc - 1);
        return false;
      }
      if (arrow > 0) {
        e.scc = std::min(e.lcc, e.scc + 1);
        if (e.mode != 'V') keyboard(rt, std::string(21, '\r'));
        return false;
      }
      return true;
    case kEnter:
      if (e.scc < e.lcc - 21) {
        e.scc = std::min(e.lcc, e.scc + 22);
        return false;
      }
      return nextRecord();
    case kEsc: return true;
    default:
      ui::tone(rt, 2000, 1);
      return false;
  }
}

// The pages of one locked record.
void editRecord(Editor& e) {
  host::Runtime& rt = e.rt;
  auto& kb = host::term::terminal(rt).keyboard();
  for (;;) {
    std::vector<Value> entries = pageEntries(e);
    int key;
    int ahead = kb.nextKey();
    if (ahead == kCtrlPgDn || ahead == kCtrlPgUp) {
      // A record move typed ahead ends the page before it is read.
      e.move = ahead == kCtrlPgDn ? RecordMove::Next : RecordMove::Prev;
      clearTypeahead(rt);
      key = ahead;
    } else if (e.mode == 'V') {
      showEntries(rt, entries);
      setCursorOn(rt, false);
      key = waitKey(rt);
      setCursorOn(rt, true);
    } else {
      wb::readEntries(rt, entries);
      key = lastKey(rt);
    }
    if (afterPage(e, key)) return;
  }
}

bool appendRecord(host::Runtime& rt) {
  Value ok = kvDoCall(rt, "KV_ADDREC", {Value(5)});
  return ok.isLogical() && ok.logical();
}

bool addMore(host::Runtime& rt) {
  setMv(rt, "_K_V_MORE", Value(true));
  ui::useEntry(rt, 3);
  clearRegion(rt, 0, 0, 0, maxCol(rt));
  sayAt(rt, 0, 1, "Add more records? (Y/N)   ");
  wb::readEntries(rt, {wb::varGet(rt, 0, 27, "_K_V_MORE", "Y")});
  setColour(rt, "");
  return lastKey(rt) != kEsc && mvLog(rt, "_K_V_MORE");
}

void run(Editor& e) {
  host::Runtime& rt = e.rt;
  frameLines(rt);
  for (;;) {
    if (e.mode == 'A' && !appendRecord(rt)) return;
    keyLine(e);
    header(e);
    e.move = RecordMove::None;
    // Past the last record there is nothing to lock: the page shows the end of the file.
    if ((!e.virt && wb::atEof(rt)) || wb::recLock(rt, 2)) editRecord(e);
    wb::unlock(rt);
    if (e.mode == 'A') {
      if (!addMore(rt)) return;
      continue;
    }
    // The virtual record is one record: a record move leaves it too.
    if (e.move == RecordMove::Next && !e.virt) {
      if (!wb::atEof(rt)) wb::skip(rt, 1);
    } else if (e.move == RecordMove::Prev && !e.virt) {
      if (!wb::atBof(rt)) wb::skip(rt, -1);
    } else {
      if (e.virt) {
        Value arr = mv(rt, "_K_V_VIRT");
        writeVirtual(rt, &arr);
      }
      return;
    }
  }
}

}  // namespace

Value _kvfulscr(host::Runtime& rt, host::Args& args) {
  if (!rt.call("USED").logical()) return Value();
  Editor e(rt);
  std::string code = upper(mvStr(rt, "_code", "E"));
  e.mode = code.empty() ? 'E' : code[0];
  e.virt = argLog(args, 0, false) && mv(rt, "_K_V_VIRT").isArray();
  if (e.mode == 'U' && !e.virt) return Value();
  e.lcc = wb::fieldCount(rt);
  Running running(rt, &e);
  e.bindKeys();
  for (int i = 1; i <= 9; ++i) declarePrivate(rt, "_mfield" + std::to_string(i), Value(""));
  declarePrivate(rt, "_K_V_MORE", Value(true));
  rt.sets().set(host::SET_SCOREBOARD, Value(true));
  setCursorOn(rt, true);
  setColour(rt, "");
  rt.sets().set(host::SET_CONFIRM, Value(true));
  rt.call("__SETFORMAT");
  clearScreen(rt);
  clearGets(rt);
  host::term::terminal(rt).keyboard().setTypeahead(25);
  try {
    run(e);
  } catch (const host::BreakSignal&) {
    // BREAK ends the editor's sequence; the clean-up below still runs.
  }
  if (!e.virt && wb::atEof(rt)) wb::skip(rt, -1);
  setMv(rt, "_paint", Value(true));
  e.hot.releaseAll();
  rt.sets().set(host::SET_CONFIRM, Value(false));
  return Value();
}

Value kv_edit(host::Runtime& rt, host::Args& args) {
  declarePrivate(rt, "_code", Value(argLog(args, 0, false) ? "A" : "E"));
  rt.call("_KVFULSCR");
  return Value(true);
}

Value kv_blank(host::Runtime& rt, host::Args&) {
  if (!rt.call("USED").logical() || !wb::recLock(rt, 2)) return Value(false);
  for (int f = 1, n = wb::fieldCount(rt); f <= n; ++f) wb::putField(rt, f, wb::emptyValue(rt, wb::fieldType(rt, f)));
  wb::unlock(rt);
  return Value(true);
}

Value _k_v_fcedi(host::Runtime& rt, host::Args&) {
  Editor* e = active(rt);
  std::string var = upper(rt.ext<host::interact::ReadState>().readVar);
  if (!e || !startsWith(var, "_MFIELD")) return Value();
  size_t k = size_t(std::atoi(var.c_str() + 7));
  if (k < 1 || k > e->memoFields.size()) return Value();
  std::string field = e->memoFields[k - 1];
  std::string target = field;
  if (e->virt) {
    for (int f = 1; f <= e->lcc; ++f)
      if (upper(wb::fieldName(rt, f)) == upper(field)) target = "_K_V_VIRT[" + std::to_string(f) + "]";
  }
  int row = cursorRow(rt), col = cursorCol(rt);
  std::string image = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  for (int key : {kCtrlPgUp, kCtrlPgDn, kCtrlU}) e->hot.release(key);
  kvDoCall(rt, "KV_MEMO", {Value(target), Value(1), Value(0), Value(23), Value(79), Value(true), Value(true),
                           Value(true), Value("S"), Value(0), Value("W+/W"), Value("W+/GR"), Value(e->virt),
                           Value(false), Value("Memo Field: " + field)});
  restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), image);
  ui::useEntry(rt, 3, ui::entry(rt, 6));
  e->hot.bind(kCtrlU, "_K_V_FCPG");
  e->hot.bind(kCtrlPgUp, "_K_V_FCPG");
  e->hot.bind(kCtrlPgDn, "_K_V_FCPG");
  setPos(rt, row, col);
  return Value();
}

Value _k_v_fcpg(host::Runtime& rt, host::Args&) {
  Editor* e = active(rt);
  if (!e) return Value();
  int key = lastKey(rt);
  if (key == kCtrlU) {
    if (e->virt) return Value();
    int row = cursorRow(rt), col = cursorCol(rt);
    std::string colour = currentColour(rt);
    wb::toggleDeleted(rt);
    header(*e);
    setColour(rt, colour);
    setPos(rt, row, col);
    return Value();
  }
  e->move = key == kCtrlPgDn ? RecordMove::Next : RecordMove::Prev;
  stuffKey(rt, kCtrlW);
  return Value();
}

Value _k_v_fcarr(host::Runtime& rt, host::Args& args) {
  Editor* e = active(rt);
  if (!e || e->mode == 'V') return Value(true);
  int row = -1;
  if (args.size() > 0 && args[0].isObject()) {
    Value r;
    if (args[0].object()->get("ROW", r) && r.isNum()) row = int(r.num());
  }
  int key = lastKey(rt);
  if (key == kUp && row == kTopRow && e->scc > 1) {
    e->arrow = -1;
    stuffKey(rt, kCtrlW);
  } else if (key == kDown && row == e->lastRow && e->scc <= e->lcc - 20) {
    e->arrow = 1;
    stuffKey(rt, kCtrlW);
  }
  return Value(true);
}

void installRecordEditor(host::Runtime& rt) {
  defineProc(rt, "_KVFULSCR", _kvfulscr);
  defineProc(rt, "KV_EDIT", kv_edit);
  defineProc(rt, "KV_BLANK", kv_blank);
  defineProc(rt, "_K_V_FCEDI", _k_v_fcedi);
  defineProc(rt, "_K_V_FCPG", _k_v_fcpg);
  defineProc(rt, "_K_V_FCARR", _k_v_fcarr);
}

}  // namespace vexor
