// KV_MODSTRU: the old data copied to BAK_DATA, the structure edited in NEW_STRU, the new table built beside the old and swapped in.
#include "workbench/modstru.h"

#include "host/core/error.h"
#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/dbops.h"
#include "workbench/modstru_rebuild.h"

namespace vexor {

using host::Value;

namespace {

void notice(host::Runtime& rt, int bottom, const char* line1, const char* line2) {
  std::string win = ui::expl(rt, 10, 10, bottom, 70);
  sayAt(rt, 11, line2 ? 12 : 15, line1);
  if (line2) sayAt(rt, 12, 12, line2);
  waitKey(rt);
  ui::impl(rt, win);
}

// The structure edited in NEW_STRU; false when the user left without saving.
bool editStructure(host::Runtime& rt) {
  rt.clock().sleep(1);
  sayAt(rt, 15, 12, "Using file NEW_STRU.dbf");
  wb::useTable(rt, "new_stru", wb::Mode::Exclusive);
  rt.clock().sleep(1);
  setMv(rt, "_abort", Value(true));
  std::string screen = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  setMv(rt, "_typechg", Value(false));
  rt.call("_KVFCSTR");
  restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), screen);
  return !mvLog(rt, "_abort", true);
}

// Steps 1 to 3 of the command; true on error or abort.
bool modify(host::Runtime& rt, const wb::TableFiles& files, bool& backupOnly) {
  sayAt(rt, 12, 12, "Copying old structure to file NEW_STRU.dbf");
  rt.call("KV_COPYSTR");
  rt.clock().sleep(1);
  sayAt(rt, 13, 12, "Copying data file " + files.alias + " to BAK_DATA.DBF");
  if (!wb::backUp(rt, files)) return true;
  if (!editStructure(rt)) {
    wb::reopen(rt, files);
    return true;
  }
  rt.call("DBCLOSEAREA");
  ui::useEntry(rt, 13);
  sayAt(rt, 16, 12, "Creating " + alltrim(files.alias) + " from NEW_STRU");
  bool built = wb::rebuild(rt, files, mvLog(rt, "_typechg"), backupOnly);
  wb::reopen(rt, files);
  rt.call("DBGOTOP");
  return !built;
}

void backupQuestion(host::Runtime& rt) {
  ui::useEntry(rt, 13);
  sayAt(rt, 20, 12, "Delete BAK_DATA.DBF/.DBT backup files? ");
  declarePrivate(rt, "_k_v_bak", Value(false));
  Value v = rt.call("KV_GETVAR", {Value("_k_v_bak")});
  if (v.isLogical() && v.logical() && lastKey(rt) != 27) {
    rt.call("FERASE", {Value("BAK_DATA.DBF")});
    rt.call("FERASE", {Value("BAK_DATA.DBT")});
  }
}

}  // namespace

Value kv_modstru(host::Runtime& rt, host::Args&) {
  ui::ensureColours(rt);
  ui::ScreenState keep(rt);
  if (!wb::used(rt)) {
    notice(rt, 12, "No data file selected.  Press any key...", nullptr);
    return Value(true);
  }
  if (!rt.sets().exclusive()) {
    notice(rt, 13, "Exclusive USE required to modify a database structure.", "Press any key...");
    return Value(true);
  }
  wb::TableFiles files = wb::tableFiles(rt);
  declarePrivate(rt, "_newfile", Value(files.alias));
  declarePrivate(rt, "_abort", Value(true));
  declarePrivate(rt, "_typechg", Value(false));
  std::string win = ui::expl(rt, 10, 10, 21, 70, " Modify Database Structure ");
  bool error = true, backupOnly = false;
  try {
    error = modify(rt, files, backupOnly);
  } catch (const host::BreakSignal&) {
    // The error was reported; whatever step it stopped, the old table is whole and opens again.
    if (!wb::used(rt) || wb::alias(rt) != files.alias) {
      rt.call("DBCLOSEAREA");
      wb::reopen(rt, files);
    }
  }
  if (wb::used(rt)) rt.call("DBSETORDER", {Value(1)});
  // When the swap failed half-way BAK_DATA is the one complete copy: it is not offered for erasing.
  if (!backupOnly) backupQuestion(rt);
  ui::impl(rt, win);
  rt.call("FERASE", {Value("NEW_STRU.DBF")});
  return Value(error);
}

void installModStru(host::Runtime& rt) { defineProc(rt, "KV_MODSTRU", kv_modstru); }

}  // namespace vexor
