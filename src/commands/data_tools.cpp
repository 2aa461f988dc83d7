// The data family's doors to interactive tools: the INKEY tester, COLOR, CHR, UTILITY and INSERT.
#include "commands/data.h"
#include "commands/navigation.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/dispatch_forms.h"
#include "prompt/windows.h"
#include "ui/paint.h"

namespace vexor {

namespace {

// The picked colour or character under the prompt line.
void printResult(host::Runtime& rt, const host::Value& result) {
  setMv(rt, "_K_V_DUMMY", result);
  setPos(rt, 24, 0);
  qqout(rt, "");
  rt.call("QOUT", {result});
}

}  // namespace

void inkeyTester(host::Runtime& rt) {
  std::string win = expl(rt, 10, 25, 16, 55);
  sayAt(rt, 14, 28, "Press any key for ");
  sayAt(rt, 15, 28, "Values, ESCape to exit");
  for (;;) {
    int key = waitKey(rt);
    sayAt(rt, 11, 28, "INKEY() Value   : " + ui::strN(key, 4));
    sayAt(rt, 12, 28, "LASTKEY() Value : " + ui::strN(lastKey(rt), 4));
    if (lastKey(rt) == 27) break;
  }
  rt.call("INKEY", {host::Value(1)});
  impl(rt, win);
}

void colorCommand(host::Runtime& rt) {
  if (startsWith(alltrim(mvStr(rt, "_K_V_UCMD2")), "SETU")) {
    systemCall(rt, "_KVCLR", {});
    return;
  }
  printResult(rt, systemCall(rt, "KV_CLRSEL", {}));
}

void chrCommand(host::Runtime& rt) { printResult(rt, systemCall(rt, "KV_CHRSEL", {})); }

void utilityCommand(host::Runtime& rt) {
  std::string image = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  setMv(rt, "_K_V_SCRN", host::Value(image));
  std::string rest = alltrim(mvStr(rt, "_K_V_CMD2"));
  if (!rest.empty()) keyboard(rt, rest.substr(0, 1));
  systemCall(rt, "KV_UTIL", {});
  rt.call("SETCURSOR", {host::Value(1)});
  restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), image);
}

void insertCommand(host::Runtime& rt) {
  if (!tableOpen(rt)) {
    setSyner(rt, true);
    return;
  }
  host::Value n = rt.call("VAL", {host::Value(alltrim(mvStr(rt, "_K_V_CMD2")))});
  systemCall(rt, "KV_INSERT", {n});
}

}  // namespace vexor
