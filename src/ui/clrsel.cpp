// KV_CLRSEL: the colour grid, eight foregrounds by eight backgrounds on four pages (plain, bright, blinking, both).
#include "ui/clrsel.h"

#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"

namespace vexor {

namespace {

// Pages: 1 plain, 2 bright, 3 blinking, 4 bright and blinking.
struct Grid {
  int top;
  int page;
  std::string cell(int i, int j) const {
    return clrLetter(i) + (page == 2 || page == 4 ? "+" : "") + (page >= 3 ? "*" : "") + "/" + clrLetter(j);
  }
  int row(int i) const { return top + 1 + i; }
  static int col(int j) { return 11 + 8 * j; }
};

void paintGrid(host::Runtime& rt, const Grid& g) {
  ui::useEntry(rt, 13);
  clearRegion(rt, g.top + 1, 6, g.top + 8, 74);
  const std::string sample = std::string("<*") + char(177) + char(176) + "-";
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) sayAt(rt, g.row(i), Grid::col(j), sample, g.cell(i, j));
}

// The first cell, column by column and top to bottom, whose text the current colour begins with.
void startCell(const Grid& g, const std::string& current, int& i, int& j) {
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 8; ++r)
      if (!current.empty() && startsWith(current, g.cell(r, c))) {
        i = r;
        j = c;
        return;
      }
  i = j = 0;
}

void frameLine(host::Runtime& rt, int row) {
  std::string arrows = {char(26), ' ', char(27), ' ', char(24), ' ', char(25)};
  ui::useEntry(rt, 12);
  sayAt(rt, row, 16,
        std::string(1, char(180)) + " " + arrows + " PgUp PgDn   ENTER = Select   ESCape = ABORT " + char(195));
}

}  // namespace

std::string clrLetter(int n) {
  static const char* const kLetters[8] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
  return n >= 0 && n < 8 ? kLetters[n] : "";
}

host::Value kv_clrsel(host::Runtime& rt, host::Args& args) {
  int top = int(argNum(args, 0, 10));
  std::string current = argStr(args, 1), name = argStr(args, 2);
  ui::ensureColours(rt);
  rt.sets().set(host::SET_DEVICE, host::Value("SCREEN"));
  std::string result = current;
  {
    ui::ScreenState keep(rt);
    declarePrivate(rt, "_inkey", host::Value(0));
    declarePrivate(rt, "_code", host::Value(" "));
    std::string title = "Select Color Below " + std::string(name.empty() ? "" : "for ") + name;
    std::string win = ui::expl(rt, top, 5, top + 9, 75, title);
    frameLine(rt, top + 9);
    Grid g{top, 1 + (current.find('+') != std::string::npos ? 1 : 0) + (current.find('*') != std::string::npos ? 2 : 0)};
    int i = 0, j = 0;
    startCell(g, current, i, j);
    paintGrid(rt, g);
    for (;;) {
      sayAt(rt, g.row(i), Grid::col(j) - 2, std::string("-") + char(16), "GR+");
      rt.call("KV_DISPTM", {host::Value(0), host::Value(0), host::Value("_inkey"), host::Value("_code"),
                            host::Value(false)});
      ui::useEntry(rt, 13);
      sayAt(rt, g.row(i), Grid::col(j) - 2, "  ");
      int key = int(mvNum(rt, "_inkey", 0));
      bool repaint = false;
      switch (key) {
        case 24: case '2': if (i < 7) ++i; break;
        case 5: case '8': if (i > 0) --i; break;
        case 4: case '6': if (j < 7) ++j; break;
        case 19: case '4': if (j > 0) --j; break;
        case 3: case '3': g.page = g.page == 1 ? 4 : g.page - 1; repaint = true; break;
        case 18: case '9': g.page = g.page == 4 ? 1 : g.page + 1; repaint = true; break;
        default: break;
      }
      if (key == 13 || key == 27) {
        if (key == 13) {
          result = g.cell(i, j);
          result.resize(7, ' ');
        }
        ui::impl(rt, win);
        break;
      }
      if (repaint) paintGrid(rt, g);
    }
  }
  setCursorOn(rt, true);
  return host::Value(result);
}

void installClrSel(host::Runtime& rt) {
  defineProc(rt, "KV_CLRSEL", kv_clrsel);
  defineProc(rt, "_KVCLR", _kvclr);
}

}  // namespace vexor
