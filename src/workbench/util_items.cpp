// The utilities menu's items: files by name, record loops under a condition and a file lock, sort, join, totals, files.
#include "workbench/util_items.h"

#include <functional>

#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "ui/paint.h"
#include "workbench/dbops.h"
#include "workbench/entries.h"
#include "workbench/tstfile.h"

namespace vexor::util {

using host::Value;

namespace {

// A window that closes when the item ends, however it ends.
class Window {
 public:
  Window(host::Runtime& rt, int t, int l, int b, int r, std::string_view title = {})
      : rt_(rt), handle_(ui::expl(rt, t, l, b, r, title)) {}
  ~Window() {
    try {
      ui::impl(rt_, handle_);
    } catch (...) {
      // Unwinding after an error: the menu restores the whole screen anyway.
    }
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

 private:
  host::Runtime& rt_;
  std::string handle_;
};

// A 45-character name entry after its label; "" when blank or left with Esc.
std::string askName(host::Runtime& rt, int row, int col, const std::string& label, const char* var = "_tofile") {
  sayAt(rt, row, col, label);
  declarePrivate(rt, var, Value(std::string(45, ' ')));
  if (!wb::readEntries(rt, {{row, col + int(label.size()) + 1, var, "", ""}})) return {};
  return alltrim(mvStr(rt, var));
}

bool fileTest(host::Runtime& rt, const std::string& file, bool mustExist) {
  Value ok = rt.call("KV_TSTFILE", {Value(file), Value(mustExist), Value(true)});
  return ok.isLogical() && ok.logical();
}

// The condition entry; false when it was left with Esc.
bool condition(host::Runtime& rt) {
  rt.call("_K_V_FCCON");
  return lastKey(rt) != 27;
}

Value forBlock(host::Runtime& rt) {
  std::string c = alltrim(mvStr(rt, "_cond"));
  return Value(rt.compileBlock("{|| " + (c.empty() ? std::string(".T.") : c) + "}"));
}

Value whileBlock(host::Runtime& rt, int row, int col) {
  rt.call("KV_ESCAPE");
  return Value(rt.compileBlock("{|| !KV_ESCAPE(" + std::to_string(row) + ", " + std::to_string(col) + ", .T.)}"));
}

// DBEVAL of `body` over the records that pass _cond, while Esc is not pressed.
void eachRecord(host::Runtime& rt, int row, int col, const Value& body) {
  rt.call("DBEVAL", {body, forBlock(rt), whileBlock(rt, row, col)});
}

bool underLock(host::Runtime& rt, const std::function<void()>& work) {
  Value ok = rt.call("KV_FILOCK", {Value(5)});
  if (!ok.isLogical() || !ok.logical()) return false;
  // An error in the loop (a value too wide for its field) must not leave the table locked for good.
  struct Unlock {
    host::Runtime& rt;
    ~Unlock() {
      try {
        rt.call("DBUNLOCK");
      } catch (...) {
        // Unwinding already: the error that ended the loop is the one to report.
      }
    }
  } unlock{rt};
  work();
  return true;
}

long recno(host::Runtime& rt) { return long(rt.call("RECNO").num()); }
void backTo(host::Runtime& rt, long r) { rt.call("DBGOTO", {Value(r)}); }
void repaint(host::Runtime& rt) { setMv(rt, "_paint", Value(true)); }

void createTable(host::Runtime& rt) {
  Window w(rt, 4, 5, 7, 77);
  sayAt(rt, 5, 7, "Enter name of new data file to create");
  declarePrivate(rt, "_tofile", Value(std::string(45, ' ')));
  if (!wb::readEntries(rt, {{6, 7, "_tofile", "", ""}})) return;
  std::string name = alltrim(mvStr(rt, "_tofile"));
  if (!name.empty()) rt.call("KV_CREATE", {Value(name)});
}

void copyStructure(host::Runtime& rt) {
  Window w(rt, 2, 1, 6, 78, " Copy Structure to a New Data File ");
  std::string name = askName(rt, 3, 5, "DATA File to Copy To");
  if (name.empty() || !fileTest(rt, name + ".dbf", false)) return;
  rt.call("__DBCOPYSTRUCT", {Value(name)});
}

void appendRecords(host::Runtime& rt) {
  Window w(rt, 1, 1, 4, 78, " Append Data from Another Data File ");
  std::string name = askName(rt, 2, 5, "DATA File to Append From", "_frmfile");
  if (name.empty() || !fileTest(rt, name + ".dbf", true) || !condition(rt)) return;
  underLock(rt, [&] { rt.call("__DBAPP", {Value(name), Value(), forBlock(rt), whileBlock(rt, 3, 7)}); });
  rt.call("DBCLEARFILTER");
  rt.call("DBGOTOP");
  repaint(rt);
}

void copyRecords(host::Runtime& rt) {
  Window w(rt, 1, 1, 4, 78, " Copy Data to a New Data File ");
  sayAt(rt, 2, 5, "DATA File to Copy To");
  declarePrivate(rt, "_tofile", Value(std::string(45, ' ')));
  if (!wb::readEntries(rt, {{2, 26, "_tofile", "", ""}}) || !condition(rt)) return;
  std::string name = alltrim(mvStr(rt, "_tofile"));
  if (name.empty() || !fileTest(rt, name + ".dbf", false)) return;
  long r = recno(rt);
  rt.call("DBGOTOP");
  rt.call("__DBCOPY", {Value(name), Value(), forBlock(rt), whileBlock(rt, 3, 7)});
  backTo(rt, r);
}

Value emptyOf(host::Runtime& rt, const std::string& field) {
  std::string t = rt.call("TYPE", {Value(field)}).str();
  if (t == "N") return Value(0.0);
  if (t == "L") return Value(false);
  if (t == "D") return rt.call("CTOD", {Value("")});
  return Value(std::string(50, ' '));
}

void replaceData(host::Runtime& rt) {
  Window w(rt, 0, 1, 5, 78, " Replace data in a Field        ");
  sayAt(rt, 1, 5, "Choose a field to Replace");
  Value f = rt.call("KV_FIELDS");
  std::string field = f.isChar() ? alltrim(f.str()) : std::string();
  if (field.empty()) return;
  declarePrivate(rt, "_fldname", Value(field));
  declarePrivate(rt, "_newdata", emptyOf(rt, field));
  clearRegion(rt, 1, 2, 4, 76);
  sayAt(rt, 1, 5, "Field : " + field);
  sayAt(rt, 3, 5, "Replace with");
  if (!wb::readEntries(rt, {{3, 18, "_newdata", "", ""}}) || !condition(rt)) return;
  Value data = mv(rt, "_newdata");
  std::string t = rt.call("TYPE", {Value(field)}).str();
  // Text for a field keeps no blanks the entry added beyond what was typed.
  if (data.isChar() && (t == "C" || t == "M")) setMv(rt, "_newdata", Value(rtrim(data.str())));
  rt.call("DBGOTOP");
  underLock(rt, [&] { eachRecord(rt, 4, 7, Value(rt.compileBlock("{|| " + field + " := _newdata}"))); });
  rt.call("DBGOTOP");
  repaint(rt);
}

void markRecords(host::Runtime& rt, bool remove) {
  Window w(rt, 1, 1, 4, 78, remove ? " Delete Selected Records " : " Recall Selected Records ");
  if (!condition(rt)) return;
  long r = recno(rt);
  rt.call("DBGOTOP");
  underLock(rt, [&] { eachRecord(rt, 3, 7, Value(rt.compileBlock(remove ? "{|| DBDELETE()}" : "{|| DBRECALL()}"))); });
  if (remove) rt.call("DBGOTOP");
  else backTo(rt, r);
  repaint(rt);
}

void sortRecords(host::Runtime& rt) {
  Window w(rt, 0, 1, 4, 78, " Sort Data to a new Data File ");
  std::string name = askName(rt, 1, 5, "DATA File to Sort To");
  if (name.empty() || !fileTest(rt, name + ".dbf", false)) return;
  sayAt(rt, 2, 5, "Create key to Sort On");
  Value k = rt.call("KV_INDEX");
  std::string key = k.isChar() ? alltrim(k.str()) : std::string();
  if (key.empty()) return;
  clearRegion(rt, 2, 3, 3, 74);
  sayAt(rt, 2, 3, "Sort on : " + key);
  if (!condition(rt)) return;
  long r = recno(rt);
  sayAt(rt, 3, 7, "Please wait while creating index...");
  rt.call("DBCREATEINDEX", {Value("JUNK"), Value(key), Value(rt.compileBlock("{|| " + key + "}"))});
  rt.call("DBCLEARINDEX");
  rt.call("DBSETINDEX", {Value("JUNK")});
  clearRegion(rt, 3, 2, 3, 76);
  rt.call("DBGOTOP");
  rt.call("__DBCOPY", {Value(name), Value(), forBlock(rt), whileBlock(rt, 3, 7)});
  rt.call("DBCLEARINDEX");
  rt.call("FERASE", {Value("JUNK" + wb::indexExt(rt))});
  backTo(rt, r);
}

void joinTables(host::Runtime& rt) {
  Window w(rt, 0, 1, 4, 78, " Join two Databases to a New Database ");
  std::string with = askName(rt, 1, 5, "DATA File to Join with", "_frmfile");
  if (with.empty()) return;
  std::string to = askName(rt, 2, 5, "DATA File to Join to  ");
  if (to.empty() || !fileTest(rt, to + ".dbf", false) || !fileTest(rt, with + ".dbf", true)) return;
  Value here = rt.call("SELECT");
  rt.call("DBSELECTAREA", {Value(0)});
  Value ok = rt.call("KV_DBFILE", {Value(""), Value(with)});
  std::string other = wb::alias(rt);
  rt.call("DBSELECTAREA", {here});
  if (!ok.isLogical() || !ok.logical() || upper(alltrim(with)) == upper(alltrim(to))) return;
  declarePrivate(rt, "_join", Value(other));
  if (!condition(rt)) return;
  sayAt(rt, 3, 7, "Please wait...");
  if (mvStr(rt, "_cond") == " ") return;
  rt.call("DBGOTOP");
  rt.call("__DBJOIN", {Value(other), Value(to), Value(), forBlock(rt)});
  rt.call("DBCLEARFILTER");
  repaint(rt);
}

void countRecords(host::Runtime& rt) {
  Window w(rt, 1, 1, 4, 78, " Count Selected Records ");
  if (!condition(rt)) return;
  long r = recno(rt);
  rt.call("DBGOTOP");
  sayAt(rt, 2, 5, "Counting records");
  declarePrivate(rt, "_mcount", Value(0));
  eachRecord(rt, 2, 38, Value(rt.compileBlock("{|| _mcount := _mcount + 1}")));
  sayAt(rt, 3, 5, "Total record count is: ");
  sayAt(rt, 3, 30, alltrim(rt.call("STR", {mv(rt, "_mcount")}).str()));
  sayAt(rt, 3, 50, "Press any key ...");
  waitKey(rt);
  backTo(rt, r);
}

void total(host::Runtime& rt, bool average) {
  std::string what = average ? "Average" : "Sum";
  Window w(rt, 0, 1, 4, 78, " " + what + " a numeric field              ");
  sayAt(rt, 1, 7, "Select a field to " + what);
  Value f = rt.call("KV_FIELDS", {Value(42), Value("N")});
  std::string field = f.isChar() ? alltrim(f.str()) : std::string();
  if (field.empty()) return;
  clearRegion(rt, 2, 7, 3, 74);
  if (!condition(rt)) return;
  long r = recno(rt);
  declarePrivate(rt, "_sum", Value(0));
  declarePrivate(rt, "__avg", Value(0));
  rt.call("DBGOTOP");
  eachRecord(rt, 1, 38, Value(rt.compileBlock("{|| _sum := _sum + " + field + ", __avg := __avg + 1}")));
  double sum = mvNum(rt, "_sum"), n = mvNum(rt, "__avg");
  Value shown = average ? Value(n > 0 ? sum / n : 0.0) : mv(rt, "_sum");
  std::string label = average ? "Average for " + field + " is: " : "Sum total for " + field + " is: ";
  sayAt(rt, 3, 7, label + alltrim(rt.call("STR", {shown}).str()));
  sayAt(rt, 3, 55, "Press any key ...");
  waitKey(rt);
  backTo(rt, r);
}

void directory(host::Runtime& rt) {
  std::string name;
  {
    Window w(rt, 4, 5, 7, 75, " Display Files in Directory ");
    name = askName(rt, 6, 7, "Drive:\\path\\file", "_frmfile");
    if (lastKey(rt) == 27) return;
  }
  clearScreen(rt);
  if (name.empty()) {
    rt.call("__DIR");
  } else if (name.find('*') != std::string::npos || wb::fileExists(rt, name)) {
    rt.call("__DIR", {Value(name)});
  } else {
    Value old = rt.sets().get(host::SET_DEFAULT);
    rt.sets().set(host::SET_DEFAULT, Value(name));
    rt.call("__DIR");
    rt.sets().set(host::SET_DEFAULT, old);
  }
  rt.call("__WAIT");
}

void eraseFile(host::Runtime& rt) {
  Window w(rt, 4, 5, 6, 75, " Erase a File ");
  std::string name = askName(rt, 5, 7, "File to Erase");
  if (!name.empty()) rt.call("FERASE", {Value(name)});
}

void renameFile(host::Runtime& rt) {
  Window w(rt, 4, 5, 7, 75, " Rename a File ");
  std::string from = askName(rt, 5, 7, "File to Rename", "_frmfile");
  if (from.empty()) return;
  std::string to = askName(rt, 6, 7, "New file Name ");
  if (!to.empty()) rt.call("FRENAME", {Value(from), Value(to)});
}

void copyFile(host::Runtime& rt) {
  std::string from, to;
  {
    Window w(rt, 4, 5, 7, 75, " Copy a File ");
    from = askName(rt, 5, 7, "File to Copy From", "_frmfile");
    if (from.empty()) return;
    to = askName(rt, 6, 7, "File to Copy To  ");
    if (to.empty()) return;
  }
  if (refuseTableInUse(rt, to)) return;
  setColour(rt, "W+");
  clearScreen(rt);
  rt.call("__COPYFILE", {Value(from), Value(to)});
  rt.call("__WAIT");
}

void memoTool(host::Runtime& rt) {
  {
    Window w(rt, 10, 5, 22, 75, " Import/Export Operations ");
    setCursorOn(rt, true);
    sayAt(rt, 12, 9, "This selection will IMPORT text from any ASCII file to");
    sayAt(rt, 13, 9, "any MEMO field in the currently selected data file.");
    sayAt(rt, 15, 9, "or");
    sayAt(rt, 17, 9, "EXPORT text from any MEMO field in the currently");
    sayAt(rt, 18, 9, "selected data file to an ASCII file.");
    sayAt(rt, 20, 9, "Continue? ");
    declarePrivate(rt, "_k_v_go", Value(true));
    Value go = rt.call("KV_GETVAR", {Value("_k_v_go")});
    if (!go.isLogical() || !go.logical() || lastKey(rt) == 27) return;
  }
  bool open = !wb::alias(rt).empty();
  kvDo(rt, "KV_MEMOIMP");
  if (!open) {
    std::string win = ui::expl(rt, 10, 5, 12, 75);
    sayAt(rt, 11, 7, "File must be open first.  PRESS ANY KEY...");
    waitKey(rt);
    ui::impl(rt, win);
  }
  setMv(rt, "PAINT_SCRN", Value(true));
  setMv(rt, "_paintscrn", Value(true));
  repaint(rt);
}

}  // namespace

void runItem(host::Runtime& rt, char item) {
  switch (item) {
    case 'A': createTable(rt); break;
    case 'B': rt.call("KV_DBSTRU", {Value(2), Value(20)}); break;
    case 'C': rt.call("KV_MODSTRU"); break;
    case 'D': copyStructure(rt); break;
    case 'E': appendRecords(rt); break;
    case 'F': copyRecords(rt); break;
    case 'H': replaceData(rt); break;
    case 'J': markRecords(rt, true); break;
    case 'K': markRecords(rt, false); break;
    case 'L': sortRecords(rt); break;
    case 'M': joinTables(rt); break;
    case 'N': countRecords(rt); break;
    case 'O': total(rt, false); break;
    case 'P': total(rt, true); break;
    case 'R': directory(rt); break;
    case 'S': eraseFile(rt); break;
    case 'T': renameFile(rt); break;
    case 'U': copyFile(rt); break;
    case 'V': memoTool(rt); break;
    default: break;
  }
}

}  // namespace vexor::util
