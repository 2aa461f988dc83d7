// KV_PACK through KV_WORK for tables with memos, KV_INSERT through TEMP, KV_ADDREC's half-second retries.
#include "workbench/table_tools.h"

#include "host/core/settings.h"
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/dbops.h"
#include "workbench/structure_table.h"
#include "workbench/table_rewrite.h"

namespace vexor {

using host::Value;

namespace {

void exclusiveBox(host::Runtime& rt, int top, int left, int bottom, int right, int col, const char* text) {
  std::string win = ui::expl(rt, top, left, bottom, right);
  sayAt(rt, top + 1, col, text);
  sayAt(rt, top + 2, col, "Press any key...");
  waitKey(rt);
  ui::impl(rt, win);
}

bool ask(host::Runtime& rt, const char* var, bool preset) {
  declarePrivate(rt, var, Value(preset));
  Value v = rt.call("KV_GETVAR", {Value(var)});
  return v.isLogical() && v.logical() && lastKey(rt) != 27;
}

bool hasMemo(host::Runtime& rt) {
  for (const auto& f : wb::fieldsOf(rt))
    if (f.type == 'M') return true;
  return false;
}

std::string currentDir(host::Runtime& rt) {
  Value d = callIf(rt, "KV_CURPATH");
  return d.isChar() ? d.str() : std::string();
}

// The memo-safe copy's progress beside its line, and its stop: Esc leaves the table as it was.
bool copying(host::Runtime& rt, uint32_t recno) {
  sayAt(rt, 18, 47, ui::strN(long(recno), 7));
  auto& keys = host::term::terminal(rt).keyboard();
  if (keys.nextKey() != 27) return true;
  keys.inkey();
  return false;
}

}  // namespace

Value kv_pack(host::Runtime& rt, host::Args& args) {
  std::string dir = alltrim(argStr(args, 0));
  bool confirm = argLog(args, 1, false);
  if (!wb::used(rt)) return Value(false);
  rt.sets().set(host::SET_DEVICE, Value("SCREEN"));
  ui::ensureColours(rt);
  ui::ScreenState keep(rt);
  if (!rt.sets().exclusive()) {
    exclusiveBox(rt, 10, 12, 13, 68, 15, "Exclusive USE required to pack a database");
    return Value(false);
  }
  std::string win = ui::expl(rt, 16, 5, 20, 75);
  if (confirm) {
    sayAt(rt, 17, 7, "This selection will permanently remove all records marked for");
    sayAt(rt, 18, 7, "deletion in the currently selected file.   Continue? (Y/N)");
    if (!ask(rt, "_k_v_pk", false)) {
      ui::impl(rt, win);
      return Value(false);
    }
  }
  clearRegion(rt, 17, 6, 19, 74);
  sayAt(rt, 17, 8, "Please wait...");
  std::string home = currentDir(rt);
  if (!dir.empty()) callIf(rt, "KV_CHDIR", {Value(dir)});
  bool packed = true;  // a failed rewrite leaves the table as it was, and says so
  if (hasMemo(rt)) {
    // The kept records and their memo texts go to KV_WORK, which then takes the table's place.
    sayAt(rt, 18, 8, "Copying to temporary file: KV_WORK.DBF");
    rt.call("DBCLEARFILTER");
    sayAt(rt, 19, 8, "Zapping file: " + wb::alias(rt) + ".DBF...");
    bool stopped = false;
    packed = wb::packWithMemos(rt, "KV_WORK", [&](uint32_t recno) { return !(stopped = !copying(rt, recno)); });
    if (packed) {
      rt.call("DBSETORDER", {Value(1)});
    } else if (!stopped) {
      clearRegion(rt, 19, 6, 19, 74);
      sayAt(rt, 19, 8, "Pack failed.  Press any key...");
      waitKey(rt);
    }
  } else {
    rt.call("__DBPACK");
  }
  rt.call("DBGOTOP");
  setMv(rt, "PAINT_SCRN", Value(true));
  if (!dir.empty() && !home.empty()) callIf(rt, "KV_CHDIR", {Value(home)});
  ui::impl(rt, win);
  return Value(packed);
}

Value kv_insert(host::Runtime& rt, host::Args& args) {
  long n = long(argNum(args, 0, 0));
  if (!wb::used(rt)) return Value(false);
  ui::ensureColours(rt);
  ui::ScreenState keep(rt);
  if (!rt.sets().exclusive()) {
    exclusiveBox(rt, 10, 10, 12, 70, 12, "Exclusive USE required to insert blank records.");
    return Value(false);
  }
  std::string win = ui::expl(rt, 10, 10, 18, 70, " Insert Blank Records ");
  if (n < 1) {
    sayAt(rt, 11, 12, "How many blank records to insert? ");
    declarePrivate(rt, "_k_v_ins", Value(0));
    Value v = rt.call("KV_GETVAR", {Value("_k_v_ins"), Value(3)});
    n = v.isNum() && lastKey(rt) != 27 ? long(v.num()) : 0;
  }
  bool done = false;
  if (n > 0) {
    long r = long(rt.call("RECNO").num());
    sayAt(rt, 12, 12, "Copying records to TEMP.DBF...");
    sayAt(rt, 13, 12, "Deleting records...");
    sayAt(rt, 14, 12, "Appending " + rtrim(ltrim(ui::strN(n, 10))) + " blank records...");
    sayAt(rt, 15, 12, "Restoring from TEMP.DBF...");
    sayAt(rt, 16, 12, "Packing file...");
    // One rewrite beside the table does all five steps; the table changes only when it is complete.
    done = wb::insertBlanks(rt, uint32_t(r), uint32_t(n), "TEMP");
    sayAt(rt, 17, 12,
          done ? "Insert complete.  Press any key..." : "Insert failed; the file is unchanged.  Press any key...");
    waitKey(rt);
    rt.call("DBGOTO", {Value(r)});
  }
  ui::impl(rt, win);
  return Value(done);
}

Value kv_addrec(host::Runtime& rt, host::Args& args) {
  double wait = argNum(args, 0, 0);
  bool offer = argLog(args, 1, true);
  auto append = [&] {
    rt.call("DBAPPEND");
    return !wb::netErr(rt);
  };
  if (append()) return Value(true);
  for (;;) {
    double left = wait;
    while (wait == 0 || left > 0) {
      rt.clock().sleep(0.5);
      if (append()) return Value(true);
      left -= 0.5;
    }
    if (!offer) return Value(false);
    rt.call("_K_V_LKERR", {Value("File " + wb::alias(rt) + ".dbf")});
    if (lastKey(rt) == 27) return Value(false);
  }
}

void installTableTools(host::Runtime& rt) {
  defineProc(rt, "KV_PACK", kv_pack);
  defineProc(rt, "KV_INSERT", kv_insert);
  defineProc(rt, "KV_ADDREC", kv_addrec);
}

}  // namespace vexor
