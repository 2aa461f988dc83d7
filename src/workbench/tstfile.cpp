// KV_TSTFILE: the overwrite question for an existing file and the notice for a missing one.
#include "workbench/tstfile.h"

#include "dos/path.h"
#include "host/core/settings.h"
#include "host/rdd/workareas.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/dbops.h"

namespace vexor {

namespace {

// The box under the screen with a notice, until a key.
void notice(host::Runtime& rt, const std::string& text) {
  ui::ensureColours(rt);
  std::string box = ui::explode(rt, 21, 5, 23, 75, ui::entry(rt, 15), ui::entry(rt, 16), true);
  sayAt(rt, 22, 7, text);
  waitKey(rt);
  ui::implode(rt, box);
}

}  // namespace

bool refuseTableInUse(host::Runtime& rt, const std::string& name) {
  if (!rt.ext<host::rdd::WorkAreas>().areaHolding(name)) return false;
  ui::ScreenState keep(rt);
  notice(rt, "File " + name + " is in use.  PRESS ANY KEY");
  return true;
}

host::Value kv_tstfile(host::Runtime& rt, host::Args& args) {
  std::string name = alltrim(argStr(args, 0));
  bool mustExist = argLog(args, 1, false);
  bool ask = argLog(args, 2, false);
  rt.sets().set(host::SET_DEVICE, host::Value("SCREEN"));
  if (name.empty()) return host::Value(false);
  // A table open in a work area cannot be written over; asking would only lead to the create error.
  if (ask && !mustExist && refuseTableInUse(rt, name)) return host::Value(false);
  ui::ScreenState keep(rt);
  bool exists = wb::fileExists(rt, name);
  bool result = true;
  if (exists && !mustExist && ask) {
    ui::ensureColours(rt);
    std::string box = ui::explode(rt, 21, 5, 23, 75, ui::entry(rt, 15), ui::entry(rt, 16), true);
    sayAt(rt, 22, 7, "File " + dos::spelledAsFound(rt, name) + " already exists.  OVERWRITE? (Y/N) ");
    declarePrivate(rt, "_k_v_ovwr", host::Value(false));
    host::Value v = rt.call("KV_GETVAR", {host::Value("_k_v_ovwr")});
    result = v.isLogical() && v.logical();
    ui::implode(rt, box);
  } else if (!exists && mustExist) {
    if (ask) notice(rt, "File " + name + " does not exist.  PRESS ANY KEY");
    result = false;
  }
  return host::Value(result);
}

void installTstFile(host::Runtime& rt) { defineProc(rt, "KV_TSTFILE", kv_tstfile); }

}  // namespace vexor
