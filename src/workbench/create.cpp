// KV_CREATE: an empty structure table NEW_STRU, the editor adding the first field at once, then CREATE ... FROM.
#include "workbench/create.h"

#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/dbops.h"
#include "workbench/structure_table.h"

namespace vexor {

using host::Value;

namespace {

std::string tableName(std::string name) {
  name = alltrim(name);
  if (name.size() > 4 && upper(name.substr(name.size() - 4)) == ".DBF") name.resize(name.size() - 4);
  return name;
}

// SET EXCLUSIVE as it was and NEW_STRU.DBF gone, however the command ends.
class CreateGuard {
 public:
  explicit CreateGuard(host::Runtime& rt) : rt_(rt), exclusive_(rt.sets().exclusive()) {
    rt.sets().set(host::SET_EXCLUSIVE, Value(true));
  }
  ~CreateGuard() {
    rt_.sets().set(host::SET_EXCLUSIVE, Value(exclusive_));
    if (!armed_) return;
    try {
      rt_.call("FERASE", {Value("NEW_STRU.DBF")});
    } catch (...) {
      // Leaving during an error: the work file stays behind, nothing else is lost.
    }
  }
  void arm() { armed_ = true; }
  CreateGuard(const CreateGuard&) = delete;
  CreateGuard& operator=(const CreateGuard&) = delete;

 private:
  host::Runtime& rt_;
  bool exclusive_;
  bool armed_ = false;
};

}  // namespace

Value kv_create(host::Runtime& rt, host::Args& args) {
  std::string name = tableName(argStr(args, 0));
  if (name.empty()) return Value(false);
  ui::ensureColours(rt);
  ui::ScreenState keep(rt);
  CreateGuard guard(rt);
  Value ok = rt.call("KV_TSTFILE", {Value(name + ".dbf"), Value(false), Value(true)});
  if (!ok.isLogical() || !ok.logical()) return Value(false);

  rt.call("DBSELECTAREA", {Value(0)});
  std::string screen = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  guard.arm();
  wb::createStructureTable(rt, "new_stru");
  declarePrivate(rt, "_abort", Value(false));
  declarePrivate(rt, "_typechg", Value(false));
  declarePrivate(rt, "_newfile", Value(upper(name)));
  stuffKey(rt, 'A');
  rt.call("_KVFCSTR");
  if (!mvLog(rt, "_abort")) {
    rt.call("DBSELECTAREA", {Value(0)});
    rt.call("__DBCREATE", {Value(name), Value("new_stru"), Value(), Value(false), Value()});
    rt.call("DBCLOSEAREA");
    rt.call("DBSELECTAREA", {Value(0)});
    wb::useTable(rt, name, wb::Mode::Plain);
  }
  restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), screen);
  return Value(true);
}

void installCreate(host::Runtime& rt) { defineProc(rt, "KV_CREATE", kv_create); }

}  // namespace vexor
