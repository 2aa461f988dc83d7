// KV_MEMOIMP: moving text between the memo fields of the current table and ASCII files, with a live preview.
#include "ui/memoimp.h"

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/memo_state.h"
#include "ui/paint.h"
#include "workbench/workarea.h"

namespace vexor {

namespace {

using host::Value;

constexpr const char* kMemoVar = "_memofld";  // the memo field, for the preview function

// A field picked in the small instruction window; "" after Esc.
std::string pickField(host::Runtime& rt, const char* what, const char* types) {
  std::string w = ui::expl(rt, 12, 5, 20, 35);
  sayAt(rt, 14, 7, "Use arrow keys to choose");
  sayAt(rt, 15, 7, what);
  sayAt(rt, 16, 7, "press ENTER to Select.");
  sayAt(rt, 18, 7, "ESCape will Abort");
  Value f = rt.call("KV_FIELDS", {Value(40), Value(types)});
  ui::impl(rt, w);
  return f.isChar() ? alltrim(f.str()) : std::string();
}

std::string memoText(host::Runtime& rt, const std::string& field) {
  Value v = rt.eval(field);
  return v.isChar() ? v.str() : std::string();
}

bool fileExists(host::Runtime& rt, const std::string& name) {
  Value v = rt.call("FILE", {Value(name)});
  return v.isLogical() && v.logical();
}

// The name typed at (17,7), upper case; false after Esc.
bool askPath(host::Runtime& rt, std::string& name) {
  memo::askText(rt, 17, 7, 60, name);
  name = upper(name);
  return lastKey(rt) != 27;
}

// A file of the directory, chosen from a list; "" when the user left it.
std::string pickFromDirectory(host::Runtime& rt, const std::string& dir, const std::string& memoField,
                              const std::vector<std::string>& files) {
  std::string info = ui::expl(rt, 13, 5, 22, 35);
  sayAt(rt, 15, 7, "Use the arrow keys to");
  sayAt(rt, 16, 7, "Select the ASCII file");
  sayAt(rt, 17, 7, "to be imported to ");
  sayAt(rt, 18, 7, memoField + ",");
  sayAt(rt, 20, 7, "Then press ENTER to select.");
  std::string list = ui::expl(rt, 9, 51, 22, 75, " Pick a file ");
  Value items = Value::array(files.size());
  for (size_t i = 0; i < files.size(); ++i) items.arr()->items[i] = Value(files[i]);
  Value n = rt.call("ACHOICE", {Value(10), Value(53), Value(21), Value(73), items});
  ui::impl(rt, list);
  ui::impl(rt, info);
  int k = n.isNum() ? int(n.num()) : 0;
  return k > 0 ? dir + "\\" + files[size_t(k - 1)] : std::string();
}

// I, A or R; blank for none.
char askHow(host::Runtime& rt) {
  for (;;) {
    sayAt(rt, 19, 7, "I = Insert text, A = Append text, R = Replace text ");
    declarePrivate(rt, "_how", Value("R"));
    Value v = rt.call("KV_GETVAR", {Value("_how")});
    std::string how = upper(v.isChar() ? v.str() : std::string("R"));
    char c = how.empty() ? ' ' : how[0];
    if (c == 'I' || c == 'A' || c == 'R' || c == ' ') return c;
  }
}

// "I": a file's text into the memo, before, after or in place of it. False when Esc left the tool.
bool importFile(host::Runtime& rt, const std::string& field) {
  std::string w = ui::expl(rt, 14, 5, 21, 75);
  std::string name;
  for (;;) {
    sayAt(rt, 16, 7, "Enter the Full DOS path name of the ASCII file to be Imported");
    sayAt(rt, 19, 7, "Then, press ENTER to continue...   ESCape will Abort.");
    if (!askPath(rt, name)) {
      ui::impl(rt, w);
      return false;
    }
    if (!name.empty() && fileExists(rt, name)) break;
    std::vector<std::string> files = name.empty() ? std::vector<std::string>() : matches(rt, name + "\\*.*");
    if (!files.empty()) {
      name = pickFromDirectory(rt, name, field, files);
      if (!name.empty()) break;
      continue;
    }
    sayAt(rt, 12, 7, "File does not exist.");
  }
  clearRegion(rt, 19, 7, 19, 73);
  char how = askHow(rt);
  if (how != ' ') {
    Value text = rt.call("MEMOREAD", {Value(name)});
    std::string add = text.isChar() ? text.str() : std::string();
    std::string old = memoText(rt, field);
    std::string now = how == 'A' ? old + add : how == 'I' ? add + old : add;
    memo::storeInField(rt, field, now);
  }
  ui::impl(rt, w);
  return true;
}

// "E": the memo to a file; an existing one only when the user says so.
void exportFile(host::Runtime& rt, const std::string& field) {
  std::string w = ui::expl(rt, 14, 5, 21, 75);
  for (;;) {
    sayAt(rt, 16, 7, "Enter the Full DOS path name of the ASCII file to be Exported");
    std::string name;
    if (!askPath(rt, name) || name.empty()) break;
    if (fileExists(rt, name)) {
      clearRegion(rt, 19, 7, 19, 73);
      sayAt(rt, 19, 7, "File exists, overwrite? ");
      if (!memo::askYesNo(rt, false)) break;
    }
    Value ok = rt.call("MEMOWRIT", {Value(name), Value(memoText(rt, field))});
    if (ok.isLogical() && ok.logical()) break;
    clearRegion(rt, 19, 7, 19, 73);
    sayAt(rt, 19, 7, "Can't create file");
  }
  ui::impl(rt, w);
}

void editMemo(host::Runtime& rt, const std::string& field) {
  rt.call("KV_MEMO", {Value(field), Value(15), Value(3), Value(23), Value(76), Value(true), Value(true), Value(true),
                      Value("D"), Value(0), Value(ui::entry(rt, 10)), Value(ui::entry(rt, 11)), Value(false),
                      Value(false), Value(field), Value(true), Value(1)});
}

std::string padTo(const std::string& s, size_t n) { return s.size() >= n ? s : s + std::string(n - s.size(), ' '); }

}  // namespace

host::Value kv_memoimp(host::Runtime& rt, host::Args&) {
  Value used = rt.call("USED");
  if (!(used.isLogical() && used.logical())) return Value(false);
  rt.sets().set(host::SET_DEVICE, Value("SCREEN"));
  ui::ensureColours(rt);
  std::string memoField = pickField(rt, "a MEMO field, then", "M");
  if (memoField.empty()) return Value(false);
  std::string refField = pickField(rt, "a REFERENCE field, then", "CDN");
  if (refField.empty()) return Value(false);
  Value refValue = rt.eval(refField);
  std::string refColumn = refValue.isChar() ? "LEFT(" + refField + ", 20)" : refField;
  declarePrivate(rt, kMemoVar, Value(memoField));

  ui::ScreenState keep(rt);
  std::string screen = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  bool openPreview = true;
  std::string preview;
  for (;;) {
    if (openPreview) {
      preview = ui::expl(rt, 15, 3, 23, 76, " Current MEMO Contents ");
      openPreview = false;
    }
    Value r = rt.call("KV_DBCH",
                      {Value(1), Value(3), Value(12), Value(76),
                       Value(" E = Export to file,    I = Import from file,    M = Edit Memo"),
                       Value(" " + padTo(refField, 25) + memoField), Value(" SELECT MEMO BELOW "),
                       Value(ui::entry(rt, 2)), Value(ui::entry(rt, 3)), Value(ui::entry(rt, 6)),
                       Value(ui::entry(rt, 4)), Value(ui::entry(rt, 5)), Value(refColumn),
                       Value("LEFT(" + memoField + ", 43)"), Value(""), Value(""), Value(8), Value(30), Value(0),
                       Value(0), Value(true), Value(true), Value(true), Value(false), Value(""), Value(""),
                       Value("_KVMEMOIMP")});
    std::string code = r.isChar() ? r.str() : std::string(1, char(255));
    if (code == std::string(1, char(255)) && lastKey(rt) == 27) {
      Value filter = rt.call("DBFILTER");
      if (filter.isChar() && !alltrim(filter.str()).empty()) {
        rt.call("DBCLEARFILTER");
        continue;
      }
      break;
    }
    if (code == "X") break;
    if (code == "M") {
      ui::impl(rt, preview);
      editMemo(rt, memoField);
      openPreview = true;
    } else if (code == "I") {
      if (!importFile(rt, memoField)) break;
    } else if (code == "E") {
      exportFile(rt, memoField);
    } else {
      ui::tone(rt, 2000, 1);
    }
  }
  restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), screen);
  return Value(true);
}

// _KVMEMOIMP: the highlighted record's memo, only painted, in the preview window.
host::Value _kvmemoimp(host::Runtime& rt, host::Args&) {
  std::string field = mvStr(rt, kMemoVar);
  if (field.empty()) return Value();
  ui::ScreenState keep(rt);
  ui::useEntry(rt, 2);
  rt.call("MEMOEDIT", {Value(memoText(rt, field)), Value(16), Value(4), Value(22), Value(75), Value(false),
                       Value(false)});
  return Value();
}

void installMemoImp(host::Runtime& rt) {
  defineProc(rt, "KV_MEMOIMP", kv_memoimp);
  defineProc(rt, "_KVMEMOIMP", _kvmemoimp);
}

}  // namespace vexor
