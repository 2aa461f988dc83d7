// VEXOR: the supervising loop and the restart loop.
#include "lifecycle/entry.h"

#include <array>
#include <string>

#include "dos/path.h"
#include "host/core/memvar.h"
#include "lifecycle/exit.h"
#include "lifecycle/recovery.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"

namespace vexor {

namespace {

// Program supervision also takes a source file: there are no object modules here.
bool programExists(host::Runtime& rt, const std::string& name) {
  for (const char* ext : {".OBJ", ".PRG"})
    if (dos::resolve(name + ext).exists) return true;
  return false;
}

void supervise(host::Runtime& rt, const std::string& pc, std::array<host::Value, 10>& params) {
  rt.call("KV_INIT", {host::Value(true), host::Value(true)});
  for (;;) {
    setMv(rt, "_K_V_ED_CM", host::Value(false));
    setMv(rt, "_K_V_ERROR", host::Value(false));
    setMv(rt, "_K_V_DO", host::Value(true));
    try {
      std::vector<host::Value*> refs;
      for (auto& p : params) refs.push_back(&p);
      host::Args a(std::vector<host::Value>(params.begin(), params.end()), refs);
      rt.call(pc, a);
    } catch (const host::BreakSignal&) {
    }
    if (!mvLog(rt, "_K_V_MAIN")) {
      setCursorOn(rt, true);
      setPos(rt, 24, 0);
      return;
    }
    restartAfterError(rt, false);
    setMv(rt, "_K_V_XPROC", host::Value(""));
    setMv(rt, "_K_V_STEP2", host::Value(false));
    clearTypeahead(rt);
  }
}

void restartLoop(host::Runtime& rt, std::string cmd) {
  bool init = true;
  for (;;) {
    host::Value* marker = rt.memvars().find("_K_V_VEXOR");
    bool again = marker && marker->isLogical();
    if (again) discardSession(rt);
    // VEXOR's own variables, for _KVINIT to read (a previous pass may have released them).
    setMv(rt, "_K_V_INIT", host::Value(init));
    setMv(rt, "_K_V_CMD", host::Value(cmd));
    rt.call("KV_INIT", {host::Value(again ? false : init), host::Value(false)});
    setMv(rt, "_K_V_CLEAR", host::Value(false));
    host::Value batch = mv(rt, "_K_V_BATCH");
    host::Value bfile = mv(rt, "_K_V_BFILE");
    host::Value more = kvDoCall(rt, "_K_V_DOT", {batch, bfile});
    if (!(more.isLogical() && more.logical())) return;
    cmd.clear();
    init = false;
  }
}

}  // namespace

host::Value vexor_(host::Runtime& rt, host::Args& args) {
  // However the program ends, the screen files of the run go with it.
  struct OrderlyExit {
    host::Runtime& rt;
    ~OrderlyExit() { removeExitFiles(rt); }
  } orderly{rt};
  // The platform calls ERRORSYS at program start: the error block goes in first.
  callIf(rt, "ERRORSYS");
  std::string pc = argStr(args, 0);
  std::array<host::Value, 10> params;
  for (size_t i = 0; i < params.size(); ++i) params[i] = host::Value(argStr(args, i + 1));
  setMv(rt, "_K_V_INIT", host::Value(true));
  setMv(rt, "_K_V_CMD", host::Value(pc));
  if (!pc.empty() && programExists(rt, pc))
    supervise(rt, pc, params);
  else
    restartLoop(rt, pc);
  return host::Value();
}

void installEntry(host::Runtime& rt) { defineProc(rt, "VEXOR", vexor_); }

}  // namespace vexor
