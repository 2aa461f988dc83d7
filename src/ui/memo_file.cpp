// _K_V_EDIT: a text file (a program source by default) read into _K_V_MEMO, edited in KV_MEMO and written back.
#include "ui/memo.h"

#include "dos/services/dirs.h"
#include "host/core/memvar.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"

namespace vexor {

namespace {

bool opens(host::Runtime& rt, const std::string& name) {
  host::Value h = rt.call("FOPEN", {host::Value(name), host::Value(0)});
  if (!h.isNum() || h.num() < 0) return false;
  rt.call("FCLOSE", {h});
  return true;
}

bool containsPrg(const std::string& name) { return upper(name).find(".PRG") != std::string::npos; }

// The directory to edit in ("" = the current one); false when a program
// file is missing and the caller asked to be told.
bool chooseDirectory(host::Runtime& rt, std::string& name, bool report, bool noSearch, std::string& dir) {
  dir.clear();
  if (noSearch) return true;
  if (name.find('.') != std::string::npos && !containsPrg(name)) return true;
  if (opens(rt, name)) return true;
  if (!containsPrg(name)) {
    name = rtrim(name) + ".prg";
    if (opens(rt, name)) return true;
  }
  if (report) {
    qout(rt, "Can't find " + name);
    return false;
  }
  dir = mvStr(rt, "_K_V_PDIR");
  return true;
}

void reportWriteError(host::Runtime& rt, const std::string& name) {
  host::Value err = rt.call("FERROR");
  std::string w = ui::explode(rt, 10, 10, 14, 70, ui::entry(rt, 15), ui::entry(rt, 16), true);
  sayAt(rt, 11, 12, ("Can't write " + name).substr(0, 56));
  sayAt(rt, 12, 12, "DOS error " + std::to_string(err.isNum() ? long(err.num()) : 0) +
                        ": the file on disk is unchanged.");
  sayAt(rt, 13, 12, "PRESS ANY KEY TO RETURN TO EDITING");
  waitKey(rt);
  ui::implode(rt, w);
}

}  // namespace

host::Value _k_v_edit(host::Runtime& rt, host::Args& args) {
  host::Value* pdir = rt.memvars().find("_K_V_PDIR");
  if (!pdir || !pdir->isChar()) setMv(rt, "_K_V_PDIR", host::Value(""));
  std::string name = alltrim(argStr(args, 0));
  std::string home = curpathOf({});
  std::string dir;
  if (!chooseDirectory(rt, name, argLog(args, 4, false), argLog(args, 5, false), dir)) return host::Value();
  if (!dir.empty()) changeDirectory(dir);

  host::Value lineArg = rt.call("VAL", {host::Value(argStr(args, 1))});
  double line = lineArg.isNum() ? lineArg.num() : 0;
  host::Value text = rt.call("MEMOREAD", {host::Value(name)});
  declarePrivate(rt, "_K_V_MEMO", text.isChar() ? text : host::Value(""));
  // A failed write keeps the text in the editor until it is saved or given up.
  for (;;) {
    host::Value changed =
        rt.call("KV_MEMO", {host::Value("_k_v_memo"), host::Value(1), host::Value(0), host::Value(23), host::Value(79),
                            host::Value(true), host::Value(true), host::Value(true), host::Value("D"), host::Value(0),
                            host::Value("W+/W"), host::Value("W+/B"), host::Value(true), host::Value(false),
                            host::Value(" " + name), host::Value(false), host::Value(line)});
    if (!(changed.isLogical() && changed.logical())) break;
    host::Value hard = rt.call("HARDCR", {mv(rt, "_K_V_MEMO")});
    host::Value ok = rt.call("MEMOWRIT", {host::Value(name), hard});
    if (ok.isLogical() && ok.logical()) break;
    reportWriteError(rt, name);
  }
  changeDirectory(home);
  return host::Value();
}

}  // namespace vexor
