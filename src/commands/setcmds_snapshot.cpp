// SAVE SET and RESTORE SET: the settings table to and from a memory file of 70 variables _K_V__1_nn / _K_V__2_nn.
#include <string>

#include "commands/setcmds.h"
#include "dos/path.h"
#include "host/core/memvar.h"
#include "lifecycle/xbase.h"

namespace vexor {

namespace {

// Slot n is saved as _K_V__1_<n+10> (value) and _K_V__2_<n+10> (name), so every name has ten letters.
std::string snapshotVar(int column, int slot) {
  return "_K_V__" + std::to_string(column) + "_" + std::to_string(slot + 10);
}

// The file name with the home directory in front; empty for an empty name.
std::string snapshotFile(host::Runtime& rt, const host::Args& args) {
  std::string file = args[0].isChar() ? alltrim(args[0].str()) : std::string("KV_SET");
  if (file.empty()) return {};
  return mvStr(rt, "_K_V_ENVIR") + file;
}

// The memory file on disk: ".mem" added unless the name carries an extension of its own.
std::string memoryFile(const std::string& file) { return dos::withDefaultExtension(file, ".MEM"); }

}  // namespace

host::Value kv_setsave(host::Runtime& rt, host::Args& args) {
  std::string file = snapshotFile(rt, args);
  if (file.empty()) return host::Value(false);
  ensureSetTable(rt);
  for (int column = 1; column <= 2; ++column)
    for (int slot = 1; slot <= kSetSlots; ++slot) {
      host::Value v = column == 1 ? setSlot(rt, slot) : host::Value(setName(rt, slot));
      // The memory file holds texts, numbers, dates and logicals only.
      if (!(v.isChar() || v.isNum() || v.isLogical() || v.isDate())) v = host::Value("");
      declarePrivate(rt, snapshotVar(column, slot), v);
    }
  rt.call("__MSAVE", {host::Value(file), host::Value("_k_v__*"), host::Value(true)});
  rt.call("__MRELEASE", {host::Value("_k_v__*"), host::Value(true)});
  return host::Value(true);
}

host::Value kv_setrest(host::Runtime& rt, host::Args& args) {
  std::string file = snapshotFile(rt, args);
  if (file.empty()) return host::Value(false);
  host::Value exists = rt.call("FILE", {host::Value(memoryFile(file))});
  if (!exists.isLogical() || !exists.logical()) return host::Value(false);
  host::Args none;
  kv_setinit(rt, none);
  rt.call("__MRESTORE", {host::Value(file), host::Value(true)});
  // PROMPT and STEP (slots 34 and 35) are saved but keep their current values.
  for (int slot = 1; slot <= 33; ++slot) {
    std::string name = mvStr(rt, snapshotVar(2, slot));
    host::Value* value = rt.memvars().find(snapshotVar(1, slot));
    if (name.empty() || !value) continue;
    setWrite(rt, name.substr(0, 4), *value);
  }
  rt.call("__MRELEASE", {host::Value("_k_v__*"), host::Value(true)});
  return host::Value(true);
}

}  // namespace vexor
