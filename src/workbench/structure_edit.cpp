// _KVFCSTR: the field list edited as the records of the structure table through the record chooser.
#include "workbench/structure_edit.h"

#include "lifecycle/colours.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/entries.h"
#include "workbench/structure_names.h"
#include "workbench/structure_table.h"

namespace vexor {

using host::Value;

namespace {

long recno(host::Runtime& rt) { return long(rt.call("RECNO").num()); }
long lastRec(host::Runtime& rt) { return long(rt.call("LASTREC").num()); }
Value fld(host::Runtime& rt, int i) { return rt.call("FIELDGET", {Value(i)}); }
void put(host::Runtime& rt, int i, Value v) { rt.call("FIELDPUT", {Value(i), std::move(v)}); }

void helpWindows(host::Runtime& rt) {
  ui::expl(rt, 2, 52, 10, 79);
  sayAt(rt, 3, 55, "Field Types     Length");
  const char* types[] = {"C = Character   1 - 999", "N = Numeric     1 - 20", "D = Date        8", "M = Memo        10",
                         "L = Logical     1"};
  for (int i = 0; i < 5; ++i) sayAt(rt, 5 + i, 55, types[i]);
  ui::expl(rt, 15, 52, 23, 79, " Editing Options ");
  const char* opts[] = {"E = Edit Current Field",   "A = Add New Field", "I = Insert New Field",
                        "R = Replicate New Fields", "D = Delete Field",  "X = Exit and Save",
                        "ESC = Abort"};
  for (int i = 0; i < 7; ++i) sayAt(rt, 16 + i, 54, opts[i]);
}

// The chooser over the structure table; its answer.
std::string choose(host::Runtime& rt, bool paint, bool explode, bool append) {
  std::vector<Value> a(28);
  a[0] = Value(2), a[1] = Value(0), a[2] = Value(22), a[3] = Value(51);
  a[4] = Value("");
  a[5] = Value("   Field Name  Type   Length  Dec. Field Nmbr");
  a[6] = Value(" EDITING STRUCTURE: " + mvStr(rt, "_newfile") + " ");
  const int colours[] = {2, 3, 6, 4, 5};
  for (int i = 0; i < 5; ++i) a[size_t(7 + i)] = Value(ui::entry(rt, colours[i]));
  a[12] = Value("FIELD_NAME");
  a[13] = Value("'  ' + FIELD_TYPE");
  a[14] = Value("'  ' + STR(FIELD_LEN, 3) + '    ' + STR(FIELD_DEC, 2)");
  a[15] = Value("'    ' + STR(RECNO(), 3)");
  a[16] = Value(6), a[17] = Value(18), a[18] = Value(25), a[19] = Value(38);
  a[20] = Value(paint), a[21] = Value(explode), a[22] = Value(true), a[23] = Value(false);
  a[24] = Value(""), a[25] = Value(""), a[26] = Value(""), a[27] = Value(append);
  Value r = rt.call("KV_DBCH", a);
  return r.isChar() ? r.str() : std::string(1, char(255));
}

void packAndBack(host::Runtime& rt, long rec) {
  rt.call("DBDELETE");
  rt.call("__DBPACK");
  rt.call("DBGOTO", {Value(std::max(1L, std::min(rec - 1, lastRec(rt))))});
}

// Option I: a blank record before the current one, by copying the rest aside and back.
void insertBlank(host::Runtime& rt) {
  long rec = recno(rt);
  if (rt.call("EOF").logical()) return;
  rt.call("__DBCOPY", {Value("_kvbak"), Value(), Value(), Value(), Value(lastRec(rt))});
  rt.call("DBGOTO", {Value(rec)});
  rt.call("DBEVAL", {Value(rt.compileBlock("{|| DBDELETE()}")), Value(), Value(), Value(), Value(), Value(true)});
  rt.call("__DBPACK");
  rt.call("DBAPPEND");
  rt.call("__DBAPP", {Value("_kvbak")});
  rt.call("FERASE", {Value("_kvbak.dbf")});
  rt.call("DBGOTO", {Value(rec)});
}

// Option E: one field's name, type, length and decimals on the highlighted row.
void editField(host::Runtime& rt, int row) {
  std::string oldName = fld(rt, 1).str();
  std::string oldType = fld(rt, 2).str();
  int oldLen = int(fld(rt, 3).num());
  bool adding = rtrim(oldName).empty();
  std::string mode = adding ? "Add" : "Edit";
  ui::useEntry(rt, 5);
  sayAt(rt, 23, 0,
        std::string(adding ? "Adding" : "Editing") + " Field Number " + std::to_string(recno(rt)) +
            "   ESCape = Exit " + mode + " mode");
  kvColor(rt, "GR+/R,GR+/R");
  bool left = !wb::readEntries(rt, {{row, 6, "FIELD_NAME", "!!!!!!!!!!", "_KVFCSTR2()"},
                                    {row, 20, "FIELD_TYPE", "!", "EMPTY(FIELD_NAME) .OR. FIELD_TYPE $ 'CMDLN'"}});
  std::string type = fld(rt, 2).str();
  if (!left && !rtrim(fld(rt, 1).str()).empty()) {
    if (type == "D") put(rt, 3, Value(8));
    else if (type == "M") put(rt, 3, Value(10));
    else if (type == "L") put(rt, 3, Value(1));
    else if (type == "N")
      left = !wb::readEntries(rt, {{row, 26, "FIELD_LEN", "999", "", 1, 20},
                                   {row, 33, "FIELD_DEC", "99", "FIELD_DEC < FIELD_LEN"}});
    else if (type == "C")
      left = !wb::readEntries(rt, {{row, 26, "FIELD_LEN", "999", "", 1, 999}});
    if (type != "N") put(rt, 4, Value(0));
  }
  std::string name = fld(rt, 1).str();
  int len = int(fld(rt, 3).num());
  if (rtrim(name).empty() || len < 1) {
    packAndBack(rt, recno(rt));
  } else if (adding && !left) {
    stuffKey(rt, 'A');
  }
  if (!adding && name == oldName && (type != oldType || (type == "N" && len < oldLen)))
    setMv(rt, "_typechg", Value(true));
  ui::useEntry(rt, 5);
  clearRegion(rt, 23, 0, 23, 51);
}

// The yes/no question of Esc and X.
bool confirm(host::Runtime& rt, const std::string& question, bool preset) {
  std::string win = ui::expl(rt, 10, 10, 12, 70);
  sayAt(rt, 11, 12, question);
  declarePrivate(rt, "_k_v_yes", Value(preset));
  Value v = rt.call("KV_GETVAR", {Value("_k_v_yes")});
  bool yes = v.isLogical() ? v.logical() : preset;
  bool esc = lastKey(rt) == 27;
  ui::impl(rt, win);
  return yes && !esc;
}

}  // namespace

bool tooManyFields(host::Runtime& rt, int adding) {
  if (lastRec(rt) + adding <= wb::kMaxFields) return false;
  refuseBox(rt, "Too many fields: " + std::to_string(wb::kMaxFields));
  return true;
}

Value _kvfcstr(host::Runtime& rt, host::Args&) {
  ui::ensureColours(rt);
  ui::ScreenState keep(rt);
  setColour(rt, "");
  clearScreen(rt);
  clearGets(rt);
  helpWindows(rt);
  setMv(rt, "_abort", Value(false));
  bool paint = true, explode = true, append = false;
  for (;;) {
    std::string code = choose(rt, paint, explode, append);
    paint = explode = false;
    setCursorOn(rt, true);
    Value state = mv(rt, "_K_V_DBCH");
    int row = state.isArray() && state.arr()->items[0].isNum() ? int(state.arr()->items[0].num()) : 6;
    char c = code.empty() ? ' ' : code[0];
    if (append) {
      append = false;
      rt.call("DBAPPEND");
      c = 'E';
    }
    if (c == 'A') {
      if (tooManyFields(rt, 1)) continue;
      rt.call("DBGOBOTTOM");
      rt.call("DBSKIP", {Value(1)});
      append = true;
    } else if (c == 'I') {
      if (tooManyFields(rt, 1)) continue;
      insertBlank(rt);
      paint = true;
      stuffKey(rt, 'E');
    } else if (c == 'R') {
      replicateFields(rt);
      paint = true;
    } else if (c == 'E') {
      if (rt.call("EOF").logical()) continue;
      editField(rt, row);
      paint = true;
    } else if (c == 'D') {
      if (rt.call("EOF").logical()) continue;
      packAndBack(rt, recno(rt));
      paint = true;
    } else if (c == char(255) && lastKey(rt) == 27) {
      if (confirm(rt, "Exit without saving changes? ", false)) {
        setMv(rt, "_abort", Value(true));
        break;
      }
    } else if (c == 'X') {
      long here = recno(rt);
      bool tooLong = wb::recordBytes(wb::readStructureTable(rt)) > wb::kMaxRecordBytes;
      rt.call("DBGOTO", {Value(here)});
      if (tooLong) {
        refuseBox(rt, "Record too long");
        paint = true;
        continue;
      }
      if (confirm(rt, "Exit and save changes? ", true)) break;
    }
  }
  if (lastRec(rt) == 0) setMv(rt, "_abort", Value(true));
  if (!mvLog(rt, "_abort")) rt.call("__DBPACK");
  rt.call("DBCLOSEAREA");
  rt.call("KV_DBCH");
  return Value();
}

void installStructureEdit(host::Runtime& rt) { defineProc(rt, "_KVFCSTR", _kvfcstr); }

}  // namespace vexor
