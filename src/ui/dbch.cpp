// The record chooser: frame, listing that yields to waiting control keys, one-row scrolling, restriction, autoseek, append.
#include "ui/dbch.h"

#include <vector>

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "host/term/terminal.h"
#include "lifecycle/colours.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"

namespace vexor {

namespace {

using host::Value;

struct Chooser {
  host::Runtime& rt;
  int srow = 0, scol = 0, erow = 0, ecol = 0;
  std::string mbar, hbar, title;
  std::string boxclr, dataclr, barclr, hbarclr, titleclr;
  std::string fld[4];
  int col[4] = {0, 0, 0, 0};
  bool paint = true, expld = true, pntrow = true, aseek = false, append = false;
  std::string value, field, udf;
  bool restricted = false;
  std::vector<long> rows;  // record on each data row, 0 when empty
  long top = 0;            // record on the first data row
  int bar = 0;             // screen row of the select bar
  std::string seekstr;
  bool seekShown = false;  // the seek text (or its "Not Found") stands on the hint row
  host::ArrayRef state;

  explicit Chooser(host::Runtime& r) : rt(r) {}

  int dataTop() const { return srow + 4; }
  int dataBot() const { return erow - 3; }
  Value& el(int n) { return state->items[size_t(n - 1)]; }
  bool elTrue(int n) { return el(n).isLogical() && el(n).logical(); }

  long recno() { return long(rt.call("RECNO").num()); }
  bool eof() { return rt.call("EOF").logical(); }
  bool bof() { return rt.call("BOF").logical(); }
  void go(long r) { rt.call("DBGOTO", {Value(r)}); }
  void skip(long n) { rt.call("DBSKIP", {Value(n)}); }
  bool matches() {
    if (!restricted) return true;
    Value v = rt.eval("(" + field + ") = _value");
    return v.isLogical() && v.logical();
  }
  bool indexed() { return rt.call("INDEXORD").num() > 0; }
  void first() {
    if (restricted && indexed()) rt.call("DBSEEK", {Value(value)});
    else rt.call("DBGOTOP");
  }
  void colour(const std::string& c) { kvColor(rt, c); }
  void toEnd() {
    rt.call("DBGOBOTTOM");
    if (!eof()) skip(1);
  }

  // Whether a record lies before / after the current one in the list.
  bool isFirst() {
    if (eof()) return true;
    long r = recno();
    skip(-1);
    bool first = bof() || !matches();
    go(r);
    return first;
  }
  bool isLast() {
    if (eof()) return true;
    long r = recno();
    skip(1);
    bool last = eof() || !matches();
    go(r);
    return last;
  }

  std::string text(const std::string& expr) { return shownValue(rt, rt.eval(expr)); }

  void writeRow(int row) {
    colour(dataclr);
    for (int i = 0; i < 4; ++i)
      if (!fld[i].empty()) sayAt(rt, row, col[i], text(fld[i]));
    sayAt(rt, row, scol + 3, rt.call("DELETED").logical() ? "*" : " ");
  }

  void clearRow(int row) {
    colour(dataclr);
    clearRegion(rt, row, scol + 3, row, ecol - 3);
    separators(row, row);
  }

  void separators(int from, int to) {
    colour(boxclr);
    for (int i = 1; i < 4; ++i)
      if (col[i] > 0) ui::vLine(rt, col[i] - 1, from, to);
  }

  // Walks the list from `top`, drawing when `draw`; fills rows and the end elements.
  void list(bool draw, long mrec) {
    int height = dataBot() - dataTop() + 1;
    rows.assign(size_t(std::max(0, height)), 0);
    if (draw) {
      colour(boxclr);
      for (int r = srow + 2; r <= erow - 1; ++r) {
        ui::putChar(rt, r, scol + 1, 177);
        ui::putChar(rt, r, ecol - 1, 177);
      }
    }
    if (top > 0) go(top);
    else first();
    el(6) = Value(eof() || isFirst());
    int row = dataTop();
    long lastRec = 0;
    for (; row <= dataBot() && !eof() && matches(); ++row) {
      rows[size_t(row - dataTop())] = lastRec = recno();
      if (draw) writeRow(row);
      skip(1);
    }
    bool ended = row <= dataBot() || eof() || !matches();
    if (row <= dataBot()) {
      if (draw)
        for (int r = row; r <= dataBot(); ++r) clearRow(r);
      el(7) = Value(true);
      el(5) = Value(lastRec);
      el(8) = Value(row);
    } else {
      el(7) = Value(ended);
      if (ended) el(5) = Value(lastRec);
      el(8) = Value(erow - 2);
    }
    if (append) toEnd();
    else go(mrec);
    if (draw) marks();
  }

  void marks() {
    colour(hbarclr);
    bool above = !elTrue(6), below = !elTrue(7);
    for (int c : {scol + 1, ecol - 1}) {
      ui::putChar(rt, srow + 3, c, above ? 30 : 177);
      ui::putChar(rt, erow - 2, c, below ? 31 : 177);
    }
    colour(boxclr);
    sayAt(rt, erow - 1, scol + 8, above ? "PgUp" : "    ");
    sayAt(rt, erow - 1, scol + 17, below ? "PgDn" : "    ");
    if (!aseek) sayAt(rt, erow - 1, ecol - 9, "X=EXIT");
  }

  void frame() {
    if (expld) {
      rt.call("KV_EXPLODE", {Value(srow), Value(scol), Value(erow + 1), Value(ecol), Value(boxclr), Value(dataclr),
                             Value(false), Value(""), Value(3)});
    } else {
      colour(dataclr);
      clearRegion(rt, srow, scol, erow + 1, ecol);
    }
    colour(hbarclr);
    clearRegion(rt, srow + 2, scol + 3, srow + 2, ecol - 3);
    sayAt(rt, srow + 2, scol + 3, hbar);
    colour(boxclr);
    ui::doubleFrame(rt, srow, scol, erow, ecol);
    ui::singleBox(rt, srow + 1, scol + 2, erow - 2, ecol - 2);
    ui::hLine(rt, srow + 3, scol + 3, ecol - 3);
    ui::putChar(rt, srow + 3, scol + 2, 195);
    ui::putChar(rt, srow + 3, ecol - 2, 180);
    sayAt(rt, srow + 1, scol, std::string{char(199), char(196)});
    sayAt(rt, srow + 1, ecol - 1, std::string{char(196), char(182)});
    ui::putChar(rt, erow - 2, scol + 2, 195);
    ui::putChar(rt, erow - 2, ecol - 2, 180);
    for (int c : {scol + 2, ecol - 2}) {
      ui::putChar(rt, erow - 1, c, 179);
      ui::putChar(rt, erow, c, 207);
      ui::putChar(rt, srow + 1, c, 194);
    }
    ui::frameTitle(rt, srow, scol, ecol, title);
    colour(colourDisplay(rt) ? titleclr : "N/W");
    std::string t = std::string(1, char(181)) + title + char(198);
    sayAt(rt, srow, scol + (ecol - scol) / 2 - int(t.size()) / 2 + 1, title);
    for (int i = 1; i < 4; ++i) {
      if (col[i] <= 0) continue;
      colour(boxclr);
      ui::vLine(rt, col[i] - 1, srow + 2, erow - 3);
      ui::putChar(rt, srow + 3, col[i] - 1, 197);
      ui::putChar(rt, erow - 2, col[i] - 1, 193);
      ui::putChar(rt, srow + 1, col[i] - 1, 194);
    }
    colour(boxclr);
    clearRegion(rt, erow + 1, scol, erow + 1, ecol);
    sayAt(rt, erow + 1, scol + 1, aseek ? " AUTOSEEK ON  F1=HELP " : mbar);
  }

  void hints() {
    if (seekShown) return;
    colour(boxclr);
    bool f = isFirst(), l = isLast();
    ui::putChar(rt, erow - 1, scol + 13, f ? ' ' : 30);
    sayAt(rt, erow - 1, scol + 3, f ? "    " : "Home");
    ui::putChar(rt, erow - 1, scol + 15, l ? ' ' : 31);
    sayAt(rt, erow - 1, scol + 22, l ? "   " : "End");
  }

  void unbar(int row) {
    colour(boxclr);
    ui::putChar(rt, row, scol + 1, 177);
    ui::putChar(rt, row, ecol - 1, 177);
    if (!eof() && !fld[0].empty()) {
      colour(dataclr);
      sayAt(rt, row, col[0], text(fld[0]));
    }
  }

  void drawBar() {
    el(1) = Value(bar);
    std::string t = eof() || fld[0].empty() ? std::string() : text(fld[0]);
    el(3) = Value(t);
    colour(colourDisplay(rt) ? barclr : "N/W");
    sayAt(rt, bar, col[0], t);
    ui::putChar(rt, bar, scol + 1, 16);
    ui::putChar(rt, bar, ecol - 1, 17);
    if (!udf.empty()) rt.eval(udf.find('(') == std::string::npos ? udf + "()" : udf);
  }

  void beep() {
    auto& kb = host::term::terminal(rt).keyboard();
    if (kb.nextKey() != 0) return;
    ui::tone(rt, 2000, 1);
    kb.clear();
  }

  // Repaints the list with the bar's record at the top (or where it falls).
  void repaintFrom(long newTop) {
    top = newTop;
    long m = recno();
    bool yield = false;
    int k = host::term::terminal(rt).keyboard().nextKey();
    if (k > 0 && k < 32) yield = true;
    list(!yield, m);
    placeBar(m);
  }

  void placeBar(long m) {
    bar = dataTop();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == m) bar = dataTop() + int(i);
  }

  // One row past the edge: the data area scrolls and only the new row is drawn.
  void scrollBy(int n) {
    colour(dataclr);
    host::term::terminal(rt).screen().scroll(dataTop(), scol + 3, dataBot(), ecol - 3, n,
                                              ui::attrNow(rt));
    writeRow(bar);
    separators(dataTop(), dataBot());
    long m = recno();
    if (n > 0) {
      rows.erase(rows.begin());
      rows.push_back(m);
    } else {
      rows.pop_back();
      rows.insert(rows.begin(), m);
    }
    top = rows.front();
    el(6) = Value(isFirstRec(top));
    el(7) = Value(isLast());
    go(m);
    marks();
  }

  bool isFirstRec(long r) {
    long m = recno();
    go(r);
    bool f = isFirst();
    go(m);
    return f;
  }

  // Skips back up to n records within the list; returns the record reached.
  long back(long n) {
    while (n-- > 0) {
      long r = recno();
      skip(-1);
      if (bof() || !matches()) {
        go(r);
        break;
      }
    }
    return recno();
  }
};

void setKeyVars(host::Runtime& rt, int key, const std::string& code) {
  setMv(rt, "_inkey", Value(key));
  setMv(rt, "_code", Value(code));
  if (rt.memvars().find("inkey")) setMv(rt, "inkey", Value(key));
  if (rt.memvars().find("code")) setMv(rt, "code", Value(code));
}

void autoseekHelp(host::Runtime& rt) {
  std::string w = ui::expl(rt, 5, 10, 11, 70, " AUTOSEEK Operation ");
  sayAt(rt, 6, 12, "AUTOSEEK mode automatically searches for records");
  sayAt(rt, 7, 12, "which match the keys entered.  If a match is not");
  sayAt(rt, 8, 12, "found then the key sequence will be cleared.");
  sayAt(rt, 10, 12, "Press ENTER to select.  Press a key to continue...");
  waitKey(rt);
  ui::impl(rt, w);
}

}  // namespace

host::Value kv_dbch(host::Runtime& rt, host::Args& a) {
  if (a.size() == 0) {
    rt.memvars().release("_K_V_DBCH");
    rt.memvars().release("_K_V_NPATH");
    return Value("");
  }
  ui::ensureColours(rt);
  ui::ScreenState keep(rt);
  rt.sets().set(host::SET_DEVICE, Value("SCREEN"));
  Chooser c(rt);
  c.srow = int(argNum(a, 0, 0));
  c.scol = int(argNum(a, 1, 0));
  c.erow = int(argNum(a, 2, 20));
  c.ecol = int(argNum(a, 3, 79));
  c.mbar = argStr(a, 4);
  c.hbar = argStr(a, 5);
  c.title = argStr(a, 6);
  const int dflt[5] = {2, 3, 6, 4, 5};
  std::string* clr[5] = {&c.boxclr, &c.dataclr, &c.barclr, &c.hbarclr, &c.titleclr};
  for (int i = 0; i < 5; ++i) {
    *clr[i] = argStr(a, size_t(7 + i));
    if (clr[i]->empty()) *clr[i] = ui::entry(rt, dflt[i]);
  }
  for (int i = 0; i < 4; ++i) {
    c.fld[i] = alltrim(argStr(a, size_t(12 + i)));
    c.col[i] = int(argNum(a, size_t(16 + i), 0));
  }
  c.paint = argLog(a, 20, true);
  c.expld = argLog(a, 21, true);
  c.pntrow = argLog(a, 22, true);
  c.aseek = argLog(a, 23, false);
  c.value = argStr(a, 24);
  c.field = alltrim(argStr(a, 25));
  c.udf = alltrim(argStr(a, 26));
  c.append = argLog(a, 27, false);
  declarePrivate(rt, "_value", Value(c.value));
  declarePrivate(rt, "_field", Value(c.field));
  declarePrivate(rt, "_inkey", Value(0));
  declarePrivate(rt, "_code", Value(""));
  c.restricted = !c.value.empty() && !c.field.empty();

  Value* st = rt.memvars().find("_K_V_DBCH");
  if (!st || !st->isArray() || st->arr()->items.size() < 8) {
    Value arr = Value::array(8);
    for (int i = 4; i <= 5; ++i) arr.arr()->items[size_t(i - 1)] = Value(0);
    for (int i = 6; i <= 7; ++i) arr.arr()->items[size_t(i - 1)] = Value(false);
    arr.arr()->items[0] = Value(c.srow + 4);
    arr.arr()->items[7] = Value(c.erow - 2);
    declarePublic(rt, "_K_V_DBCH") = arr;
    st = rt.memvars().find("_K_V_DBCH");
    c.paint = true;
  }
  c.state = st->arr();
  if (c.aseek && !c.indexed()) c.aseek = false;
  if (c.aseek) {
    declarePrivate(rt, "HELP_CODE", Value("AUTOSEEK"));
    c.paint = true;
  }
  if (!rt.call("USED").logical()) return Value(std::string(1, char(255)));
  long mrec = c.recno();

  // Where the list starts.
  if (c.restricted && !c.matches()) c.first();
  mrec = c.recno();
  if (c.paint) {
    c.first();
    c.el(4) = Value(c.recno());
    if (c.restricted) {
      c.el(5) = Value(0);
    } else {
      rt.call("DBGOBOTTOM");
      c.el(5) = Value(c.recno());
    }
    c.go(mrec);
    c.top = c.restricted ? mrec : c.back((c.erow - c.srow - 5) / 2);
    c.go(mrec);
    c.frame();
    c.list(true, mrec);
    c.placeBar(mrec);
  } else {
    c.bar = int(c.el(1).isNum() ? c.el(1).num() : c.dataTop());
    c.bar = std::max(c.dataTop(), std::min(c.bar, c.dataBot()));
    if (c.append) {
      c.go(c.el(5).isNum() && c.el(5).num() > 0 ? long(c.el(5).num()) : mrec);
      c.top = c.back(c.bar - c.dataTop());
    } else {
      c.top = c.back(c.bar - c.dataTop());
      c.go(mrec);
    }
    c.list(false, mrec);
    if (!c.append) {
      c.placeBar(mrec);
      if (c.pntrow && !c.eof()) c.writeRow(c.bar);
    }
  }

  if (c.append) {
    int row = int(c.el(8).num());
    if (row <= c.dataBot()) {
      c.bar = row;
    } else {
      // The page is full: the list moves up one row for the new record.
      c.bar = c.dataBot();
      c.colour(c.dataclr);
      host::term::terminal(rt).screen().scroll(c.dataTop(), c.scol + 3, c.dataBot(), c.ecol - 3, 1, ui::attrNow(rt));
      c.separators(c.dataTop(), c.dataBot());
    }
    c.toEnd();
    c.drawBar();
    c.el(7) = Value(true);
    c.el(5) = Value(c.recno());
    if (c.bar + 1 <= c.erow - 2) c.el(8) = Value(c.bar + 1);
    return Value(std::string(1, char(253)));
  }

  setCursorOn(rt, false);
  for (;;) {
    c.hints();
    c.drawBar();
    Value kv = rt.call("KV_INKEY", {Value(mvStr(rt, "PROC_NAME")), Value(0)});
    int key = kv.isNum() ? int(kv.num()) : 0;
    std::string code = key < 32 || key > 300 ? std::string(1, char(255)) : ui::keyChar(key > 255 ? key - 256 : key);
    setKeyVars(rt, key, code);
    if (key == 0) continue;  // a hot key of the key reader ran
    int digit = !c.aseek && key >= '1' && key <= '9' ? key : 0;
    long before = c.recno();
    c.seekShown = key >= 32 && key <= 255 && c.aseek;
    int oldBar = c.bar;
    if (key == 1 || digit == '7') {
      if (c.isFirst()) { c.beep(); continue; }
      c.unbar(oldBar);
      c.first();
      c.repaintFrom(c.recno());
    } else if (key == 6 || digit == '1') {
      if (c.isLast()) { c.beep(); continue; }
      c.unbar(oldBar);
      if (c.restricted) {
        while (!c.eof() && c.matches()) c.skip(1);
        c.skip(-1);
      } else {
        rt.call("DBGOBOTTOM");
      }
      long last = c.recno();
      long t = c.back(c.erow - c.srow - 7);
      c.go(last);
      c.repaintFrom(t);
    } else if (key == 24 || digit == '2') {
      if (c.isLast()) { c.beep(); continue; }
      c.unbar(oldBar);
      c.skip(1);
      if (c.bar < c.dataBot()) ++c.bar;
      else c.scrollBy(1);
    } else if (key == 5 || digit == '8') {
      if (c.isFirst()) { c.beep(); continue; }
      c.unbar(oldBar);
      c.skip(-1);
      if (c.bar > c.dataTop()) --c.bar;
      else c.scrollBy(-1);
    } else if (key == 3 || digit == '3') {
      if (c.isLast() || c.elTrue(7)) { c.beep(); continue; }
      c.unbar(oldBar);
      c.skip(c.erow - 2 - c.bar);
      if (c.eof()) rt.call("DBGOBOTTOM");
      c.repaintFrom(c.recno());
    } else if (key == 18 || digit == '9') {
      if (c.isFirst() || c.elTrue(6)) { c.beep(); continue; }
      c.unbar(oldBar);
      c.skip(2 * c.srow - c.bar - c.erow + 10);
      if (c.bof()) rt.call("DBGOTOP");
      if (c.restricted && !c.matches()) c.first();
      c.repaintFrom(c.recno());
    } else if (key == 13 || key == 27) {
      return Value(std::string(1, char(255)));
    } else if (key == 28 && c.aseek) {
      autoseekHelp(rt);
    } else if (key >= 32 && key <= 255 && !c.aseek) {
      return Value(code);
    } else if (key >= 32 && key <= 255) {
      c.colour(c.boxclr);
      clearRegion(rt, c.erow - 1, c.scol + 3, c.erow - 1, c.scol + 28);
      c.seekstr += char(key);
      rt.call("DBSEEK", {Value(c.seekstr)});
      std::string filter = rt.call("DBFILTER").str();
      bool fails = c.eof() || (!filter.empty() && !rt.eval(filter).logical());
      if (fails) {
        sayAt(rt, c.erow - 1, c.scol + 4, c.seekstr + " Not Found");
        c.seekstr.clear();
        c.go(before);
      } else {
        sayAt(rt, c.erow - 1, c.scol + 4, c.seekstr);
        if (c.recno() != before) {
          long found = c.recno();
          c.go(before);
          c.unbar(oldBar);
          c.go(found);
          c.repaintFrom(found);
        }
      }
    } else {
      c.beep();
    }
  }
}

void installDbch(host::Runtime& rt) { defineProc(rt, "KV_DBCH", kv_dbch); }

}  // namespace vexor
