// KV_USE with its file picker, the picker's key answer _KVUSE2, KV_PATH and KV_DBSEL.
#include "workbench/workarea.h"

#include <vector>

#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/dbops.h"

namespace vexor {

std::string pathPart(std::string_view name) {
  size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? std::string() : std::string(name.substr(0, cut + 1));
}

host::Value kv_path(host::Runtime&, host::Args& args) { return host::Value(pathPart(argStr(args, 0))); }

bool selectAlias(host::Runtime& rt, std::string_view alias) {
  if (alltrim(alias).empty()) return false;
  host::Value n = rt.call("SELECT", {host::Value(alias)});
  if (!n.isNum() || n.num() <= 0) return false;
  rt.call("DBSELECTAREA", {n});
  return true;
}

host::Value kv_dbsel(host::Runtime& rt, host::Args& args) { return host::Value(selectAlias(rt, argStr(args, 0))); }

host::Value _kvuse2(host::Runtime& rt, host::Args& args) {
  // Only keys the list did not handle itself are answered; the idle call
  // must not take the Enter that typed the command for a choice.
  if (args[0].isNum() && int(args[0].num()) != 3) return host::Value(2);
  int k = lastKey(rt);
  if (k == 27) return host::Value(0);
  if (k == 13 || k == 'E' || k == 'e') return host::Value(1);
  return host::Value(2);
}

std::vector<std::string> matches(host::Runtime& rt, const std::string& pattern) {
  host::Value n = rt.call("ADIR", {host::Value(pattern)});
  int count = n.isNum() ? int(n.num()) : 0;
  std::vector<std::string> out;
  if (count <= 0) return out;
  host::Value names = host::Value::array(size_t(count));
  rt.call("ADIR", {host::Value(pattern), names});
  for (const host::Value& v : names.arr()->items)
    if (v.isChar()) out.push_back(v.str());
  return out;
}

namespace {

// The picker's row, 0 when the user left it.
int pick(host::Runtime& rt, const std::vector<std::string>& names, bool table) {
  std::string win = ui::expl(rt, 7, 45, 22, 75, table ? " Select a file " : " Select an Index ");
  if (table) {
    ui::hLine(rt, 19, 46, 74);
    sayAt(rt, 20, 48, "ENTER = Use Shared");
    sayAt(rt, 21, 48, "    E = Use Exclusive");
  }
  host::Value items = host::Value::array(names.size());
  for (size_t i = 0; i < names.size(); ++i) items.arr()->items[i] = host::Value(names[i]);
  host::Value r = rt.call("ACHOICE", {host::Value(8), host::Value(47), host::Value(table ? 18 : 21), host::Value(73),
                                      items, host::Value(true), table ? host::Value("_KVUSE2") : host::Value()});
  ui::impl(rt, win);
  return r.isNum() ? int(r.num()) : 0;
}

}  // namespace

host::Value kv_use(host::Runtime& rt, host::Args& args) {
  std::string name = argStr(args, 0);
  bool table = argLog(args, 1, true);
  if (!name.empty() && (name[0] == '&' || name[0] == '(')) {
    std::string expr;
    for (char c : name)
      if (c != '&' && c != '(' && c != ')') expr += c;
    host::Value v = rt.eval(expr);
    name = v.isChar() ? v.str() : std::string();
  }
  name = alltrim(name);
  const std::string ext = table ? ".DBF" : wb::indexExt(rt);

  if (!name.empty() && name.find('*') == std::string::npos) {
    std::string file = name.find('.') != std::string::npos ? name : name + ext;
    if (wb::fileExists(rt, file)) {
      if (table) wb::useTable(rt, file, wb::Mode::Plain);
      else wb::setIndex(rt, file);
      return host::Value(name);
    }
  }

  if (name.empty() || name.back() == '\\' || name.back() == '/') name += "*";
  std::vector<std::string> found = matches(rt, name + ext);
  std::string path = pathPart(name);
  if (found.empty()) {
    found = matches(rt, path + "*" + ext);
    name = path + "*";
  }
  if (!found.empty()) {
    int row = pick(rt, found, table);
    if (row > 0) name = path + found[size_t(row - 1)];
    int k = lastKey(rt);
    if (row > 0 && !name.empty()) {
      if (table) {
        if (k == 13) wb::useTable(rt, name, wb::Mode::Plain);
        else if (k != 27) wb::useTable(rt, name, wb::Mode::Exclusive);
      } else if (k == 13) {
        wb::setIndex(rt, name);
      }
    }
  } else {
    std::string what = table ? "data" : "index";
    qout(rt, path.empty() ? "No " + what + " files found" : "No " + what + " files found in " + path);
  }
  return host::Value(lastKey(rt) == 27 ? std::string() : name);
}

void installWorkArea(host::Runtime& rt) {
  defineProc(rt, "KV_USE", kv_use);
  defineProc(rt, "_KVUSE2", _kvuse2);
  defineProc(rt, "KV_PATH", kv_path);
  defineProc(rt, "KV_DBSEL", kv_dbsel);
}

}  // namespace vexor
