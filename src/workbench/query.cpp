// KV_QUERY: the menu of the query builder, the condition window, counting and viewing the matches.
#include "workbench/query.h"

#include "host/core/memvar.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "ui/paint.h"

namespace vexor {

using host::Value;

namespace {

constexpr int kEsc = 27;

std::string descriptionVar(host::Runtime& rt) { return mvStr(rt, "_pmemvar", "_queryname"); }

void selectTable(host::Runtime& rt) { rt.call("DBSELECTAREA", {mv(rt, "_oldarea")}); }

// The filter the menu leaves on the table while it is shown.
void applyFilter(host::Runtime& rt) {
  std::string q = alltrim(mvStr(rt, "_query"));
  if (mvLog(rt, "_setfilt") && !q.empty() && rt.call("TYPE", {Value(q)}).str() == "L") {
    rt.call("DBSETFILTER", {rt.eval("{||" + q + "}"), Value(q)});
  } else {
    rt.call("DBCLEARFILTER");
  }
}

const char* const kMenu[] = {
    " U = Use a QUERY Selection from the Directory   ", " B = Build a New QUERY Selection                ",
    " S = Save QUERY Selection to the Directory      ", " R = Remove QUERY from the Directory            ",
    " N = NO QUERY Filter (Use all records)          ", " C = Count # Records that Match QUERY Selection ",
    " V = View Records that Match QUERY Selection    ", " X = Exit and use selected QUERY                ",
};

char menuChoice(host::Runtime& rt) {
  ui::useEntry(rt, 8, ui::entry(rt, 9));
  for (int i = 0; i < 8; ++i) rt.call("__ATPROMPT", {Value(3 + i), Value(15), Value(kMenu[i])});
  sayAt(rt, 11, 16, "ESCape will Abort");
  Value n = rt.call("__MENUTO", {Value(), Value("_kvqmenu")});
  int chosen = n.isNum() ? int(n.num()) : 0;
  return chosen >= 1 && chosen <= 8 ? "UBSRNCVX"[chosen - 1] : char(kEsc);
}

// The query directory is closed when the builder leaves.
void closeDirectory(host::Runtime& rt) {
  Value area = rt.call("SELECT", {Value("KVQUERY")});
  if (area.isNum() && area.num() > 0) {
    rt.call("DBSELECTAREA", {area});
    rt.call("DBCLOSEAREA");
  }
}

// No condition, or one this table cannot evaluate: nothing to count or view.
bool noCondition(host::Runtime& rt) {
  std::string q = alltrim(mvStr(rt, "_query"));
  if (q.empty()) {
    queryMessage(rt, 10, 10, 12, 70, {{11, "You must first USE or BUILD a Query Selection"}}, 3);
    return true;
  }
  host::Args test({Value(q)});
  return !kv_tstcond(rt, test).logical();
}

}  // namespace

void queryMessage(host::Runtime& rt, int top, int left, int bottom, int right,
                  const std::vector<std::pair<int, std::string>>& rows, double seconds, bool bell) {
  std::string h = ui::expl(rt, top, left, bottom, right);
  if (bell) qqout(rt, "\x07");
  for (const auto& [row, text] : rows) sayAt(rt, row, left + 2, text);
  rt.call("INKEY", {Value(seconds)});
  ui::impl(rt, h);
}

Value _kvsaycon(host::Runtime& rt, host::Args&) {
  std::string old = currentColour(rt);
  ui::useEntry(rt, 12);
  sayAt(rt, 15, 38, mvStr(rt, descriptionVar(rt)));
  ui::useEntry(rt, 13);
  clearRegion(rt, 16, 6, 20, 74);
  std::string q = mvStr(rt, "_query");
  for (int i = 0; i < 5 && size_t(i) * 65 < q.size(); ++i) sayAt(rt, 16 + i, 7, q.substr(size_t(i) * 65, 65));
  setColour(rt, old);
  return Value(true);
}

Value _kvqctl(host::Runtime& rt, host::Args&) {
  double counted = mvNum(rt, "_kounthold");
  sayAt(rt, 6, 32, rt.call("STR", {rt.call("RECNO"), Value(8)}).str() + " records counted");
  sayAt(rt, 7, 32, rt.call("STR", {Value(counted), Value(8)}).str() + " matches found  ");
  Value hit = rt.call("EVAL", {mv(rt, "_kvqblock")});
  bool yes = hit.isLogical() && hit.logical();
  if (yes) setMv(rt, "_kounthold", Value(counted + 1));
  return Value(yes);
}

void countMatches(host::Runtime& rt) {
  if (noCondition(rt)) return;
  std::string q = alltrim(mvStr(rt, "_query"));
  Value order = rt.call("INDEXORD");
  rt.call("DBSETORDER", {Value(0)});
  rt.call("DBGOTOP");
  std::string h = ui::expl(rt, 5, 20, 9, 70, " Count matches for Query ");
  sayAt(rt, 6, 22, "Counting  ");
  declarePrivate(rt, "_kounthold", Value(0));
  declarePrivate(rt, "_kvqblock", rt.eval("{||" + q + "}"));
  rt.call("DBEVAL", {rt.eval("{|| _KVQCTL()}")});
  sayAt(rt, 7, 32, rt.call("STR", {mv(rt, "_kounthold"), Value(8)}).str() + " matches found  ");
  sayAt(rt, 8, 22, "Press a key");
  waitKey(rt);
  rt.call("DBSETORDER", {order});
  ui::impl(rt, h);
}

void viewMatches(host::Runtime& rt) {
  if (noCondition(rt)) return;
  std::string q = alltrim(mvStr(rt, "_query"));
  Value order = rt.call("INDEXORD");
  rt.call("DBSETORDER", {Value(0)});
  std::string screen = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  rt.call("DBSETFILTER", {rt.eval("{||" + q + "}"), Value(q)});
  rt.call("DBGOTOP");
  kvDo(rt, "_KVBROW()");
  restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), screen);
  rt.call("DBSETORDER", {order});
}

Value kv_query(host::Runtime& rt, host::Args& a) {
  if (!rt.call("USED").logical()) return Value("");
  Value f2 = rt.call("SETKEY", {Value(-1), Value()});
  ui::ensureColours(rt);
  ui::ScreenState state(rt);
  std::string screen = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  std::string query = a[0].isChar() ? alltrim(a[0].str()) : rt.call("DBFILTER").str();
  declarePrivate(rt, "_query", Value(query));
  std::string var = a[1].isChar() && !alltrim(a[1].str()).empty() ? alltrim(a[1].str()) : "_queryname";
  declarePrivate(rt, "_pmemvar", Value(var));
  if (!mv(rt, var).isChar()) declarePrivate(rt, var, Value(""));
  declarePrivate(rt, "_setfilt", Value(argLog(a, 2, false)));
  declarePrivate(rt, "_save", Value(false));
  declarePrivate(rt, "_oldquery", Value(query));
  declarePrivate(rt, "_oldarea", rt.call("SELECT"));
  declarePrivate(rt, "_oldrec", rt.call("RECNO"));
  declarePrivate(rt, "_dbfalias", rt.call("ALIAS"));
  declarePrivate(rt, "_kvqmenu", Value(1));
  Value vexorDir = rt.call("GETENV", {Value("VEXOR")});
  setShared(rt, "_K_V_PLOC", Value(alltrim(vexorDir.isChar() ? vexorDir.str() : std::string())));

  std::string menuWin = ui::expl(rt, 1, 5, 13, 75, " QUERY Selection Menu ");
  std::string condWin = ui::expl(rt, 15, 5, 21, 75, " CURRENT QUERY Selection:                                 ");
  char choice = 0;
  for (;;) {
    selectTable(rt);
    _kvsaycon(rt, a);
    applyFilter(rt);
    choice = menuChoice(rt);
    if (choice == 'X' || choice == kEsc) break;
    switch (choice) {
      case 'B': buildQuery(rt); break;
      case 'S': saveQuery(rt); break;
      case 'U': useOrRemoveQuery(rt, false); break;
      case 'R': useOrRemoveQuery(rt, true); break;
      case 'N':
        setMv(rt, "_query", Value(""));
        setMv(rt, var, Value(""));
        break;
      case 'C': countMatches(rt); break;
      case 'V': viewMatches(rt); break;
    }
  }
  ui::impl(rt, condWin);
  ui::impl(rt, menuWin);
  restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), screen);
  closeDirectory(rt);
  selectTable(rt);
  rt.call("DBGOTO", {mv(rt, "_oldrec")});
  rt.call("SETKEY", {Value(-1), f2});
  return Value(choice == 'X' ? mvStr(rt, "_query") : std::string());
}

Value kv_tstcond(host::Runtime& rt, host::Args& a) {
  std::string cond = alltrim(argStr(a, 0));
  if (cond.empty()) {
    rt.call("DBCLEARFILTER");
    return Value(true);
  }
  if (rt.call("TYPE", {Value(cond)}).str() == "L") return Value(true);
  queryMessage(rt, 5, 10, 7, 70, {{6, "Invalid condition expression.  Press any key..."}});
  return Value(false);
}

Value _kvlike(host::Runtime& rt, host::Args& a) {
  std::string text = argStr(a, 0), value = argStr(a, 1);
  std::string head = upper(text.substr(0, std::min(text.size(), value.size())));
  return Value(rt.call("SOUNDEX", {Value(head)}).str() == rt.call("SOUNDEX", {Value(upper(value))}).str());
}

void installQuery(host::Runtime& rt) {
  defineProc(rt, "KV_QUERY", kv_query);
  defineProc(rt, "KV_TSTCOND", kv_tstcond);
  defineProc(rt, "_KVLIKE", _kvlike);
  defineProc(rt, "_KVOPSGET", _kvopsget);
  defineProc(rt, "_KVSAYCON", _kvsaycon);
  defineProc(rt, "_KVQCTL", _kvqctl);
  defineProc(rt, "_KVCURRGET", _kvcurrget);
}

}  // namespace vexor
