// _KVEDIT: EDIT with its FILE, MEMO, PRG and text-file forms, VIEW, BROWSE with a field list, APPEND.
#include "workbench/editcmd.h"

#include <sstream>
#include <vector>

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "prompt/syntax.h"
#include "workbench/records.h"

namespace vexor {

namespace {

using host::Value;

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

void setSyner(host::Runtime& rt, bool on) { setMv(rt, "_K_V_SYNER", Value(on)); }

// The full-screen editor in one mode over a saved screen.
void fullScreen(host::Runtime& rt, const char* mode) {
  std::string image = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
  declarePrivate(rt, "_code", Value(mode));
  rt.call("_KVFULSCR");
  restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), image);
}

void textEditor(host::Runtime& rt, const std::string& a, const std::string& b, const std::string& c, bool s) {
  kvDoCall(rt, "_K_V_EDIT", {Value(a), Value(b), Value(c), Value(s), Value(false), Value(false)});
}

void editMemo(host::Runtime& rt, const std::string& wanted) {
  if (!rt.call("USED").logical()) return;
  std::string field;
  for (int f = 1, n = wb::fieldCount(rt); f <= n && field.empty(); ++f) {
    if (wb::fieldType(rt, f) != 'M') continue;
    std::string name = wb::fieldName(rt, f);
    if (wanted.empty() || upper(name) == upper(wanted)) field = name;
  }
  if (field.empty()) return;
  kvDoCall(rt, "KV_MEMO", {Value(field), Value(1), Value(0), Value(23), Value(79), Value(true), Value(true),
                           Value(true), Value("S"), Value(0), Value("W+/W"), Value("W+/GR"), Value(false),
                           Value(false), Value("Memo Field: " + field)});
}

void editCommand(host::Runtime& rt) {
  std::vector<std::string> w = words(mvStr(rt, "_K_V_CMD2"));
  if (w.empty()) {
    if (!rt.call("USED").logical()) {
      qout(rt, "No database selected");
    } else if (wb::atEof(rt)) {
      qout(rt, "End of File");
    } else {
      std::string image = saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt));
      rt.call("KV_EDIT");
      restoreRegion(rt, 0, 0, maxRow(rt), maxCol(rt), image);
    }
    return;
  }
  std::string first = upper(w[0]);
  bool slashS = upper(w.back()) == "/S";
  if (slashS) w.pop_back();
  if (!slashS && first == "FILE" && w.size() >= 2) {
    textEditor(rt, w[1], w.size() > 2 ? w[2] : "", "", false);
  } else if (!slashS && first == "MEMO") {
    editMemo(rt, w.size() > 1 ? w[1] : "");
  } else if (!slashS && first == "PRG" && w.size() == 1) {
    std::string proc = alltrim(mvStr(rt, "_K_V_PROC"));
    if (proc.empty()) return;
    std::string name = rt.call("KV_OBJFIND", {Value(proc)}).str();
    Value line = rt.call("STR", {mv(rt, "_K_V_LINE")});
    textEditor(rt, name + ".prg", line.isChar() ? line.str() : "", "", true);
  } else if (slashS && !w.empty() && w.size() <= 2) {
    textEditor(rt, w[0], w.size() > 1 ? w[1] : "", "", true);
  } else if (!slashS && w.size() <= 3) {
    textEditor(rt, w[0], w.size() > 1 ? w[1] : "", w.size() > 2 ? w[2] : "", false);
  } else {
    setSyner(rt, true);
  }
}

void browseCommand(host::Runtime& rt) {
  std::string rest = alltrim(mvStr(rt, "_K_V_UCMD2"));
  if (rest.empty()) {
    kvDo(rt, "KV_BROWSE()");
    return;
  }
  if (startsWith(rest, "FIEL") && words(rest).size() == 1) {
    keyboard(rt, "MF");
    kvDo(rt, "KV_BROWSE()");
    return;
  }
  if (!rt.call("USED").logical()) return;
  const char* names[] = {"_K_V_V1", "_K_V_V2", "_K_V_V3", "_K_V_V4", "_K_V_V5",
                         "_K_V_V6", "_K_V_V7", "_K_V_V8", "_K_V_V9"};
  bool ok = syntx(rt, true, {names[0], ",", names[1], ",", names[2], ",", names[3], ",", names[4], ",", names[5],
                             ",", names[6], ",", names[7], ",", names[8]});
  if (!ok) return;
  int fields = wb::fieldCount(rt);
  Value map = Value::array(size_t(fields + 5));
  for (auto& v : map.arr()->items) v = Value(0);
  size_t col = 0;
  for (const char* n : names) {
    std::string name = alltrim(mvStr(rt, n));
    if (name.empty() || upper(name) == "_K_V_DUMMY") continue;
    Value pos = rt.call("FIELDPOS", {Value(name)});
    if (col < map.arr()->items.size()) map.arr()->items[col++] = Value(pos.isNum() ? pos.num() : 0);
  }
  declarePrivate(rt, "_KVBROWSE", map);
  setMv(rt, "_K_V_DO", Value(true));
  kvDoCall(rt, "_KVBROW", {map, Value("")});
  rt.memvars().release("_KVBROWSE");
}

}  // namespace

Value _kvedit(host::Runtime& rt, host::Args&) {
  Value dir = rt.call("KV_CURPATH");
  std::string cmd = mvStr(rt, "_K_V_CMD");
  std::string rest = alltrim(mvStr(rt, "_K_V_UCMD2"));
  if (startsWith(cmd, "EDIT")) {
    rt.sets().set(host::SET_SCOREBOARD, Value(false));
    editCommand(rt);
    rt.sets().set(host::SET_SCOREBOARD, Value(true));
  } else if (startsWith(cmd, "VIEW")) {
    if (!rest.empty()) setSyner(rt, true);
    else if (rt.call("USED").logical()) fullScreen(rt, "V");
  } else if (startsWith(cmd, "BROW")) {
    browseCommand(rt);
  } else if (startsWith(cmd, "APPE")) {
    if (rest.empty()) fullScreen(rt, "A");
    else kvDo(rt, "_KVDOT2");
  } else {
    setSyner(rt, true);
  }
  if (dir.isChar() && !dir.str().empty()) rt.call("KV_CHDIR", {dir});
  return Value();
}

void installEditCommands(host::Runtime& rt) { defineProc(rt, "_KVEDIT", _kvedit); }

}  // namespace vexor
