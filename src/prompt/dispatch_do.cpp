// DO and REDO: the prompt's screen kept in _KVSCRN.MEM, arguments by reference, and the warning for lost system variables.
#include <cctype>
#include <vector>

#include "commands/trace.h"
#include "dos/path.h"
#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "host/lib/memfile.h"
#include "lifecycle/exit.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/dispatch.h"
#include "prompt/dispatch_forms.h"
#include "prompt/syntax.h"

namespace vexor {

namespace {

const char* const kArgs[] = {"_K_V_EC2", "_K_V_EC3", "_K_V_EC4", "_K_V_EC5", "_K_V_EC6",
                             "_K_V_EC7", "_K_V_EC8", "_K_V_EC9", "_K_V_EC0"};

bool plainName(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// DO (expr) names the procedure by value.
std::string procedureName(host::Runtime& rt, const std::string& text) {
  std::string t = alltrim(text);
  if (!startsWith(t, "(")) return t;
  host::Value v = userEval(rt, t);
  return v.isChar() ? alltrim(v.str()) : std::string();
}

// Each piece is passed by reference when it names a variable, so the
// program's changes to its parameters reach the prompt's variables.
host::Args arguments(host::Runtime& rt) {
  std::vector<host::Value> values;
  std::vector<host::Value*> refs;
  for (const char* n : kArgs) {
    std::string text = alltrim(clause(rt, n));
    host::Value* var = plainName(text) ? rt.memvars().find(text) : nullptr;
    values.push_back(var ? *var : userEval(rt, text));
    refs.push_back(var);
  }
  return host::Args(std::move(values), std::move(refs));
}

void runProcedure(host::Runtime& rt) {
  bool fullErrors = mvLog(rt, "_K_V_BREAK", true);
  if (syntx(rt, false,
            {"_K_V_EC1", "WITH ", "_K_V_EC2", ",", "_K_V_EC3", ",", "_K_V_EC4", ",", "_K_V_EC5", ",", "_K_V_EC6", ",",
             "_K_V_EC7", ",", "_K_V_EC8", ",", "_K_V_EC9", ",", "_K_V_EC0"})) {
    if (fullErrors) setMv(rt, "_K_V_DO", host::Value(true));
    std::string name = procedureName(rt, clause(rt, "_K_V_EC1"));
    host::Args args = arguments(rt);
    UserExact exact(rt);
    rt.call(name, args);
    return;
  }
  std::string name = alltrim(mvStr(rt, "_K_V_UCMD2"));
  setMv(rt, "_K_V_UCMD2", host::Value(name));
  if (fullErrors) setMv(rt, "_K_V_DO", host::Value(true));
  setSyner(rt, false);
  UserExact exact(rt);
  rt.call(name);
}

// The program released the system's variables (CLEAR ALL, CLEAR MEMORY, a
// RESTORE that was not additive).
bool systemVariablesLost(host::Runtime& rt) {
  host::Value* trace = rt.memvars().find("_K_V_TRACE");
  return !trace || !trace->isLogical();
}

}  // namespace

void doForm(host::Runtime& rt) {
  if (alltrim(mvStr(rt, "_K_V_UCMD2")).empty()) return;
  std::string envir = mvStr(rt, "_K_V_ENVIR");
  setMv(rt, "_K_V_SCRN", host::Value(saveRegion(rt, 0, 0, 24, 79)));
  host::lib::saveMemory(rt, envir + "_KVSCRN", "_K_V_SCRN", true);
  setMv(rt, "_K_V_SCRN", host::Value(""));
  std::string file = envir + "_KVSCRN.MEM";
  // Gone however the program ends; on a normal return its screen comes back first.
  ScratchFile screenFile(dos::findFile(rt, file));

  refreshTracer(rt);
  try {
    runProcedure(rt);
  } catch (const host::BreakSignal&) {
    // The runtime form of the error screen (ENTER, B): with the system's
    // variables gone there is no prompt to break to, so the system restarts
    // as after a program that returned without them.
    if (!systemVariablesLost(rt)) throw;
  }

  if (systemVariablesLost(rt)) {
    rt.call("_KVQUIT", {host::Value(true)});
    setMv(rt, "_K_V_CMD", host::Value("INIT"));
    clearTypeahead(rt);
    rt.call("__WAIT");
    return;
  }
  rt.sets().set(host::SET_EXACT, host::Value(false));
  if (dos::findFile(rt, file).empty()) return;
  host::lib::restoreMemory(rt, file, true);
  restoreRegion(rt, 0, 0, 24, 79, mvStr(rt, "_K_V_SCRN"));
  screenFile.erase();
  setMv(rt, "_K_V_SCRN", host::Value(""));
}

host::Value _kvquit(host::Runtime& rt, host::Args& args) {
  rt.call("SETCOLOR", {host::Value("")});
  clearScreen(rt);
  clearGets(rt);
  rt.sets().set(host::SET_CONSOLE, host::Value(true));
  for (const char* line : {"Your application program has cleared VEXOR memvars",
                           "Do not use the following commands in your code:",
                           "CLEAR ALL,  CLEAR MEMORY,  RESTORE FROM <non-additive>"}) {
    rt.call("QOUT");
    rt.call("QOUT", {host::Value(line)});
  }
  rt.call("QOUT");
  setCursorOn(rt, true);
  if (args.size() == 0) throw host::QuitSignal{rt.errorLevel()};
  return host::Value();
}

}  // namespace vexor
