// BATCH with its five parameters and IF ... GOLINE inside a running batch file.
#include "commands/navigation.h"
#include "commands/scope.h"
#include "host/core/memvar.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/dispatch_forms.h"
#include "prompt/syntax.h"

namespace vexor {

void batchStart(host::Runtime& rt) {
  static const char* const kParams[] = {"_K_V_VB1", "_K_V_VB2", "_K_V_VB3", "_K_V_VB4", "_K_V_VB5"};
  for (const char* p : kParams) setMv(rt, p, host::Value(""));
  if (!syntx(rt, false, {"_K_V_V1", "_K_V_VB1", "_K_V_VB2", "_K_V_VB3", "_K_V_VB4", "_K_V_VB5"})) return;
  std::string base = alltrim(clause(rt, "_K_V_V1"));
  if (absent(base)) {
    setSyner(rt, true);
    return;
  }
  std::string name = base + ".kvb";
  std::string path = inCurrentDirectory(rt, name) ? name : mvStr(rt, "_K_V_ENVIR") + name;
  host::Value handle = rt.call("FOPEN", {host::Value(path), host::Value(0)});
  double h = handle.isNum() ? handle.num() : -1;
  setMv(rt, "_K_V_BFILE", host::Value(h));
  setMv(rt, "_K_V_BATCH", host::Value(h > 0));
  if (h <= 0) qout(rt, "Batch File: " + name + " not found.");
}

void ifGoline(host::Runtime& rt) {
  if (!syntx(rt, false, {"_K_V_EC1", "GOLI", "_K_V_EC2"})) return;
  // A jump needs a label; the clause marker is none.
  if (!given(rt, "_K_V_EC2")) {
    setSyner(rt, true);
    return;
  }
  host::Value cond = userEval(rt, clause(rt, "_K_V_EC1"));
  if (cond.isLogical() && cond.logical())
    setMv(rt, "_K_V_LABEL", host::Value(":" + alltrim(clause(rt, "_K_V_EC2"))));
}

}  // namespace vexor
