// _K_V_FSEL, the work-area picker of the browser's File menu, and _K_V_FCSEL, its dialog that opens a table and an index.
#include "workbench/file_dialogs.h"

#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/dbops.h"
#include "workbench/entries.h"
#include "workbench/workarea.h"

namespace vexor {

using host::Value;

namespace {

std::string blanks(size_t n) { return std::string(n, ' '); }

// A scrolling pick list over names; the chosen one, "" after Esc.
std::string pickName(host::Runtime& rt, const std::vector<std::string>& names, int top, int left, int bottom,
                     int right) {
  Value items = Value::array(names.size());
  for (size_t i = 0; i < names.size(); ++i) items.arr()->items[i] = Value(names[i]);
  Value r = rt.call("ACHOICE", {Value(top), Value(left), Value(bottom), Value(right), items});
  int n = r.isNum() ? int(r.num()) : 0;
  return n > 0 ? names[size_t(n - 1)] : std::string();
}

// The name typed, or a file of the directory it names picked from a list; "" when neither.
// `ext` is ".DBF" or the index extension; the result has no extension.
std::string fileOrPick(host::Runtime& rt, const std::string& typed, const std::string& ext, const char* what) {
  std::string name = alltrim(typed);
  if (!name.empty() && wb::fileExists(rt, name + ext)) return name;
  if (name.size() > ext.size() && upper(name.substr(name.size() - ext.size())) == upper(ext) && wb::fileExists(rt, name))
    return name.substr(0, name.size() - ext.size());
  std::string dir = name;
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  std::vector<std::string> found = matches(rt, (dir.empty() ? "" : dir + "\\") + "*" + ext);
  if (found.empty()) return {};
  std::string help = ui::expl(rt, 12, 10, 20, 44);
  sayAt(rt, 14, 13, "Use the Arrow Keys");
  sayAt(rt, 15, 13, "to choose the desired");
  sayAt(rt, 16, 13, what);
  sayAt(rt, 18, 13, "Then press ENTER to Select");
  std::string list = ui::expl(rt, 10, 51, 22, 75, " Select a file ");
  std::string chosen = pickName(rt, found, 11, 53, 21, 73);
  ui::impl(rt, list);
  ui::impl(rt, help);
  if (chosen.empty()) return {};
  size_t dot = chosen.rfind('.');
  if (dot != std::string::npos) chosen.resize(dot);
  return dir.empty() ? chosen : dir + "\\" + chosen;
}

std::string areaLine(host::Runtime& rt) { return "AREA " + ui::strN(long(rt.call("SELECT").num()), 3); }

// The table form; the name to open, "" after Esc.
std::string tableForm(host::Runtime& rt) {
  for (;;) {
    sayAt(rt, 4, 7, areaLine(rt));
    sayAt(rt, 5, 7, "Database file ");
    sayAt(rt, 6, 7, "Enter Drive/Path/Filename");
    sayAt(rt, 8, 7, "(E)xclusive, (S)hared ");
    if (!wb::readEntries(rt, {{5, 21, "_file", "", ""}, {8, 29, "_excl", "!", "_excl $ 'ES'"}})) return {};
    std::string name = fileOrPick(rt, mvStr(rt, "_file"), ".DBF", "data file.");
    if (!name.empty()) return name;
    sayAt(rt, 9, 7, "File does not exist.");
  }
}

// The index form; the index to open, "" for none.
std::string indexForm(host::Runtime& rt, const std::string& table) {
  std::string ext = wb::indexExt(rt);
  for (;;) {
    clearRegion(rt, 4, 6, 9, 74);
    sayAt(rt, 4, 7, areaLine(rt));
    sayAt(rt, 5, 7, "Database file : " + table);
    sayAt(rt, 7, 7, "Index file    ");
    sayAt(rt, 8, 7, "Enter Drive/Path/Filename");
    sayAt(rt, 9, 7, "Press ESCape for none");
    if (!wb::readEntries(rt, {{7, 21, "_index", "", ""}})) return {};
    std::string name = fileOrPick(rt, mvStr(rt, "_index"), ext, "index file.");
    if (!name.empty()) return name;
    sayAt(rt, 22, 7, "File does not exist.");
  }
}

}  // namespace

Value _k_v_open(host::Runtime& rt, host::Args&) {
  setMv(rt, "_k_v_oreq", Value(true));
  stuffKey(rt, 13);
  return Value();
}

Value _k_v_fsel(host::Runtime& rt, host::Args&) {
  Value list = Value::array(250);
  for (int n = 1; n <= 250; ++n) {
    Value a = rt.call("ALIAS", {Value(n)});
    list.arr()->items[size_t(n - 1)] = Value(ui::strN(n, 3) + blanks(6) + (a.isChar() ? a.str() : std::string()));
  }
  if (!rt.memvars().find("_relfile")) declarePrivate(rt, "_relfile", Value(""));
  declarePrivate(rt, "_k_v_oreq", Value(false));
  ui::ensureColours(rt);
  std::string win = ui::expl(rt, 1, 20, 18, 60);
  Value handler(rt.compileBlock("{|| _K_V_OPEN()}"));
  rt.call("SETKEY", {Value(111), handler});
  rt.call("SETKEY", {Value(79), handler});
  ui::hLine(rt, 13, 21, 59);
  sayAt(rt, 2, 25, "Work Area   File Name");
  sayAt(rt, 14, 24, "ENTER = Exit and Use selected file");
  sayAt(rt, 15, 24, "O = Open new file in selected area");
  sayAt(rt, 17, 24, std::string("Select file with ") + char(24) + " " + char(25) + " PgUp PgDn");
  Value current = rt.call("SELECT");
  Value r = rt.call("ACHOICE", {Value(4), Value(28), Value(12), Value(46), list, Value(true), Value(), current});
  ui::impl(rt, win);
  rt.call("SETKEY", {Value(111), Value()});
  rt.call("SETKEY", {Value(79), Value()});
  int n = r.isNum() ? int(r.num()) : 0;
  if (n <= 0) return Value();
  bool openRequest = mvLog(rt, "_k_v_oreq");
  Value alias = rt.call("ALIAS", {Value(n)});
  if (!openRequest && (!alias.isChar() || alias.str().empty())) return Value();
  rt.call("DBSELECTAREA", {Value(n)});
  if (openRequest) rt.call("_K_V_FCSEL");
  setMv(rt, "_paint", Value(true));
  setMv(rt, "_KVBROWSE", Value::array({Value(0)}));
  return Value();
}

Value _k_v_fcsel(host::Runtime& rt, host::Args&) {
  std::string related = alltrim(mvStr(rt, "_relfile"));
  if (!related.empty() && upper(related) == upper(wb::alias(rt))) return Value(false);
  setMv(rt, "_paint", Value(true));
  declarePrivate(rt, "_file", Value(blanks(50)));
  declarePrivate(rt, "_index", Value(blanks(50)));
  declarePrivate(rt, "_excl", Value("E"));
  ui::ensureColours(rt);
  ui::ScreenState keep(rt);
  std::string win = ui::expl(rt, 3, 5, 11, 75);
  ui::useEntry(rt, 13);
  std::string table = tableForm(rt);
  std::string index = table.empty() ? std::string() : indexForm(rt, table);
  ui::impl(rt, win);
  setMv(rt, "_prtct", Value(false));
  Value filter = rt.call("DBFILTER");
  std::string f = filter.isChar() ? filter.str() : std::string();
  setMv(rt, "_cond", Value(f + blanks(f.size() < 200 ? 200 - f.size() : 0)));
  if (table.empty()) {
    setMv(rt, "_fileopen", Value(false));
    return Value(false);
  }
  bool exclusive = mvStr(rt, "_excl") == "E";
  Value ok = rt.call("KV_DBFILE", {Value(""), Value(table), Value(true), Value(exclusive)});
  if (!ok.isLogical() || !ok.logical()) {
    setMv(rt, "_fileopen", Value(false));
    setMv(rt, "_file", Value(""));
    return Value(false);
  }
  if (!index.empty()) {
    Value in = rt.call("KV_DBINDEX", {Value(""), Value(index), Value(blanks(60)), Value(false), Value(true), Value(true)});
    if (!in.isLogical() || !in.logical()) {
      setMv(rt, "_index", Value(""));
      return Value(false);
    }
  }
  return Value(true);
}

void installFileDialogs(host::Runtime& rt) {
  defineProc(rt, "_K_V_FSEL", _k_v_fsel);
  defineProc(rt, "_K_V_OPEN", _k_v_open);
  defineProc(rt, "_K_V_FCSEL", _k_v_fcsel);
}

}  // namespace vexor
