// _KVTUTOR: opening the tutor table, the page window with its legend, the page loop and leaving.
#include "tutor/tutor.h"

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "tutor/help.h"
#include "tutor/tutor_actions.h"
#include "ui/paint.h"

namespace vexor {

namespace {

constexpr int kTutorArea = 100;

using host::Value;

bool isOpen(host::Runtime& rt) {
  Value n = rt.call("SELECT", {Value("KVTUTOR")});
  return n.isNum() && n.num() > 0;
}

long savedPage(host::Runtime& rt) {
  tutor::go(rt, 1);
  Value v = rt.eval("USE_RCRD");
  return v.isNum() && v.num() >= 1 ? long(v.num()) : 1;
}

bool openTables(host::Runtime& rt, const std::string& dir) {
  rt.sets().set(host::SET_PATH, Value(dir));
  rt.call("DBSELECTAREA", {Value(kTutorArea)});
  Value ok = rt.call("KV_DBFILE", {Value(dir), Value("KVTUTOR"), Value(true)});
  if (!ok.isLogical() || !ok.logical()) return false;
  long page = savedPage(rt);
  for (auto [name, key] : {std::pair{"KVTUTOR1", "SEQUENCE+PAGE"}, std::pair{"KVTUTOR2", "UPPER(COMMAND)"}}) {
    Value got = rt.call("KV_DBINDEX", {Value(dir), Value(name), Value(key), Value(false), Value(true), Value(true)});
    if (!got.isLogical() || !got.logical()) {
      rt.call("DBCLOSEAREA");
      return false;
    }
  }
  // KV_DBINDEX leaves only the index it opened; the tutor reads through both.
  rt.call("DBCLEARINDEX");
  rt.call("DBSETINDEX", {Value("KVTUTOR1")});
  rt.call("DBSETINDEX", {Value("KVTUTOR2")});
  rt.call("DBSETORDER", {Value(1)});
  tutor::go(rt, page);
  return true;
}

// A topic with no page of its own that a page's help text covers (TUTOR LOWER
// finds the UPPER() page): KVHELP holds the text once for each topic of the
// page, the page's own topic first.
std::string coveringTopic(host::Runtime& rt, const std::string& topic) {
  Value area = rt.call("SELECT");
  std::string found;
  if (findTopicHelp(rt, topic)) {
    auto memo = [&] {
      Value m = rt.eval("CMD_MEMO");
      return m.isChar() ? m.str() : std::string();
    };
    std::string text = memo();
    rt.call("DBSETORDER", {Value(0)});
    for (rt.call("DBGOTOP"); !rt.call("EOF").logical(); rt.call("DBSKIP")) {
      if (memo() != text) continue;
      found = upper(rtrim(tutor::text(rt, "COMMAND")));
      break;
    }
    rt.call("DBSETORDER", {Value(1)});
  }
  rt.call("DBSELECTAREA", {area});
  return found;
}

void findStartPage(host::Runtime& rt) {
  std::string topic = upper(alltrim(mvStr(rt, "_K_V_UCMD2")));
  if (topic.empty()) return;
  long here = tutor::recno(rt);
  rt.call("DBSETORDER", {Value(2)});
  rt.call("DBSEEK", {Value(topic)});
  bool missed = rt.call("EOF").logical();
  if (missed) {
    std::string covering = coveringTopic(rt, topic);
    if (!covering.empty()) {
      rt.call("DBSEEK", {Value(covering)});
      missed = rt.call("EOF").logical();
    }
  }
  rt.call("DBSETORDER", {Value(1)});
  if (missed) tutor::go(rt, here);
}

void drawLegend(host::Runtime& rt) {
  ui::useEntry(rt, 12);
  ui::hLine(rt, 19, 6, 74);
  std::string keep = setColour(rt, "N/W");
  clearRegion(rt, 20, 6, 21, 74);
  sayAt(rt, 20, 8, std::string(1, char(25)) + " = Next");
  sayAt(rt, 21, 8, std::string(1, char(24)) + " = Prev");
  sayAt(rt, 20, 23, "M = More");
  sayAt(rt, 21, 23, "B = Browse");
  sayAt(rt, 20, 39, "H = Help");
  sayAt(rt, 21, 39, "F = Find");
  sayAt(rt, 20, 54, "ENTER = Execute");
  sayAt(rt, 21, 54, "ESCape = Quit Tutor");
  setColour(rt, keep);
}

bool hasExampleBox(const std::string& kind) { return kind == "C" || kind == "F" || kind == "X"; }

void drawPage(host::Runtime& rt) {
  tutor::selectTutor(rt);
  rt.call("DBSETORDER", {Value(1)});
  rt.sets().set(host::SET_SCOREBOARD, Value(false));
  // The text window below only displays: Escape ends it as soon as it is drawn.
  keyboard(rt, "\x1b");
  std::string kind = tutor::text(rt, "CMD_FUNCT");
  // F1 on a page opens the help text of its topic.
  setMv(rt, "HELP_CODE", Value(rtrim(kind + tutor::text(rt, "COMMAND"))));
  ui::useEntry(rt, 12);
  ui::hLine(rt, 4, 6, 74);
  clearRegion(rt, 3, 6, 3, 74);
  std::string label = kind == "C" ? "Command  : " : kind == "F" ? "Function : " : "";
  sayAt(rt, 3, 7, label + tutor::text(rt, "COMMAND"));
  std::string page = tutor::text(rt, "PAGE");
  std::erase(page, ' ');
  sayAt(rt, 3, 60, "Page " + page);
  bool box = hasExampleBox(kind);
  ui::useEntry(rt, 13);
  clearRegion(rt, 5, 6, 18, 74);
  rt.call("MEMOEDIT", {rt.eval("MEMO"), Value(5), Value(6), Value(box ? 13 : 18), Value(74), Value(false)});
  if (!box) return;
  std::string exec = tutor::text(rt, "EXECUTE");
  for (int i = 0; i < 4; ++i) sayAt(rt, 15 + i, 6, size_t(i * 69) < exec.size() ? exec.substr(size_t(i * 69), 69) : "");
  ui::useEntry(rt, 12);
  ui::hLine(rt, 14, 6, 74);
  sayAt(rt, 14, 15, std::string(1, char(180)) + " Commands which will Execute at the Dot Prompt " + char(195));
}

// Leaving with ENTER or Escape: record 1 remembers the page.
void leave(host::Runtime& rt, bool escape, int area, const std::string& window, bool exact) {
  tutor::selectTutor(rt);
  long here = tutor::recno(rt);
  tutor::go(rt, 1);
  Value locked = rt.call("KV_RECLOCK", {Value(2), Value(false)});
  if (locked.isLogical() && locked.logical()) {
    tutor::put(rt, "USE_RCRD", Value::number(double(here), 6, 0));
    rt.call("DBCOMMIT");
    rt.call("DBUNLOCK");
  }
  tutor::go(rt, here);
  if (escape) rt.call("DBCLOSEAREA");
  rt.call("DBSELECTAREA", {Value(area)});
  ui::impl(rt, window);
  rt.sets().set(host::SET_EXACT, Value(exact));
}

}  // namespace

host::Value _kvtutor(host::Runtime& rt, host::Args&) {
  setMv(rt, "_K_V_DO", Value(true));
  rt.sets().set(host::SET_DEVICE, Value("SCREEN"));
  rt.sets().set(host::SET_CONSOLE, Value(true));
  rt.sets().set(host::SET_PRINTER, Value(false));
  bool exact = rt.sets().exact();
  int area = int(rt.call("SELECT").num());
  rt.sets().set(host::SET_EXACT, Value(false));
  if (mvNum(rt, "_K_V_BFILE") > 0) {
    rt.call("FCLOSE", {Value(int(mvNum(rt, "_K_V_BFILE")))});
    setMv(rt, "_K_V_BFILE", Value(0));
  }
  std::string dir = tutorDirectory();
  declarePublic(rt, "_T_HLOC") = Value(dir);
  callIf(rt, "__SETFORMAT");
  ui::ensureColours(rt);
  if (isOpen(rt)) {
    tutor::selectTutor(rt);
  } else if (!openTables(rt, dir)) {
    rt.call("DBSELECTAREA", {Value(area)});
    rt.sets().set(host::SET_EXACT, Value(exact));
    return Value();
  }
  findStartPage(rt);

  std::string window = ui::expl(rt, 2, 5, 22, 75, " The VEXOR Tutor ");
  drawLegend(rt);
  setMv(rt, "_K_V_BATCH", Value(false));
  callIf(rt, "SETTYPEAHEAD", {Value(256)});
  declarePrivate(rt, "CODE", Value(" "));
  declarePrivate(rt, "_T_INKEY", Value(0));
  declarePrivate(rt, "_T_CODE", Value(" "));
  declarePrivate(rt, "_T_EXECUTE", Value(""));
  declarePrivate(rt, "HELP_CODE", Value(" "));
  declarePrivate(rt, "PROC_NAME", Value("HELP_CODE"));

  for (;;) {
    drawPage(rt);
    rt.call("KV_DISPTM", {Value(0), Value(0), Value("_t_inkey"), Value("_t_code"), Value(false)});
    clearTypeahead(rt);
    int key = int(mvNum(rt, "_T_INKEY"));
    std::string choice = mvStr(rt, "_T_CODE");
    if (choice == "M") {
      Value m = rt.call("KV_MENU", {Value(10), Value(10), Value(22), Value(45), Value(" MORE OPTIONS "),
                                    Value("E = Edit Record Parameters"), Value("S = Edit Execution Sequence"),
                                    Value("A = Add New Record"), Value("V = View/Edit Memo"),
                                    Value("D = Delete Current Record"), Value("F = Find a Command/Function"),
                                    Value("L = Locate a Command/Function"), Value("C = Continue Locate"),
                                    Value("H = Help Memo"), Value("B = Browse Commands"), Value("X = Exit")});
      choice = m.isChar() ? m.str() : "X";
      setMv(rt, "_T_CODE", Value(choice));
      if (choice == "X") continue;
      key = 0;
    }
    tutor::selectTutor(rt);
    if (key == 13) {
      tutor::runExamples(rt);
      setMv(rt, "_K_V_TUTOR", Value(true));
      leave(rt, false, area, window, exact);
      return Value();
    }
    if (key == 27) {
      setMv(rt, "_K_V_TUTOR", Value(""));
      leave(rt, true, area, window, exact);
      return Value();
    }
    if (key == 24 || choice == "2") {
      rt.call("DBSKIP", {Value(1)});
      if (rt.call("EOF").logical()) rt.call("DBGOBOTTOM");
    } else if (key == 5 || choice == "8") {
      rt.call("DBSKIP", {Value(-1)});
    } else if (choice == "D") {
      tutor::deletePage(rt);
    } else if (choice == "B") {
      tutor::browsePages(rt);
    } else if (choice == "E" || choice == "A") {
      tutor::editPage(rt, choice == "A");
    } else if (choice == "S") {
      tutor::editExamples(rt);
    } else if (choice == "V") {
      tutor::editText(rt);
    } else if (choice == "H") {
      tutor::pageHelp(rt);
    } else if (choice == "F") {
      tutor::findTopic(rt);
    } else if (choice == "L" || choice == "C") {
      tutor::locateText(rt, choice == "C");
    }
  }
}

}  // namespace vexor
