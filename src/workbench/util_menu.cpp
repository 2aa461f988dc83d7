// KV_UTIL and _KVUTIL: the lettered menu, the checks for an open table and for protected data, then the item.
#include "workbench/util_menu.h"

#include <string>

#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/dbops.h"
#include "workbench/util_items.h"

namespace vexor {

using host::Value;

namespace {

const char* const kItems[] = {"A = CREATE Database",     "B = DISPLAY STRUCTURE", "C = MODIFY STRUCTURE",
                              "D = COPY STRUCTURE",      "E = APPEND Records",    "F = COPY Records",
                              "H = REPLACE Data",        "J = DELETE Records",    "K = RECALL Records",
                              "L = SORT Database",       "M = JOIN Database",     "N = COUNT Records",
                              "O = SUM Data Fields",     "P = AVERAGE Data Fields", "R = Disk DIRECTORY",
                              "S = ERASE a File",        "T = RENAME a File",     "U = COPY a File",
                              "V = IMPORT/EXPORT memos", "X = Exit"};

bool needsTable(char c) { return c >= 'B' && c <= 'P'; }
bool changesData(char c) { return c == 'C' || c == 'E' || c == 'H' || c == 'J' || c == 'K'; }

void mustOpenFirst(host::Runtime& rt) {
  std::string win = ui::expl(rt, 10, 5, 12, 75);
  sayAt(rt, 11, 7, "File must be open first.  PRESS ANY KEY...");
  waitKey(rt);
  ui::impl(rt, win);
}

bool protectedData(host::Runtime& rt) { return mvLog(rt, "_prtct") || mvLog(rt, "PRTCT_FLAG"); }

void ensureShared(host::Runtime& rt) {
  if (!rt.memvars().find("_cond")) declarePublic(rt, "_cond") = Value(std::string(200, ' '));
  if (!rt.memvars().find("PRTCT_FLAG")) {
    declarePublic(rt, "PRTCT_FLAG") = Value(false);
    setMv(rt, "_prtct", Value(false));
  }
}

}  // namespace

Value _k_v_prote(host::Runtime& rt, host::Args&) {
  std::string win = ui::expl(rt, 10, 10, 13, 70);
  sayAt(rt, 11, 13, "The data in this file cannot be modified.  PRESS ANY KEY");
  int key = mvLog(rt, "PRTCT_FLAG") ? 0 : waitKey(rt);
  setMv(rt, "_inkey", Value(key));
  ui::impl(rt, win);
  return Value();
}

Value _kvutil(host::Runtime& rt, host::Args&) {
  std::string screen = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  rt.call("__SETFORMAT");
  setMv(rt, "_code", Value("X"));
  ensureShared(rt);
  std::vector<Value> args = {Value(0), Value(48), Value(23), Value(78), Value(" UTILITIES ")};
  for (const char* item : kItems) args.emplace_back(item);
  Value pick = rt.call("KV_MENU", args);
  char c = pick.isChar() && !pick.str().empty() ? pick.str()[0] : 'X';
  if (c != 'X') {
    bool open = !wb::alias(rt).empty();
    if (needsTable(c) && !open) {
      mustOpenFirst(rt);
    } else {
      bool allowed = true;
      if (changesData(c) && protectedData(rt)) {
        declarePrivate(rt, "_inkey", Value(0));
        rt.call("_K_V_PROTE");
        allowed = int(mvNum(rt, "_inkey")) == kProtectionOverride;
      }
      if (allowed) util::runItem(rt, c);
    }
  }
  restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), screen);
  setMv(rt, "_code", Value("X"));
  return Value(std::string(1, c));
}

Value kv_util(host::Runtime& rt, host::Args& args) {
  std::string item = alltrim(argStr(args, 0));
  if (!item.empty()) keyboard(rt, item);
  rt.call("_KVUTIL");
  return Value(true);
}

void installUtilMenu(host::Runtime& rt) {
  defineProc(rt, "KV_UTIL", kv_util);
  defineProc(rt, "_KVUTIL", _kvutil);
  defineProc(rt, "_K_V_PROTE", _k_v_prote);
}

}  // namespace vexor
