// The record browser's screen: frame and headings, record rows painted until a key waits, one-line scrolls, the highlight.
#include "workbench/browse.h"

#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/fieldentry.h"
#include "workbench/records.h"

namespace vexor::browse {

namespace {

using host::Value;

constexpr int kColumnLines[5] = {17, 31, 45, 59, 72};
constexpr const char* kMenuBar =
    " E = Edit     F = File     S = Search     P = Print     M = Maint.    U = Util. ";

void put(host::Runtime& rt, int row, int col, int code) { ui::putChar(rt, row, col, code); }

std::string fit(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

void columnLines(Browser& b) {
  ui::useEntry(b.rt, 2);
  for (int c : kColumnLines) {
    ui::vLine(b.rt, c, 2, kBottomRow);
    put(b.rt, 3, c, 197);
  }
}

void bars(Browser& b) {
  ui::useEntry(b.rt, 2);
  for (int r = 2; r <= 18; ++r) {
    put(b.rt, r, 1, 177);
    put(b.rt, r, 78, 177);
  }
}

void pageMarks(Browser& b) {
  for (int c : {1, 78}) {
    ui::useEntry(b.rt, b.ttop ? 2 : 3);
    put(b.rt, 3, c, b.ttop ? 177 : 30);
    ui::useEntry(b.rt, b.bbott ? 2 : 3);
    put(b.rt, 17, c, b.bbott ? 177 : 31);
  }
}

void headings(Browser& b) {
  ui::useEntry(b.rt, 2);
  clearRegion(b.rt, 2, 3, 2, 76);
  for (int c : kColumnLines) put(b.rt, 2, c, 179);
  ui::useEntry(b.rt, 4);
  for (int c = 0; c < 5; ++c) {
    int f = b.mapAt(b.columnIndex(c));
    if (c == 0 && b.lock) {
      ui::useEntry(b.rt, 2);
      put(b.rt, 2, 4, 174);
      put(b.rt, 2, 15, 175);
      sayAt(b.rt, 2, 5, f > 0 ? wb::fieldName(b.rt, f) : "", "GR+");
      ui::useEntry(b.rt, 4);
      continue;
    }
    if (f > 0) sayAt(b.rt, 2, kCellCols[c] + 1, wb::fieldName(b.rt, f));
  }
  sayAt(b.rt, 2, 74, "Rec");
}

// One record row: deleted mark, the five cells, the record number, the plain ends.
void paintRow(Browser& b, int row) {
  host::Runtime& rt = b.rt;
  ui::useEntry(rt, 3);
  sayAt(rt, row, 3, wb::isDeleted(rt) ? "*" : " ");
  for (int c = 0; c < 5; ++c) {
    int f = b.mapAt(b.columnIndex(c));
    sayAt(rt, row, kCellCols[c], fit(f > 0 ? cellText(b, f) : std::string(), kCellWidth));
  }
  sayAt(rt, row, 73, rt.call("TRANSFORM", {Value(wb::recno(rt)), Value("9999")}).str());
  ui::useEntry(rt, 2);
  put(rt, row, 1, 177);
  put(rt, row, 78, 177);
}

bool keyWaiting(host::Runtime& rt) { return host::term::terminal(rt).keyboard().nextKey() != 0; }

// The whole rows region from the current record; the current row is the top
// one, or during a repaint the row the saved record falls on.
// The first and last records of the current order, unless still known.
void findEnds(Browser& b, long first) {
  host::Runtime& rt = b.rt;
  std::string stamp = std::to_string(long(rt.call("SELECT").num())) + "|" + rt.call("ALIAS").str() + "|" +
                      std::to_string(long(rt.call("INDEXORD").num())) + "|" + rt.call("DBFILTER").str() + "|" +
                      std::to_string(wb::lastRec(rt));
  if (b.endsKnown && stamp == b.endsStamp) return;
  wb::goBottom(rt);
  b.bbrec = wb::recno(rt);
  wb::goTop(rt);
  b.ttrec = wb::recno(rt);
  wb::goTo(rt, first);
  b.endsKnown = true;
  b.endsStamp = stamp;
}

bool paintAll(Browser& b) {
  host::Runtime& rt = b.rt;
  long first = wb::recno(rt);
  findEnds(b, first);
  bars(b);
  // Nothing lies above the first row exactly when it holds the first record.
  b.ttop = first == b.ttrec;
  b.mrec = first;
  b.recs.fill(0);
  long current = b.repaint ? b.saverec : first;
  int currentRow = kTopRow;
  bool found = false;
  int row = kTopRow;
  bool cut = false;
  bool atEnd = wb::atEof(rt);
  while (row <= kBottomRow && !atEnd) {
    if (keyWaiting(rt)) {
      cut = true;
      break;
    }
    paintRow(b, row);
    long r = wb::recno(rt);
    b.recs[size_t(row - kTopRow)] = r;
    if (r == current && !found) {
      currentRow = row;
      found = true;
    }
    ++row;
    // The last record of the order ends the rows without a look past it.
    if (r == b.bbrec) atEnd = true;
    if (atEnd || row > kBottomRow) break;
    wb::skip(rt, 1);
    atEnd = wb::atEof(rt);
  }
  if (!cut) b.bbott = atEnd;
  if (cut) {
    wb::goTo(rt, current);
    return false;
  }
  if (row <= kBottomRow) {
    ui::useEntry(rt, 3);
    clearRegion(rt, row, 3, kBottomRow, 76);
    columnLines(b);
  }
  // A saved record that no longer shows (another user's change) gives up its place to the top row.
  b.row = found ? currentRow : kTopRow;
  wb::goTo(rt, found ? current : first);
  ui::useEntry(rt, 2);
  sayAt(rt, 18, 64, "E(X)it ESCape");
  pageMarks(b);
  b.pntdown = b.repaint = b.paint = b.scrlup = b.scrldn = false;
  return true;
}

// One line scrolled in at the top or the bottom.
void scrollOne(Browser& b) {
  host::Runtime& rt = b.rt;
  ui::useEntry(rt, 3);
  host::term::terminal(rt).screen().scroll(kTopRow, 3, kBottomRow, 76, b.scrlup ? 1 : -1, ui::attrNow(rt));
  paintRow(b, b.row);
  columnLines(b);
  long r = wb::recno(rt);
  if (b.scrldn) {
    for (size_t i = kRows - 1; i > 0; --i) b.recs[i] = b.recs[i - 1];
    b.recs[0] = r;
    b.mrec = r;
    b.bbott = false;
    b.ttop = r == b.ttrec;
  } else {
    b.ttop = false;
    for (size_t i = 0; i + 1 < kRows; ++i) b.recs[i] = b.recs[i + 1];
    b.recs[kRows - 1] = r;
    b.mrec = b.recs[0];
    b.bbott = r == b.bbrec;
  }
  b.scrlup = b.scrldn = false;
  pageMarks(b);
}

void keyHints(Browser& b) {
  host::Runtime& rt = b.rt;
  long r = wb::recno(rt);
  int fc = b.fields();
  bool up = r != b.ttrec, down = r != b.bbrec;
  bool left = b.parcol > 4 || b.stcol > 1, right = b.mapAt(b.fldcol + 1) > 0;
  bool panLeft = b.stcol > 1, panRight = b.stcol < fc - 4;
  ui::useEntry(rt, 2);
  clearRegion(rt, 18, 3, 18, 63);
  auto show = [&](bool on, int col, const std::string& text) {
    if (on) sayAt(rt, 18, col, text);
  };
  show(up, 4, std::string(1, char(30)));
  show(down, 7, std::string(1, char(31)));
  show(!b.ttop, 10, "PgUp");
  show(!b.bbott, 16, "PgDn");
  show(up, 22, "Home");
  show(down, 28, "End");
  show(left, 34, std::string(1, char(17)));
  show(right, 37, std::string(1, char(16)));
  show(panLeft, 42, std::string("^") + char(17));
  show(panRight, 46, std::string("^") + char(16));
  show(panLeft, 50, "^PgUp");
  show(panRight, 57, "^PgDn");
}

}  // namespace

std::string cellText(Browser& b, int field) {
  host::Runtime& rt = b.rt;
  if (size_t(field) <= b.types.size() && b.types[size_t(field - 1)] == 'M') return "memo";
  Value v = wb::fieldValue(rt, field);
  if (v.isMemo()) return "memo";
  std::string s = shownValue(rt, v);
  return s.substr(0, kCellWidth);
}

void menuBar(Browser& b) {
  ui::useEntry(b.rt, 5);
  clearRegion(b.rt, 24, 0, 24, maxCol(b.rt));
  sayAt(b.rt, 24, 0, kMenuBar);
}

void paintFrame(Browser& b) {
  host::Runtime& rt = b.rt;
  b.checkMap();
  b.readTypes();
  b.paint = false;
  b.pntdown = true;
  int fc = b.fields();
  if (b.stcol > fc - 4) {
    b.stcol = b.fldcol = fc - 4;
    b.parcol = 4;
  }
  if (b.stcol < 1) {
    b.stcol = b.fldcol = 1;
    b.parcol = 4;
  }
  if (b.firstPaint) {
    ui::explode(rt, 0, 0, 22, 79, ui::entry(rt, 2), ui::entry(rt, 3), false);
    b.firstPaint = false;
  } else {
    ui::useEntry(rt, 3);
    clearScreen(rt);
  }
  ui::useEntry(rt, 2);
  ui::doubleFrame(rt, 0, 0, 22, 79);
  sayAt(rt, 0, 28, std::string(1, char(181)) + " DATABASE BROWSE MENU  " + char(198));
  ui::singleBox(rt, 1, 2, 19, 77);
  sayAt(rt, 1, 0, std::string{char(199), char(196)});
  sayAt(rt, 1, 78, std::string{char(196), char(182)});
  sayAt(rt, 19, 1, std::string{char(196), char(193)});
  sayAt(rt, 19, 77, std::string{char(193), char(196)});
  for (int c : {2, 77, 17, 31, 45, 59, 72}) put(rt, 1, c, 194);
  for (int r : {3, 17}) {
    ui::hLine(rt, r, 3, 76);
    put(rt, r, 2, 195);
    put(rt, r, 77, 180);
  }
  for (int c : kColumnLines) put(rt, 17, c, 193);
  columnLines(b);
  headings(b);
  ui::useEntry(rt, 2);
  const std::string area = "AREA " + ui::strN(long(rt.call("SELECT").num()), 3) + " File Name ";
  const std::string key = "Selected Index Key ";
  sayAt(rt, 20, 2, area);
  sayAt(rt, 21, 2, key);
  ui::useEntry(rt, 5);
  sayAt(rt, 20, 2 + int(area.size()), rt.call("ALIAS").str());
  sayAt(rt, 21, 2 + int(key.size()), rt.call("INDEXKEY", {Value(0)}).str().substr(0, 56));
  menuBar(b);
}

bool paintRows(Browser& b) {
  if (b.pntdown) return paintAll(b);
  host::Runtime& rt = b.rt;
  // The highlight of the last cycle goes: plain ends and the plain cell.
  if (b.rrsave >= kTopRow) {
    ui::useEntry(rt, 2);
    put(rt, b.rrsave, 1, 177);
    put(rt, b.rrsave, 78, 177);
    ui::useEntry(rt, 3);
    sayAt(rt, b.rrsave, b.ccsave, b.ffsave);
  }
  if (b.scrlup || b.scrldn) scrollOne(b);
  return true;
}

void highlight(Browser& b) {
  host::Runtime& rt = b.rt;
  int f = b.lock && b.parcol == 4 ? b.mapAt(b.lockc) : b.mapAt(b.fldcol);
  b.fld = f > 0 ? wb::fieldName(rt, f) : std::string();
  Value v = f > 0 ? wb::fieldValue(rt, f) : Value();
  b.ftype = f > 0 ? v.typeLetter() : ' ';
  if (f > 0 && v.isMemo()) b.fldx = v.str().substr(0, 58);
  else if (f > 0 && v.isChar()) b.fldx = v.str().substr(0, 58);
  else b.fldx = f > 0 ? shownValue(rt, v) : std::string();
  b.fldc = f > 0 ? cellText(b, f) : std::string();
  if (b.fld.empty() || alltrim(b.fldc).empty()) b.fldc = std::string(kCellWidth, ' ');
  b.fldc = fit(b.fldc, kCellWidth);
  ui::useEntry(rt, 3);
  if (!wb::atEof(rt)) sayAt(rt, b.row, 3, wb::isDeleted(rt) ? "*" : " ");
  keyHints(b);
  ui::useEntry(rt, 3);
  clearRegion(rt, 23, 0, 23, 79);
  ui::useEntry(rt, 6);
  sayAt(rt, 23, 1, b.fldx);
  ui::useEntry(rt, 3);
  sayAt(rt, 23, 60, "Rcrd " + ui::strN(wb::recno(rt), 7) + "/" + ui::strN(wb::lastRec(rt), 7));
  ui::useEntry(rt, 2);
  put(rt, b.row, 1, 16);
  put(rt, b.row, 78, 17);
  ui::useEntry(rt, 6);
  if (!wb::atEof(rt)) sayAt(rt, b.row, b.parcol, b.fldc);
  b.rrsave = b.row;
  b.ccsave = b.parcol;
  b.ffsave = b.fldc;
}

}  // namespace vexor::browse
