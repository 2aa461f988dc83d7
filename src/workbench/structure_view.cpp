// KV_DBSTRU: the scrolling field list with printing; KV_DBSTRUW: the same list packed into columns beside entry fields.
#include "workbench/structure_view.h"

#include <algorithm>

#include "host/core/settings.h"
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/dbops.h"
#include "workbench/structure_table.h"

namespace vexor {

using host::Value;

namespace {

std::string decText(int dec) { return dec == 0 ? " 0" : ui::strN(dec, 2); }

// Writes one field line at `row` through the device (screen or printer), as the viewer shows it.
void devSay(host::Runtime& rt, int row, int col, const std::string& text) {
  rt.call("DEVPOS", {Value(row), Value(col)});
  rt.call("DEVOUT", {Value(text)});
}

void fieldLine(host::Runtime& rt, int row, int number, const wb::FieldInfo& f, int nameCol, bool compact) {
  if (compact) {
    sayAt(rt, row, nameCol, f.name);
    sayAt(rt, row, nameCol + 11, std::string(1, f.type));
    sayAt(rt, row, nameCol + 13, ui::strN(f.len, 3));
    return;
  }
  devSay(rt, row, 7, ui::strN(number, 3));
  devSay(rt, row, nameCol, f.name);
  devSay(rt, row, 28, std::string(1, f.type));
  devSay(rt, row, 34, ui::strN(f.len, 3));
  devSay(rt, row, 40, decText(f.dec));
}

std::string recSize(host::Runtime& rt) {
  Value n = rt.call("RECSIZE");
  return "Field Total " + ui::strN(n.isNum() ? long(n.num()) : 0, 4);
}

struct Viewer {
  host::Runtime& rt;
  std::vector<wb::FieldInfo> fields;
  int top, bottom, listTop;
  int first = 1, cur = 1, row = 0;

  int count() const { return int(fields.size()); }
  void line(int r, int n) { fieldLine(rt, r, n, fields[size_t(n - 1)], 16, false); }

  void paintPage() {
    clearRegion(rt, listTop, 2, bottom - 1, 44);
    int r = listTop;
    int n = first;
    for (; n <= count() && r <= bottom - 2; ++n, ++r) line(r, n);
    if (n > count() && r <= bottom - 1) sayAt(rt, r, 21, recSize(rt));
    row = listTop + (cur - first);
  }

  void scroll(int lines) {
    host::term::terminal(rt).screen().scroll(listTop, 6, bottom - 1, 45, lines, ui::attrNow(rt));
  }

  void down() {
    if (cur >= count()) return;
    ++cur;
    if (++row >= bottom - 1) {
      scroll(1);
      row = bottom - 2;
      ++first;
      line(row, cur);
    }
  }
  void up() {
    if (cur <= 1) return;
    --cur;
    if (--row < listTop) {
      scroll(-1);
      row = listTop;
      --first;
      line(row, cur);
    }
  }
  void page(int dir) {
    int step = bottom - listTop - 1;
    int to = first + dir * step;
    if (to < 1 || to > count()) return;  // no such field: the move is taken back
    first = cur = to;
    paintPage();
  }

  void print() {
    rt.sets().set(host::SET_DEVICE, Value("PRINTER"));
    std::string head = "DATABASE Structure of file: " + wb::alias(rt) + ".dbf";
    int prow = 5;
    bool stopped = false;
    for (int n = 1; n <= count(); ++n) {
      Value go = rt.call("KV_PREADY", {Value(true), Value(false)});
      if (!go.isLogical() || !go.logical()) {
        stopped = true;
        break;
      }
      if (prow == 5) {
        devSay(rt, 1, 4, head);
        devSay(rt, 3, 4, "Field Nmbr  Field Name   Type  Length ");
      }
      line(prow, n);
      if (++prow > 55) prow = 5;
    }
    if (!stopped) {
      devSay(rt, prow + 1, 21, recSize(rt));
      rt.call("__EJECT");
    }
    rt.sets().set(host::SET_CONSOLE, Value(true));
    rt.sets().set(host::SET_DEVICE, Value("SCREEN"));
    rt.sets().set(host::SET_PRINTER, Value(false));
  }
};

void frameTexts(host::Runtime& rt, int top, int bottom) {
  ui::useEntry(rt, 17);
  std::string bar = std::string(1, char(180)) + "   " + char(24) + " " + char(25) +
                    " PgUp PgDn  (P)rint   ENTER   ESCape  " + char(195);
  sayAt(rt, bottom, 10, bar);
  ui::useEntry(rt, 18);
  sayAt(rt, top + 1, 4, "DATABASE Structure of file: " + wb::alias(rt) + ".dbf");
  sayAt(rt, top + 3, 4, "Field Nmbr  Field Name Type Length Dec");
  sayAt(rt, top + 3, 47, "Field Types: ");
  const char* types[] = {"C = Character", "N = Numeric  ", "D = Date     ", "M = Memo     ", "L = Logical  "};
  for (int i = 0; i < 5; ++i) sayAt(rt, top + 5 + i, 47, types[i]);
}

}  // namespace

Value kv_dbstru(host::Runtime& rt, host::Args& args) {
  int top = std::max(0, int(argNum(args, 0, 0)));
  int bottom = std::min(23, int(argNum(args, 1, 22)));
  bool closeOnEnter = argLog(args, 2, false);
  if (!wb::used(rt)) return Value("");
  ui::ensureColours(rt);
  ui::ScreenState keep(rt);
  rt.sets().set(host::SET_DEVICE, Value("SCREEN"));
  std::string win = ui::explode(rt, top, 1, bottom, 65, ui::entry(rt, 17), ui::entry(rt, 18), false);
  frameTexts(rt, top, bottom);

  Viewer v{rt, wb::fieldsOf(rt), top, bottom, top + 4};
  v.paintPage();
  for (;;) {
    ui::putChar(rt, v.row, 5, 16);
    int key = waitKey(rt);
    sayAt(rt, v.row, 5, " ");
    if (key == 24 || key == '2') v.down();
    else if (key == 5 || key == '8') v.up();
    else if (key == 3 || key == '3') v.page(1);
    else if (key == 18 || key == '9') v.page(-1);
    else if (key == 'P' || key == 'p') v.print();
    else if (key == 27 || (key == 13 && closeOnEnter)) {
      ui::implode(rt, win);
      break;
    } else if (key == 13) {
      break;
    }
  }
  return Value(v.count() ? v.fields[size_t(v.cur - 1)].name : std::string());
}

Value kv_dbstruw(host::Runtime& rt, host::Args& args) {
  int top = int(argNum(args, 0, 3));
  int bottom = int(argNum(args, 1, 23));
  if (!wb::used(rt)) return Value("");
  ui::expl(rt, top, 1, bottom, 78, " Database field list for " + wb::alias(rt) + ".DBF ");
  std::vector<wb::FieldInfo> fields = wb::fieldsOf(rt);
  int col = 3;
  int row = top + 3;
  sayAt(rt, top + 1, col, "Field Name");
  for (size_t i = 0; i < fields.size(); ++i) {
    if (row > bottom - 1) {
      col += 19;
      if (col >= 75) break;
      row = top + 3;
      ui::vLine(rt, col - 2, top + 1, bottom - 1);
      sayAt(rt, top + 1, col, "Field Name");
    }
    fieldLine(rt, row++, int(i + 1), fields[i], col, true);
  }
  return Value("");
}

Value _k_v_sitem(host::Runtime& rt, host::Args& args) {
  bool display = argLog(args, 0, true);
  int col = int(argNum(args, 1, 16));
  bool compact = argLog(args, 2, false);
  int n = int(mvNum(rt, "_fld", 1));
  std::vector<wb::FieldInfo> fields = wb::fieldsOf(rt);
  if (n < 1 || n > int(fields.size())) return Value(0);
  if (display) fieldLine(rt, int(mvNum(rt, "_row", 0)), n, fields[size_t(n - 1)], col, compact);
  return Value(fields[size_t(n - 1)].len);
}

void installStructureView(host::Runtime& rt) {
  defineProc(rt, "KV_DBSTRU", kv_dbstru);
  defineProc(rt, "KV_DBSTRUW", kv_dbstruw);
  defineProc(rt, "_K_V_SITEM", _k_v_sitem);
}

}  // namespace vexor
