// The browser's Search menu: go to, locate and continue, find with the soft-seek offer, set filter, pan to a field.
#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "ui/paint.h"
#include "workbench/browse.h"
#include "workbench/fieldentry.h"
#include "workbench/records.h"

namespace vexor::browse {

namespace {

using host::Value;

constexpr const char* kEscapeProbe = " .OR. KV_ESCAPE(23,1,.f.)";

void goToNumber(Browser& b) {
  host::Runtime& rt = b.rt;
  std::string box = ui::expl(rt, 17, 15, 19, 65);
  sayAt(rt, 18, 17, "Record number to GO TO ");
  Value n = wb::askValue(rt, 18, 40, "_K_V_GOTO", Value::number(double(wb::recno(rt)), 7, 0), "");
  ui::impl(rt, box);
  long rec = n.isNum() ? long(n.num()) : 0;
  if (lastKey(rt) != 27 && rec >= 1 && rec <= wb::lastRec(rt)) wb::goTo(rt, rec);
}

// The condition entry of the utilities edits the browser's _cond; its text, trimmed.
std::string condition(Browser& b) {
  b.publish();
  kvDo(b.rt, "_K_V_FCCON");
  b.adopt();
  return alltrim(b.cond);
}

void locate(Browser& b) {
  host::Runtime& rt = b.rt;
  std::string box = ui::expl(rt, 2, 1, 5, 78);
  sayAt(rt, 3, 7, "** LOCATE A RECORD **");
  std::string cond = condition(b);
  ui::impl(rt, box);
  if (cond.empty()) return;
  host::BlockRef block = rt.compileBlock("{|| (" + cond + ")" + kEscapeProbe + "}");
  rt.call("__DBLOCATE", {Value(block)});
}

void find(Browser& b) {
  host::Runtime& rt = b.rt;
  std::string key = rt.call("INDEXKEY", {Value(0)}).str();
  if (alltrim(key).empty()) {
    std::string box = ui::expl(rt, 15, 5, 22, 75);
    sayAt(rt, 16, 7, "You cannot FIND a record in a database that is not using an");
    sayAt(rt, 17, 7, "INDEX file.   Try LOCATE instead.   PRESS ANY KEY");
    waitKey(rt);
    ui::impl(rt, box);
    return;
  }
  std::string box = ui::expl(rt, 15, 5, 22, 75);
  sayAt(rt, 16, 7, "FIND a record by entering the data in the KEY field(s) to find.");
  sayAt(rt, 17, 7, "Index KEY is: " + key);
  sayAt(rt, 19, 7, "Find ");
  Value text = wb::askValue(rt, 19, 12, "_K_V_FIND", Value(std::string(30, ' ')), "");
  if (lastKey(rt) == 27) {
    ui::impl(rt, box);
    return;
  }
  std::string wanted = rtrim(text.isChar() ? text.str() : std::string());
  rt.call("DBSEEK", {Value(wanted)});
  if (wb::atEof(rt)) {
    sayAt(rt, 21, 7, "Not found. ");
    if (!rt.sets().softseek()) {
      sayAt(rt, 21, 19, "Try a Soft Seek?");
      Value soft = wb::askValue(rt, 21, 36, "_K_V_SOFT", Value(true), "Y");
      if (soft.isLogical() && soft.logical() && lastKey(rt) != 27) {
        rt.sets().set(host::SET_SOFTSEEK, Value(true));
        rt.call("DBSEEK", {Value(wanted)});
        rt.sets().set(host::SET_SOFTSEEK, Value(false));
      }
    }
  }
  ui::impl(rt, box);
}

void setFilter(Browser& b) {
  host::Runtime& rt = b.rt;
  std::string cond = condition(b);
  if (cond.empty() || upper(cond) == ".T.") {
    rt.call("DBCLEARFILTER");
  } else {
    // The filter keeps the Escape probe, so Esc in the browser can clear it again.
    std::string text = "(" + cond + ")" + kEscapeProbe;
    rt.call("DBSETFILTER", {Value(rt.compileBlock("{|| " + text + "}")), Value(text)});
  }
  wb::goTop(rt);
}

void notFound(host::Runtime& rt, long back) {
  std::string box = ui::expl(rt, 16, 5, 18, 75);
  sayAt(rt, 17, 10, "RECORD NOT FOUND.   PRESS ANY KEY");
  waitKey(rt);
  ui::impl(rt, box);
  wb::goTo(rt, back);
}

}  // namespace

void searchMenu(Browser& b) {
  host::Runtime& rt = b.rt;
  long back = wb::recno(rt);
  Value c = rt.call("KV_MENU", {Value(15), Value(23), Value(23), Value(60), Value(" SEARCH OPTIONS "),
                                Value("G = Go To Record Number "), Value("L = Locate Record"),
                                Value("C = Continue Locate"), Value("F = Find Record"),
                                Value("S = Set Filter Condition"), Value("P = Pan to Field Name"), Value("X = Exit")});
  std::string choice = c.isChar() ? c.str() : "X";
  if (choice == "G") goToNumber(b);
  else if (choice == "L") locate(b);
  else if (choice == "C") rt.call("__DBCONTINUE");
  else if (choice == "F") find(b);
  else if (choice == "S") setFilter(b);
  else if (choice == "P") {
    b.publish();
    rt.call("_KVTAGFLD", {Value(true)});
    b.adopt();
  } else return;
  if (wb::atEof(rt)) notFound(rt, back);
  b.paint = true;
}

}  // namespace vexor::browse
