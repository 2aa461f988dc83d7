// The forms over memory variables: CLEAR and its restart, DECLARE, PRIVATE and PUBLIC, RELEASE.
#include "host/core/memvar.h"
#include "host/lib/memfile.h"
#include "lifecycle/recovery.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/dispatch_forms.h"
#include "prompt/history.h"
#include "prompt/syntax.h"

namespace vexor {

namespace {

const char* const kNames[] = {"_K_V_V1", "_K_V_V2", "_K_V_V3", "_K_V_V4", "_K_V_V5",
                              "_K_V_V6", "_K_V_V7", "_K_V_V8", "_K_V_V9", "_K_V_V0"};

bool nameList(host::Runtime& rt) {
  return syntx(rt, false,
               {"_K_V_V1", ",", "_K_V_V2", ",", "_K_V_V3", ",", "_K_V_V4", ",", "_K_V_V5", ",", "_K_V_V6", ",",
                "_K_V_V7", ",", "_K_V_V8", ",", "_K_V_V9", ",", "_K_V_V0"});
}

[[noreturn]] void breakWith(host::Runtime& rt, bool ret) {
  setMv(rt, "_K_V_RET", host::Value(ret));
  setMv(rt, "_K_V_MAIN", host::Value(true));
  throw host::BreakSignal{};
}

}  // namespace

void restartSystem(host::Runtime& rt) {
  discardSession(rt);
  breakWith(rt, true);
}

void clearForm(host::Runtime& rt) {
  std::string u = mvStr(rt, "_K_V_UCMD2");
  auto has = [&](const char* w) { return u.find(w) != std::string::npos; };
  if (has("ALL")) {
    restartSystem(rt);
  } else if (has("SCRE")) {
    clearScreen(rt);
  } else if (has("GETS")) {
    clearGets(rt);
  } else if (has("MEMO")) {
    // The system's own variables go too: the prompt leaves and the restart
    // loop creates them again (tables stay open, as the user asked only for memory).
    rt.memvars().clear();
    breakWith(rt, true);
  } else if (has("TYPE")) {
    clearTypeahead(rt);
  } else {
    clearScreen(rt);
    clearGets(rt);
  }
}

void declareForm(host::Runtime& rt) {
  std::string cmd2 = mvStr(rt, "_K_V_CMD2");
  for (char& c : cmd2)
    if (c == '[' || c == ']') c = ',';
  setMv(rt, "_K_V_CMD2", host::Value(cmd2));
  if (!syntx(rt, false, {"_K_V_EC1", ",", "_K_V_EC2", ","})) return;
  std::string size = clause(rt, "_K_V_EC2");
  if (absent(size)) {
    setSyner(rt, true);
    return;
  }
  host::Value array = rt.call("ARRAY", {userEval(rt, size)});
  declarePrivate(rt, alltrim(clause(rt, "_K_V_EC1")), array);
}

void privateForm(host::Runtime& rt) {
  if (!nameList(rt)) return;
  for (const char* n : kNames) {
    std::string name = clause(rt, n);
    if (!absent(name)) rt.memvars().declarePrivate(alltrim(name));
  }
}

void releaseForm(host::Runtime& rt) {
  std::string u = mvStr(rt, "_K_V_UCMD2");
  if (!startsWith(u, "ALL")) {
    if (!nameList(rt)) return;
    for (const char* n : kNames) {
      std::string name = clause(rt, n);
      if (!absent(name)) rt.memvars().release(alltrim(name));
    }
    return;
  }
  if (u.find(" LIKE") != std::string::npos) {
    if (syntx(rt, false, {"ALL ", "LIKE ", "_K_V_EM"})) rt.memvars().releaseAll(upper(alltrim(clause(rt, "_K_V_EM"))), true);
  } else if (u.find(" EXCE") != std::string::npos) {
    if (!syntx(rt, false, {"ALL ", "EXCE", "_K_V_EM"})) return;
    std::string skeleton = upper(alltrim(clause(rt, "_K_V_EM")));
    host::lib::saveMemory(rt, "VEXOR", "_K_V*", true);
    rt.memvars().releaseAll(skeleton, false);
    declarePrivate(rt, "_K_V_ARRAY", newRing());
    host::lib::restoreMemory(rt, "VEXOR", true);
  } else if (syntx(rt, false, {"ALL"})) {
    rt.memvars().releaseAll("_K_V*", false);
  }
}

}  // namespace vexor
