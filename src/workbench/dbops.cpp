// Driver calls by name for the workbench, and the one-second retry loop of opening a shared table.
#include "workbench/dbops.h"

#include <cctype>

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "host/term/terminal.h"
#include "lifecycle/xbase.h"

namespace vexor::wb {

bool fileExists(host::Runtime& rt, std::string_view name) {
  host::Value v = rt.call("FILE", {host::Value(name)});
  return v.isLogical() && v.logical();
}

bool useTable(host::Runtime& rt, std::string_view file, Mode mode) {
  host::Value shared;
  if (mode != Mode::Plain) shared = host::Value(mode == Mode::Shared);
  rt.call("DBUSEAREA", {host::Value(false), host::Value(), host::Value(file), host::Value(), shared});
  return !netErr(rt) && used(rt);
}

bool netErr(host::Runtime& rt) {
  host::Value v = rt.call("NETERR");
  return v.isLogical() && v.logical();
}

bool used(host::Runtime& rt) {
  host::Value v = rt.call("USED");
  return v.isLogical() && v.logical();
}

std::string alias(host::Runtime& rt) {
  host::Value v = rt.call("ALIAS");
  return v.isChar() ? v.str() : std::string();
}

std::string indexExt(host::Runtime& rt) {
  host::Value v = rt.call("INDEXEXT");
  // Added to names the user gives: lower case, like every extension the system adds.
  std::string ext = v.isChar() ? v.str() : std::string(".NTX");
  for (char& c : ext) c = char(std::tolower((unsigned char)c));
  return ext;
}

void setIndex(host::Runtime& rt, std::string_view file) {
  rt.call("DBCLEARINDEX");
  rt.call("DBSETINDEX", {host::Value(file)});
}

void buildIndex(host::Runtime& rt, std::string_view file, std::string_view key) {
  rt.call("DBCREATEINDEX", {host::Value(file), host::Value(key), host::Value(), host::Value(false)});
}

void setPath(host::Runtime& rt, std::string_view path) { rt.sets().set(host::SET_PATH, host::Value(alltrim(path))); }

void resetPathVar(host::Runtime& rt) { declarePublic(rt, "N_P_A_T_H") = host::Value(std::string(65, ' ')); }

std::string inDir(std::string_view dir, std::string_view name) {
  if (dir.empty() || dir.back() == ':') return std::string(dir) + std::string(name);
  return std::string(dir) + "\\" + std::string(name);
}

bool openWithRetry(host::Runtime& rt, std::string_view file, bool exclusive, double wait) {
  bool forever = wait == 0;
  auto& kb = host::term::terminal(rt).keyboard();
  while (forever || wait > 0) {
    if (useTable(rt, file, exclusive ? Mode::Exclusive : Mode::Plain)) return true;
    kb.inkey(1);
    rt.clock().waitForOthers(1);  // the other session needs real time to let go
    if (!forever) wait -= 1;
  }
  return false;
}

}  // namespace vexor::wb
