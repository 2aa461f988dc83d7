// Screen routines: positions, SAY output, boxes, SCROLL, screen images, SETMODE, SETCOLOR, SETCURSOR.
#include <algorithm>

#include "host/term/display.h"
#include "host/term/routines.h"
#include "host/term/terminal.h"

namespace host::term {

namespace {

Value num(int n) { return Value(n); }

struct Region {
  int top, left, bottom, right;
};

// Missing corners default to the whole screen, as SCROLL and SAVESCREEN take them.
Region region(Screen& s, const Args& a) {
  return Region{intArg(a, 0, 0), intArg(a, 1, 0), intArg(a, 2, s.maxRow()), intArg(a, 3, s.maxCol())};
}

uint8_t attrOf(Terminal& t, const Value& colour) {
  if (colour.isChar())
    if (auto a = parseColour(colour.str())) return *a;
  return t.standardAttr();
}

// DISPBOX's frame argument: 1 single, 2 double, a text as given; single when missing.
std::string frameOf(const Value& v) {
  if (v.isChar()) return v.str();
  if (v.isNum() && int(v.num()) == 2) return kFrameDouble;
  return kFrameSingle;
}

void dispBox(Terminal& t, const Region& g, const std::string& frame, uint8_t attr) {
  t.screen().box(g.top, g.left, g.bottom, g.right, frame, attr);
  t.screen().setCursor(g.top + 1, g.left + 1);
  t.refresh();
}

void clearRegion(Terminal& t, const Region& g) {
  t.screen().scroll(g.top, g.left, g.bottom, g.right, 0, t.standardAttr());
  t.screen().setCursor(g.top, g.left);
  t.refresh();
}

}  // namespace

void installScreenRoutines(host::Runtime& rt) {
  auto& r = rt.routines();
  r.add("MAXROW", [](Runtime& rt, Args&) { return num(terminal(rt).screen().maxRow()); });
  r.add("MAXCOL", [](Runtime& rt, Args&) { return num(terminal(rt).screen().maxCol()); });
  r.add("ROW", [](Runtime& rt, Args&) { return num(terminal(rt).screen().row()); });
  r.add("COL", [](Runtime& rt, Args&) { return num(terminal(rt).screen().col()); });
  r.add("SETPOS", [](Runtime& rt, Args& a) {
    Screen& s = terminal(rt).screen();
    s.setCursor(intArg(a, 0, s.row()), intArg(a, 1, s.col()));
    terminal(rt).refresh();
    return Value();
  });
  r.add("DISPOUT", [](Runtime& rt, Args& a) {
    Terminal& t = terminal(rt);
    Screen& s = t.screen();
    int end = s.write(s.row(), s.col(), sayText(rt, a[0]), attrOf(t, a[1]));
    s.setCursor(s.row(), std::min(end, s.cols()));
    t.refresh();
    return Value();
  });
  r.add("DISPBOX", [](Runtime& rt, Args& a) {
    Terminal& t = terminal(rt);
    dispBox(t, Region{intArg(a, 0, 0), intArg(a, 1, 0), intArg(a, 2, 0), intArg(a, 3, 0)}, frameOf(a[4]),
            attrOf(t, a[5]));
    return Value();
  });
  // The older names @ ... TO compiled to.
  r.add("__BOXS", [](Runtime& rt, Args& a) {
    Terminal& t = terminal(rt);
    dispBox(t, Region{intArg(a, 0, 0), intArg(a, 1, 0), intArg(a, 2, 0), intArg(a, 3, 0)}, kFrameSingle,
            attrOf(t, a[4]));
    return Value();
  });
  r.add("__BOXD", [](Runtime& rt, Args& a) {
    Terminal& t = terminal(rt);
    dispBox(t, Region{intArg(a, 0, 0), intArg(a, 1, 0), intArg(a, 2, 0), intArg(a, 3, 0)}, kFrameDouble,
            attrOf(t, a[4]));
    return Value();
  });
  r.add("DISPBEGIN", [](Runtime& rt, Args&) {
    terminal(rt).screen().dispBegin();
    return Value();
  });
  r.add("DISPEND", [](Runtime& rt, Args&) {
    terminal(rt).screen().dispEnd();
    terminal(rt).refresh();
    return Value();
  });
  r.add("DISPCOUNT", [](Runtime& rt, Args&) { return num(terminal(rt).screen().dispCount()); });
  r.add("SCROLL", [](Runtime& rt, Args& a) {
    Terminal& t = terminal(rt);
    Region g = region(t.screen(), a);
    t.screen().scroll(g.top, g.left, g.bottom, g.right, intArg(a, 4, 0), t.standardAttr());
    t.refresh();
    return Value();
  });
  // CLEAR SCREEN / CLS, and @ t, l CLEAR [TO b, r].
  r.add("__CLS", [](Runtime& rt, Args&) {
    Terminal& t = terminal(rt);
    clearRegion(t, Region{0, 0, t.screen().maxRow(), t.screen().maxCol()});
    return Value();
  });
  r.add("__ATCLEAR", [](Runtime& rt, Args& a) {
    Terminal& t = terminal(rt);
    clearRegion(t, region(t.screen(), a));
    return Value();
  });
  r.add("SAVESCREEN", [](Runtime& rt, Args& a) {
    Screen& s = terminal(rt).screen();
    Region g = region(s, a);
    return Value(s.save(g.top, g.left, g.bottom, g.right));
  });
  r.add("RESTSCREEN", [](Runtime& rt, Args& a) {
    Terminal& t = terminal(rt);
    Region g = region(t.screen(), a);
    if (a[4].isChar()) t.screen().restore(g.top, g.left, g.bottom, g.right, a[4].str());
    t.refresh();
    return Value();
  });
  r.add("__XSAVESCREEN", [](Runtime& rt, Args&) {
    Terminal& t = terminal(rt);
    t.savedScreen = t.screen().save(0, 0, t.screen().maxRow(), t.screen().maxCol());
    return Value();
  });
  r.add("__XRESTSCREEN", [](Runtime& rt, Args&) {
    Terminal& t = terminal(rt);
    if (!t.savedScreen.empty()) t.screen().restore(0, 0, t.screen().maxRow(), t.screen().maxCol(), t.savedScreen);
    t.refresh();
    return Value();
  });
  r.add("SETMODE", [](Runtime& rt, Args& a) {
    Terminal& t = terminal(rt);
    int rows = intArg(a, 0, t.screen().rows());
    int cols = intArg(a, 1, t.screen().cols());
    // The VGA text modes the platform offers.
    if ((rows != 25 && rows != 43 && rows != 50) || cols != 80) return Value(false);
    // A terminal without the rows is an adapter without the mode.
    int available = t.backend().preferredRows();
    if (available > 0 && rows > available) return Value(false);
    if (rows != t.screen().rows()) t.screen().setMode(rows, cols);
    t.refresh();
    return Value(true);
  });
  r.add("SETCOLOR", [](Runtime& rt, Args& a) {
    Terminal& t = terminal(rt);
    std::string old = t.colours().text();
    if (a[0].isChar()) t.setColours(a[0].str());
    return Value(old);
  });
  r.add("SETCURSOR", [](Runtime& rt, Args& a) {
    Terminal& t = terminal(rt);
    int old = t.cursor();
    if (a[0].isNum()) t.setCursor(intArg(a, 0, old));
    else if (a[0].isLogical()) t.setCursor(a[0].logical() ? SC_NORMAL : SC_NONE);
    t.refresh();
    return num(old);
  });
  r.add("ISCOLOR", [](Runtime& rt, Args&) { return Value(terminal(rt).backend().hasColour()); });
}

}  // namespace host::term
