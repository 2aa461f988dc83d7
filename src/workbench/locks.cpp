// Lock waits in half-second steps on the platform's clock, and the lock box with retry or abort.
#include "workbench/locks.h"

#include "host/core/settings.h"
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/dbops.h"

namespace vexor {

namespace {

bool tryLock(host::Runtime& rt, bool file) {
  host::Value v = rt.call(file ? "FLOCK" : "RLOCK");
  return v.isLogical() && v.logical();
}

// Half a second, or less when a key comes; the other session holding the
// lock needs real time to let go, whatever clock runs here.
void pause(host::Runtime& rt) {
  host::term::terminal(rt).keyboard().inkey(0.5);
  rt.clock().waitForOthers(0.5);
}

// The file lock pauses before each attempt, the record lock after it.
bool waitForLock(host::Runtime& rt, bool file, double wait) {
  double remaining = wait;
  while (wait == 0 || remaining > 0) {
    if (file) {
      pause(rt);
      remaining -= 0.5;
      if (tryLock(rt, true)) return true;
    } else {
      if (tryLock(rt, false)) return true;
      pause(rt);
      remaining -= 0.5;
    }
  }
  return false;
}

host::Value lockWithWait(host::Runtime& rt, host::Args& args, bool file) {
  double wait = argNum(args, 0, 0);
  if (wait < 0) wait = 0;
  bool box = argLog(args, 1, true);
  if (tryLock(rt, file)) return host::Value(true);
  for (;;) {
    if (waitForLock(rt, file, wait)) return host::Value(true);
    if (!box) return host::Value(false);
    std::string what = "File " + alltrim(wb::alias(rt)) + ".dbf";
    if (!file) {
      host::Value rec = rt.call("RECNO");
      what = "Record " + ui::strN(rec.isNum() ? long(rec.num()) : 0, 4) + " of " + what;
    }
    rt.call("_K_V_LKERR", {host::Value(what)});
    if (lastKey(rt) == 27) return host::Value(false);
  }
}

}  // namespace

host::Value kv_filock(host::Runtime& rt, host::Args& args) { return lockWithWait(rt, args, true); }

host::Value kv_reclock(host::Runtime& rt, host::Args& args) { return lockWithWait(rt, args, false); }

host::Value _k_v_lkerr(host::Runtime& rt, host::Args& args) {
  std::string text = argStr(args, 0);
  int row = cursorRow(rt) > 10 ? 2 : 12;
  ui::ensureColours(rt);
  std::string colour = currentColour(rt);
  std::string box = ui::explode(rt, row, 5, row + 4, 75, ui::entry(rt, 15), ui::entry(rt, 16), true);
  sayAt(rt, row + 1, 7, text);
  sayAt(rt, row + 2, 7, "has been locked by another user.");
  sayAt(rt, row + 3, 7, "Press any key to retry or ESCape to ABORT...");
  rt.sets().set(host::SET_ESCAPE, host::Value(true));
  waitKey(rt);
  ui::implode(rt, box);
  setColour(rt, colour);
  return host::Value();
}

void installLocks(host::Runtime& rt) {
  defineProc(rt, "KV_FILOCK", kv_filock);
  defineProc(rt, "KV_RECLOCK", kv_reclock);
  defineProc(rt, "_K_V_LKERR", _k_v_lkerr);
}

}  // namespace vexor
