// The browser's Print menu: every record's visible columns, page by page, on the printer.
#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/browse.h"
#include "workbench/fieldentry.h"
#include "workbench/records.h"

namespace vexor::browse {

namespace {

using host::Value;

constexpr int kLastLine = 55;

std::string fitTo(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

bool ready(host::Runtime& rt, bool query) {
  Value v = rt.call("KV_PREADY", {Value(true), Value(query)});
  return v.isLogical() && v.logical();
}

void printAt(host::Runtime& rt, int row, int col, const std::string& text) {
  rt.call("DEVPOS", {Value(row), Value(col)});
  rt.call("DEVOUT", {Value(text)});
}

void heading(Browser& b) {
  host::Runtime& rt = b.rt;
  for (int c = 0; c < 5; ++c) {
    int f = b.mapAt(b.columnIndex(c));
    if (f <= 0) continue;
    if (c == 0 && b.lock) printAt(rt, 2, 4, std::string(1, char(174)) + fitTo(wb::fieldName(rt, f), 10) + char(175));
    else printAt(rt, 2, kCellCols[c] + 1, wb::fieldName(rt, f));
  }
  printAt(rt, 2, 72, "Rec #");
}

void line(Browser& b, int row) {
  host::Runtime& rt = b.rt;
  if (wb::isDeleted(rt)) printAt(rt, row, 3, "*");
  for (int c = 0; c < 5; ++c) {
    int f = b.mapAt(b.columnIndex(c));
    if (f > 0) printAt(rt, row, kCellCols[c], cellText(b, f));
  }
  printAt(rt, row, 71, rt.call("TRANSFORM", {Value(wb::recno(rt)), Value("99999")}).str());
}

}  // namespace

void printMenu(Browser& b) {
  host::Runtime& rt = b.rt;
  std::string image = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  std::string box = ui::expl(rt, 15, 5, 18, 75);
  sayAt(rt, 16, 7, "This selection will output all records and currently displayed");
  sayAt(rt, 17, 7, "fields to printer.  Continue? (Y/N)");
  Value ok = wb::askValue(rt, 17, 43, "_K_V_PRN", Value(true), "Y");
  ui::impl(rt, box);
  if (!ok.isLogical() || !ok.logical() || lastKey(rt) == 27) {
    restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), image);
    return;
  }
  long back = wb::recno(rt);
  wb::goTop(rt);
  setMv(rt, "PR_C_O_N_T", Value(true));
  rt.sets().set(host::SET_DEVICE, Value("PRINTER"));
  bool stopped = false;
  while (!wb::atEof(rt) && !stopped) {
    if (!ready(rt, true)) {
      stopped = true;
      break;
    }
    heading(b);
    for (int row = 4; row < kLastLine && !wb::atEof(rt); ++row) {
      if (!ready(rt, false)) {
        stopped = true;
        break;
      }
      line(b, row);
      wb::skip(rt, 1);
    }
    if (!mvLog(rt, "PR_C_O_N_T", true)) stopped = true;
    if (!stopped && !wb::atEof(rt)) rt.call("__EJECT");
  }
  rt.sets().set(host::SET_DEVICE, Value("SCREEN"));
  rt.sets().set(host::SET_PRINTER, Value(false));
  rt.sets().set(host::SET_CONSOLE, Value(true));
  if (!stopped) rt.call("__EJECT");
  wb::goTo(rt, back);
  restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), image);
}

}  // namespace vexor::browse
