// The browser's Maintenance menu: delete and recall, zap, pack, the column lock, memo import and export, inserting a record, the field list.
#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "ui/paint.h"
#include "workbench/browse.h"
#include "workbench/fieldentry.h"
#include "workbench/records.h"
#include "workbench/virtrec.h"

namespace vexor::browse {

namespace {

using host::Value;

bool yes(const Value& v) { return v.isLogical() && v.logical(); }

void toggleDelete(Browser& b) {
  if (wb::atEof(b.rt) || !wb::recLock(b.rt, 2)) return;
  wb::toggleDeleted(b.rt);
  wb::unlock(b.rt);
}

void zap(Browser& b) {
  host::Runtime& rt = b.rt;
  std::string box = ui::expl(rt, 15, 10, 21, 70);
  sayAt(rt, 16, 12, "Empty out the entire database? (Y/N)");
  Value ok = wb::askValue(rt, 16, 49, "_K_V_ZAP", Value(false), "Y");
  if (yes(ok) && lastKey(rt) != 27) {
    sayAt(rt, 18, 12, "Please wait ...");
    wb::goTop(rt);
    if (wb::fileLock(rt, 5)) {
      rt.call("DBEVAL", {Value(rt.compileBlock("{|| DBDELETE()}"))});
      wb::unlock(rt);
      wb::goTop(rt);
      b.paint = true;
      sayAt(rt, 20, 12, "Don't forget to PACK the file.  PRESS ANY KEY ");
      waitKey(rt);
    }
  }
  ui::impl(rt, box);
}

void columnLock(Browser& b) {
  b.lock = !b.lock;
  if (b.lock) b.lockc = b.stcol;
  b.saveRec();
}

std::string recordText(host::Runtime& rt) { return "Record " + ui::strN(wb::recno(rt), 7); }

void memoFile(Browser& b, bool import) {
  host::Runtime& rt = b.rt;
  if (b.ftype != 'M' || wb::atEof(rt)) return;
  std::string box = ui::expl(rt, 15, 5, 21, 75);
  std::string mode = "R";
  if (import) {
    sayAt(rt, 16, 7, "IMPORT from ASCII file to field " + b.fld + ", " + recordText(rt));
    sayAt(rt, 17, 7, "I = Insert text, A = Append text, R = Replace text");
    declarePrivate(rt, "_K_V_IMODE", Value(" "));
    Value valid(rt.compileBlock("{|| _K_V_IMODE $ 'IAR '}"));
    wb::readEntries(rt, {wb::varGet(rt, 17, 58, "_K_V_IMODE", "!", valid)});
    mode = alltrim(mvStr(rt, "_K_V_IMODE"));
  } else {
    sayAt(rt, 16, 7, "EXPORT field " + b.fld + ", " + recordText(rt) + " to ASCII file");
  }
  if (lastKey(rt) == 27 || mode.empty()) {
    ui::impl(rt, box);
    return;
  }
  sayAt(rt, 19, 7, "Drive/Path/Filename");
  Value name = wb::askValue(rt, 20, 7, "_K_V_MFILE", Value(std::string(55, ' ')), "");
  std::string file = alltrim(name.isChar() ? name.str() : std::string());
  if (lastKey(rt) != 27 && !file.empty()) {
    if (!import) {
      if (yes(rt.call("KV_TSTFILE", {Value(file), Value(false), Value(true)})))
        rt.call("MEMOWRIT", {Value(file), rt.eval(b.fld)});
    } else if (yes(rt.call("KV_TSTFILE", {Value(file), Value(true), Value(true)}))) {
      std::string text = rt.call("MEMOREAD", {Value(file)}).str();
      if (wb::recLock(rt, 2)) {
        std::string memo = rt.eval(b.fld).str();
        std::string now = mode == "A" ? memo + text : mode == "I" ? text + memo : text;
        rt.assign(b.fld, Value(now));
        wb::unlock(rt);
      }
    }
  }
  ui::impl(rt, box);
}

// Copies record `from` onto record `to`: every field and the deleted mark.
void moveRecord(host::Runtime& rt, long from, long to, int fields) {
  wb::goTo(rt, from);
  std::vector<Value> values;
  for (int f = 1; f <= fields; ++f) values.push_back(wb::fieldValue(rt, f));
  bool deleted = wb::isDeleted(rt);
  wb::goTo(rt, to);
  for (int f = 1; f <= fields; ++f) wb::putField(rt, f, values[size_t(f - 1)]);
  if (wb::isDeleted(rt) != deleted) wb::toggleDeleted(rt);
}

// The view of the table as it is stored, for the length of an insert.
class NaturalView {
 public:
  explicit NaturalView(host::Runtime& rt)
      : rt_(rt), order_(rt.call("INDEXORD")), filter_(rt.call("DBFILTER").str()),
        deleted_(rt.sets().get(host::SET_DELETED)) {
    rt.call("DBSETORDER", {Value(0)});
    rt.call("DBCLEARFILTER");
    rt.sets().set(host::SET_DELETED, Value(false));
  }
  ~NaturalView() {
    rt_.sets().set(host::SET_DELETED, deleted_);
    if (!filter_.empty()) rt_.call("DBSETFILTER", {Value(rt_.compileBlock("{|| " + filter_ + "}")), Value(filter_)});
    rt_.call("DBSETORDER", {order_});
  }

 private:
  host::Runtime& rt_;
  Value order_;
  std::string filter_;
  Value deleted_;
};

// A blank (or the virtual) record before the current one. The records from
// the current one on are saved to BAK_DATA.DBF first; then they move up by
// one record in place, so records deleted elsewhere stay as they are and no
// record is left out by an order or a filter.
void insertRecord(Browser& b, bool virt) {
  host::Runtime& rt = b.rt;
  if (wb::atEof(rt)) return;
  long here = wb::recno(rt);
  std::string box = ui::expl(rt, 8, 0, 18, 79);
  sayAt(rt, 9, 2, std::string("This selection will insert ") + (virt ? "the VIRTUAL" : "a BLANK") +
                      " record before the current record: " + std::to_string(here));
  sayAt(rt, 10, 2, "This may take a long time.  Continue? (Y/N)");
  Value ok = wb::askValue(rt, 10, 46, "_K_V_INS", Value(false), "Y");
  if (!yes(ok) || lastKey(rt) == 27) {
    ui::impl(rt, box);
    return;
  }
  declarePrivate(rt, "MRECORD", Value(here));
  long last = wb::lastRec(rt);
  sayAt(rt, 12, 2, "Copying records " + std::to_string(here) + " to " + std::to_string(last) +
                       " to file BAK_DATA.DBF...");
  {
    NaturalView natural(rt);
    wb::goTo(rt, here);
    rt.call("__DBCOPY", {Value("bak_data"), Value(), Value(), Value(), Value(last - here + 1)});
    if (!wb::fileLock(rt, 5)) {
      wb::goTo(rt, here);
      b.leaving = true;
      ui::impl(rt, box);
      return;
    }
    sayAt(rt, 13, 2, "Moving records...");
    sayAt(rt, 14, 2, "Appending a blank record...");
    rt.call("DBAPPEND");
    int fields = wb::fieldCount(rt);
    for (long r = last + 1; r > here; --r) moveRecord(rt, r - 1, r, fields);
    wb::goTo(rt, here);
    for (int f = 1; f <= fields; ++f) wb::putField(rt, f, wb::emptyValue(rt, wb::fieldType(rt, f)));
    if (wb::isDeleted(rt)) wb::toggleDeleted(rt);
    if (virt) {
      sayAt(rt, 15, 2, "Replacing BLANK record with VIRTUAL record...");
      readVirtual(rt, nullptr);
    }
    wb::unlock(rt);
  }
  rt.clock().sleep(1);
  wb::goTo(rt, here);
  ui::impl(rt, box);
  b.paint = true;
}

std::string menuChoice(host::Runtime& rt) {
  Value c = rt.call("KV_MENU", {Value(11), Value(25), Value(23), Value(78), Value(" MAINTENANCE OPTIONS "),
                                Value("D = Delete/Undelete current record"),
                                Value("Z = Zap File (delete all records)"),
                                Value("P = Pack File (remove deleted records)"),
                                Value("L = Lock/Unlock Current field column"),
                                Value("I = Import ASCII file to Current field"),
                                Value("E = Export Current field to ASCII file"),
                                Value("B = Insert a BLANK record before current record"),
                                Value("S = Save the current record to a VIRTUAL record"),
                                Value("V = Insert the VIRTUAL record before current record"),
                                Value("F = Select a FIELD List to BROWSE"), Value("X = Exit")});
  return c.isChar() ? c.str() : "X";
}

}  // namespace

void maintenanceMenu(Browser& b) {
  host::Runtime& rt = b.rt;
  std::string c = menuChoice(rt);
  // An insert rewrites every record after the current one: protected like a delete.
  bool change = c == "D" || c == "Z" || c == "P" || c == "I" || c == "B" || c == "V";
  if (change && !mayChange(b)) return;
  if (c == "L") {
    columnLock(b);
  } else if (c == "S") {
    writeVirtual(rt, nullptr);
  } else if (c == "F") {
    b.publish();
    rt.call("_KVTAGFLD");
    b.adopt();
  } else if (c == "D") {
    toggleDelete(b);
  } else if (c == "Z") {
    zap(b);
  } else if (c == "P") {
    b.publish();
    kvDoCall(rt, "KV_PACK", {Value(""), Value(true)});
    b.adopt();
    b.paint = true;
  } else if (c == "I" || c == "E") {
    memoFile(b, c == "I");
  } else if (c == "B" || c == "V") {
    insertRecord(b, c == "V");
  }
}

}  // namespace vexor::browse
