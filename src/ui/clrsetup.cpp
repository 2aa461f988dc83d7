// _KVCLR: the colour setup, a sample of each kind of window whose colours the user changes with the grid, saved in KVCOLOR.MEM.
#include <vector>

#include "commands/display_common.h"
#include "host/lib/memfile.h"
#include "host/term/colour.h"
#include "lifecycle/colours.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/clrsel.h"
#include "ui/paint.h"

namespace vexor {

namespace {

const char* const kDefaultColour = "W/N,N/W,N/N,N/N,N/W";
const std::string kFrameLeft(1, char(180)), kFrameRight(1, char(195));

void setEntry(host::Runtime& rt, int n, const std::string& colour) {
  host::Value* t = rt.memvars().find("_K_V_COLOR");
  if (t && t->isArray() && size_t(n) <= t->arr()->items.size()) t->arr()->items[size_t(n - 1)] = host::Value(colour);
}

// The grid at row 13 over entry n; its answer goes back into the entry.
void change(host::Runtime& rt, int n, const char* caption) {
  host::Value c = rt.call("KV_CLRSEL", {host::Value(13), host::Value(ui::entry(rt, n)), host::Value(caption)});
  if (c.isChar()) setEntry(rt, n, rtrim(c.str()));
}

// A one-letter entry in upper case; Esc gives "X".
std::string oneLetter(host::Runtime& rt, int row, int col) {
  declarePrivate(rt, "_k_v_sel", host::Value(" "));
  host::Value v = readOne(rt, row, col, "_k_v_sel", "!");
  if (lastKey(rt) == 27 || !v.isChar()) return "X";
  return upper(v.str().substr(0, 1));
}

std::string menu(host::Runtime& rt, std::vector<host::Value> args) {
  host::Value m = rt.call("KV_MENU", args);
  return m.isChar() ? m.str() : "X";
}

// A prompt line and its one key: "C" changes the entry and shows it again.
void promptSample(host::Runtime& rt, int n, const std::string& line, const char* caption) {
  for (;;) {
    ui::useEntry(rt, n);
    clearScreen(rt);
    sayAt(rt, 24, 0, line);
    if (ui::keyChar(waitKey(rt)) != "C") return;
    change(rt, n, caption);
    if (n == 1) setMv(rt, "_K_V_CLR", host::Value(ui::entry(rt, 1)));
  }
}

void chooserSample(host::Runtime& rt) {
  for (;;) {
    setColour(rt, kDefaultColour);
    clearScreen(rt);
    // Painted once: the "Q" makes the chooser return at once.
    keyboard(rt, "Q");
    std::vector<host::Value> args = {host::Value(0), host::Value(3), host::Value(9), host::Value(76),
                                     host::Value(" This is the Menu Bar"), host::Value(" This is the Heading Bar"),
                                     host::Value(" This is the Title")};
    for (int e : {2, 3, 6, 4, 5}) args.push_back(host::Value(ui::entry(rt, e)));
    args.push_back(host::Value("'[This is the data select bar]'"));
    for (int i = 0; i < 3; ++i) args.push_back(host::Value(""));
    args.push_back(host::Value(7));
    rt.call("KV_DBCH", args);
    clearTypeahead(rt);
    rt.call("KV_DBCH");
    ui::useEntry(rt, 3);
    sayAt(rt, 5, 11, "This is the Data Window");
    std::string c = menu(rt, {host::Value(16), host::Value(15), host::Value(23), host::Value(45),
                              host::Value("SELECT COLOR TO CHANGE"), host::Value("M = Menu bar and Title"),
                              host::Value("H = Heading bar"), host::Value("F = Frame and Lines"),
                              host::Value("D = Data window"), host::Value("B = Data Select bar"),
                              host::Value("X = No more changes")});
    if (c == "M") change(rt, 5, "MENU BAR AND TITLE");
    else if (c == "H") change(rt, 4, "HEADING BAR");
    else if (c == "F") change(rt, 2, "FRAME AND LINES");
    else if (c == "D") change(rt, 3, "DATA WINDOW");
    else if (c == "B") change(rt, 6, "DATA SELECT BAR");
    else return;
  }
}

void memoSample(host::Runtime& rt) {
  for (;;) {
    std::string win = ui::explode(rt, 2, 20, 10, 60, ui::entry(rt, 10), ui::entry(rt, 11), false);
    ui::useEntry(rt, 10);
    sayAt(rt, 2, 29, kFrameLeft + " THIS IS A MEMO WINDOW " + kFrameRight);
    ui::useEntry(rt, 11);
    sayAt(rt, 4, 22, "F = Change Frame Color");
    sayAt(rt, 5, 22, "T = Change Text Color");
    sayAt(rt, 6, 22, "X = No more changes");
    sayAt(rt, 8, 22, "Enter Selection ");
    std::string c = oneLetter(rt, 8, 38);
    ui::implode(rt, win);
    if (c == "F") change(rt, 10, "MEMO WINDOW FRAME");
    else if (c == "T") change(rt, 11, "MEMO WINDOW TEXT");
    else return;
  }
}

void popupSample(host::Runtime& rt) {
  for (;;) {
    std::string c = menu(rt, {host::Value(18), host::Value(48), host::Value(23), host::Value(77),
                              host::Value("THIS IS A POP-UP MENU"), host::Value("F = Frame"),
                              host::Value("M = Menu Items"), host::Value("B = Select Bar"),
                              host::Value("X = No more changes")});
    if (c == "F") change(rt, 7, "POPUP MENU FRAME");
    else if (c == "M") change(rt, 8, "POPUP MENU ITEMS");
    else if (c == "B") change(rt, 9, "POPUP SELECT BAR");
    else return;
  }
}

// The exploding window (frame 12, contents 13) or the warning box (15, 16).
void windowSample(host::Runtime& rt, bool warning) {
  int frame = warning ? 15 : 12, contents = warning ? 16 : 13;
  for (;;) {
    std::string win = warning ? ui::explode(rt, 2, 10, 9, 70, ui::entry(rt, 15), ui::entry(rt, 16), true)
                              : ui::expl(rt, 2, 10, 9, 70);
    ui::useEntry(rt, contents);
    sayAt(rt, 3, 12, warning ? "THIS IS A WARNING AND ERROR WINDOW" : "THIS IS AN EXPLODING WINDOW");
    sayAt(rt, 4, 12, "F = Change Frame Color");
    sayAt(rt, 5, 12, "C = Change Contents Color");
    sayAt(rt, 6, 12, "X = No more changes");
    sayAt(rt, 8, 12, "Enter Selection ");
    std::string c = oneLetter(rt, 8, 28);
    if (warning) ui::implode(rt, win);
    else ui::impl(rt, win);
    if (c == "F") change(rt, frame, warning ? "WARNING WINDOW FRAME" : "EXPLODING WINDOW FRAME");
    else if (c == "C") change(rt, contents, warning ? "WARNING WINDOW CONTENTS" : "EXPLODING WINDOW CONTENTS");
    else return;
  }
}

// Entry 20: the attribute bytes of the source text and of its select bar.
char attributeOf(host::Runtime& rt, int n, char old) {
  std::optional<uint8_t> a = host::term::parseColour(ui::entry(rt, n));
  return a ? char(*a) : old;
}

void sourceSample(host::Runtime& rt) {
  std::string bytes = ui::entry(rt, 20);
  bytes.resize(2, char(0));
  for (;;) {
    std::string win = ui::explode(rt, 0, 20, 14, 79, ui::entry(rt, 17), ui::entry(rt, 18), false);
    ui::useEntry(rt, 17);
    sayAt(rt, 0, 33, kFrameLeft + " THIS IS THE SOURCE CODE WINDOW " + kFrameRight);
    ui::useEntry(rt, 18, ui::entry(rt, 19));
    const char* items[] = {"  F = Change Frame Color", "  T = Change Text Color", "  S = Change Select Bar Color",
                           "  X = No more changes"};
    for (int i = 0; i < 4; ++i)
      rt.call("__ATPROMPT", {host::Value(4 + i), host::Value(22), host::Value(items[i])});
    host::Value n = rt.call("__MENUTO", {host::Value(), host::Value("_K_V_MNU")});
    ui::implode(rt, win);
    int chosen = n.isNum() ? int(n.num()) : 0;
    if (chosen == 1) {
      change(rt, 17, "SOURCE WINDOW FRAME");
    } else if (chosen == 2) {
      change(rt, 18, "SOURCE WINDOW TEXT");
      bytes[0] = attributeOf(rt, 18, bytes[0]);
    } else if (chosen == 3) {
      change(rt, 19, "SOURCE WINDOW SELECT BAR");
      bytes[1] = attributeOf(rt, 19, bytes[1]);
    } else {
      setEntry(rt, 20, bytes);
      return;
    }
  }
}

void runSample(host::Runtime& rt, const std::string& item) {
  if (item == "A")
    promptSample(rt, 1, ". This is the MAIN dot prompt.   C = Change color,  X = No Changes", "MAIN DOT PROMPT");
  else if (item == "B")
    promptSample(rt, 14, ": This is the Debugging dot prompt.   C = Change color,  X = no changes",
                 "DEBUGGING DOT PROMPT");
  else if (item == "C") chooserSample(rt);
  else if (item == "D") memoSample(rt);
  else if (item == "E") popupSample(rt);
  else if (item == "F") windowSample(rt, false);
  else if (item == "G") windowSample(rt, true);
  else if (item == "H") sourceSample(rt);
}

std::vector<host::Value> setupMenu(bool update) {
  std::vector<host::Value> m = {host::Value(update ? 12 : 9), host::Value(10), host::Value(19), host::Value(70),
                                host::Value("SELECT MENU TO CHANGE COLOR - ESCAPE TO ABORT")};
  if (!update) {
    m.push_back(host::Value("A = MAIN Dot Prompt"));
    m.push_back(host::Value("B = Interactive Debugging Dot Prompt"));
  }
  for (const char* item : {"C = General Data Selector and Browse Menus", "D = Memo Windows", "E = Pop-up Menus",
                           "F = Exploding Windows", "G = Warning Boxes"})
    m.push_back(host::Value(item));
  if (!update) m.push_back(host::Value("H = Source Code Boxes"));
  m.push_back(host::Value("X = EXIT and Save"));
  return m;
}

// Entries 1 to 20 as _K_V__1 .. _K_V__20 in the home directory's KVCOLOR.MEM.
void saveColours(host::Runtime& rt) {
  for (int n = 1; n <= kColourEntries; ++n) declarePrivate(rt, "_K_V__" + std::to_string(n), host::Value(ui::entry(rt, n)));
  host::lib::saveMemory(rt, mvStr(rt, "_K_V_ENVIR") + "KVCOLOR", "_k_v__*", true);
  rt.memvars().releaseAll("_K_V__*", true);
}

}  // namespace

host::Value _kvclr(host::Runtime& rt, host::Args& args) {
  bool update = argLog(args, 0, false);
  ui::ensureColours(rt);
  std::string image = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  for (;;) {
    setColour(rt, kDefaultColour);
    clearScreen(rt);
    std::string item = menu(rt, setupMenu(update));
    if (lastKey(rt) == 27) break;  // the changes stay for this run, unsaved
    if (item == "X") {
      saveColours(rt);
      break;
    }
    runSample(rt, item);
  }
  restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), image);
  setCursorOn(rt, true);
  return host::Value();
}

}  // namespace vexor
