// KV_INIT, _KVINIT and the banner: the public system variables and everything start-up reads.
#include "lifecycle/init.h"

#include <cstdlib>
#include <string_view>

#include "dos/file.h"
#include "dos/path.h"
#include "dos/services/dirs.h"
#include "host/core/memvar.h"
#include "host/lib/memfile.h"
#include "lifecycle/colours.h"
#include "lifecycle/config.h"
#include "lifecycle/exit.h"
#include "lifecycle/recovery.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"

namespace vexor {

namespace {

host::Value strings(size_t n) {
  host::Value a = host::Value::array(n);
  for (auto& v : a.arr()->items) v = host::Value("");
  return a;
}

// Watch, step and break lists: nine entries and their count in element 10.
host::Value countedList() {
  host::Value a = strings(10);
  a.arr()->items[9] = host::Value(0);
  return a;
}

void pub(host::Runtime& rt, std::string_view name, host::Value v) { declarePublic(rt, name) = std::move(v); }

void createPublics(host::Runtime& rt) {
  static const char* const kLogical[] = {
      "_K_V_VEXOR", "COLOR_MON", "_K_V_PRMPT", "_K_V_STAT",  "_K_V_TALK",  "_K_V_BREAK", "_K_V_TRACE",
      "_K_V_STEP",  "_K_V_STEP2", "_K_V_STEPA", "_K_V_TMODE", "_K_V_MAIN", "_K_V_DO",    "_K_V_ERROR",
      "_K_V_RNTM",  "_K_V_BATCH"};
  static const char* const kText[] = {"_K_V_CLR",   "_K_V_PPP",  "_K_V_XPROC", "_K_V_PROC",  "_K_V_PROCS",
                                      "_K_V_PRG",   "_K_V_DUMMY", "_K_V_ENVIR", "_K_V_CDIR", "_K_V_HIST",
                                      "_K_V_SWAP",  "_K_V_PDIR", "_K_V_ODIR",  "_K_V_DSCRN"};
  static const char* const kNumber[] = {"_K_V_PRCOL", "_K_V_LINE", "_K_V_SRATE", "_K_V_BFILE", "_K_V_FLDK"};
  // A public starts as .F.; _KVINIT gives each its value.
  for (const char* n : kLogical) declarePublic(rt, n);
  for (const char* n : kText) declarePublic(rt, n);
  for (const char* n : kNumber) declarePublic(rt, n);
  pub(rt, "_K_V_COLOR", host::Value::array(kColourEntries));
  for (int k = 1; k <= 5; ++k) pub(rt, "_K_V_PRG" + std::to_string(k), host::Value::array(kUserCommands));
  for (const char* n : {"_K_V_WATCH", "_K_V_STEPP", "_K_V_BPROC"}) pub(rt, n, host::Value::array(10));
  pub(rt, "_K_V_EDIT", host::Value::array(3));
  pub(rt, "_K_V_SET1", host::Value::array(35));
  pub(rt, "_K_V_SET2", host::Value::array(35));
}

void setDefaults(host::Runtime& rt) {
  for (const char* n : {"_K_V_VEXOR", "COLOR_MON", "_K_V_PRMPT", "_K_V_STAT", "_K_V_TALK", "_K_V_BREAK", "_K_V_DO"})
    setMv(rt, n, host::Value(true));
  for (const char* n : {"_K_V_TRACE", "_K_V_STEP", "_K_V_STEP2", "_K_V_STEPA", "_K_V_TMODE", "_K_V_MAIN",
                        "_K_V_ERROR", "_K_V_RNTM", "_K_V_BATCH"})
    setMv(rt, n, host::Value(false));
  for (const char* n : {"_K_V_XPROC", "_K_V_PROC", "_K_V_PROCS", "_K_V_PRG", "_K_V_DUMMY", "_K_V_ENVIR",
                        "_K_V_CDIR", "_K_V_HIST", "_K_V_SWAP", "_K_V_PDIR", "_K_V_ODIR", "_K_V_DSCRN"})
    setMv(rt, n, host::Value(""));
  setMv(rt, "_K_V_CLR", host::Value(startupColour(1)));
  setMv(rt, "_K_V_PPP", host::Value("DOS"));
  for (const char* n : {"_K_V_PRCOL", "_K_V_LINE", "_K_V_SRATE", "_K_V_BFILE"}) setMv(rt, n, host::Value(0));
  setMv(rt, "_K_V_FLDK", host::Value(289));
  for (int k = 1; k <= 5; ++k) setMv(rt, "_K_V_PRG" + std::to_string(k), strings(kUserCommands));
  for (const char* n : {"_K_V_WATCH", "_K_V_STEPP", "_K_V_BPROC"}) setMv(rt, n, countedList());
  setMv(rt, "_K_V_EDIT", strings(3));
  declarePrivate(rt, "_K_V_DDPRG", host::Value(""));
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? alltrim(v) : std::string();
}

// The home directory must take files: KVSCRN.MEM is created there first.
bool homeWritable(const std::string& envir) {
  dos::File f = dos::File::create(dos::hostPath(envir + "KVSCRN.MEM"));
  bool ok = f.isOpen();
  f.close();
  return ok;
}

void saveDosScreen(host::Runtime& rt, const std::string& envir) {
  setMv(rt, "_K_V_DSCRN", host::Value(saveRegion(rt, 0, 0, maxRow(rt), maxCol(rt))));
  host::lib::saveMemory(rt, envir + "KVSCRN", "_K_V_DSCRN", true);
  setMv(rt, "_K_V_DSCRN", host::Value(""));
  removeOnExit(rt, dos::findFile(rt, envir + "KVSCRN.MEM"));
}

void readConfigFile(host::Runtime& rt) {
  std::string name = systemFile(rt, "VEXOR.SYS");
  if (name.empty()) return;
  dos::File f = dos::File::openRead(dos::hostPath(name));
  if (!f.isOpen()) return;
  qout(rt, "Loading VEXOR.SYS...");
  long long size = f.size();
  std::string bytes(size_t(size > 0 ? size : 0), '\0');
  long long got = bytes.empty() ? 0 : f.readAt(0, bytes.data(), bytes.size());
  bytes.resize(size_t(got > 0 ? got : 0));
  f.close();
  applyConfigText(rt, bytes);
}

void readColours(host::Runtime& rt) {
  host::Value* table = rt.memvars().find("_K_V_COLOR");
  if (!table || !table->isArray()) return;
  auto& items = table->arr()->items;
  if (items.size() < size_t(kColourEntries)) items.resize(kColourEntries);
  for (int n = 1; n < kColourEntries; ++n) items[size_t(n - 1)] = host::Value(startupColour(n));
  items[kColourEntries - 1] = host::Value(sourceAttributes());
  std::string file = systemFile(rt, "KVCOLOR.MEM");
  if (!file.empty()) loadColourFile(rt, file, *table);
  std::string clr = colourEntry(rt, 1);
  setMv(rt, "_K_V_CLR", host::Value(clr));
  kvColor(rt, clr);
}

// The DO= procedure fails under the error screen like a program; its BREAK
// (ENTER, B) lands at the dot prompt, not out of the system.
void runStartupProcedure(host::Runtime& rt, const std::string& proc) {
  try {
    rt.call("KV_DO", {host::Value(proc)});
  } catch (const host::BreakSignal&) {
    if (mvLog(rt, "_K_V_MAIN")) restartAfterError(rt, true);
  }
}

void startupAction(host::Runtime& rt) {
  clearScreen(rt);
  clearGets(rt);
  std::string cmd = mvStr(rt, "_K_V_CMD");
  if (!cmd.empty()) {
    callIf(rt, "SETTYPEAHEAD", {host::Value(40)});
    keyboard(rt, "BATCH " + cmd + "\r");
    return;
  }
  std::string autoexec = systemFile(rt, "AUTOEXEC.KVB");
  if (!autoexec.empty()) {
    host::Value h = callIf(rt, "FOPEN", {host::Value(autoexec)});
    if (h.isNum() && h.num() >= 0) {
      setMv(rt, "_K_V_BATCH", host::Value(true));
      setMv(rt, "_K_V_BFILE", h);
      return;
    }
  }
  rt.call("_KVBANNER");
}

}  // namespace

std::string homeDirectory() {
  std::string dir = env("VEXOR5");
  if (dir.empty()) dir = env("VEXOR5 ");  // DOS keeps SET VEXOR5 =dir under this name
  return dir.empty() ? dir : dir + "\\";
}

std::string systemFile(host::Runtime& rt, const std::string& name) {
  std::string here = cdnam(rt, name);
  if (dos::resolve(here).exists) return here;
  std::string home = mvStr(rt, "_K_V_ENVIR") + name;
  return dos::resolve(home).exists ? home : std::string();
}

host::Value _kvinit(host::Runtime& rt, host::Args&) {
  bool init = mvLog(rt, "_K_V_INIT", true);
  bool supervised = mvLog(rt, "_K_V_RT", true);
  setCursorOn(rt, true);
  setDefaults(rt);

  std::string envir = homeDirectory();
  setMv(rt, "_K_V_ENVIR", host::Value(envir));
  if (init) {
    if (!homeWritable(envir)) {
      qout(rt, "Invalid directory in SET VEXOR5=<directory>: ");
      qout(rt, envir);
      // A start-up that cannot go on is no success for the shell either.
      throw host::QuitSignal{1};
    }
    saveDosScreen(rt, envir);
  }

  kvColor(rt, "W+/B");
  clearScreen(rt);
  clearGets(rt);
  setPos(rt, 24, 0);
  callIf(rt, "SETCANCEL", {host::Value(false)});
  setMv(rt, "_K_V_DO", host::Value(true));
  setMv(rt, "_K_V_FLDK", host::Value(289));
  setMv(rt, "_K_V_CDIR", host::Value(curpathOf({})));

  readConfigFile(rt);
  readColours(rt);

  if (init) {
    if (!supervised) startupAction(rt);
    std::string proc = mvStr(rt, "_K_V_DDPRG");
    if (!proc.empty()) runStartupProcedure(rt, proc);
  } else {
    setMv(rt, "_K_V_DO", host::Value(true));
  }
  return host::Value();
}

host::Value kv_init(host::Runtime& rt, host::Args& args) {
  host::Value* marker = rt.memvars().find("_K_V_VEXOR");
  if (marker && marker->isLogical()) return host::Value(true);
  // The parameters, as PARAMETERS would declare them, for _KVINIT to read.
  declarePrivate(rt, "_K_V_INIT", host::Value(argLog(args, 0, true)));
  declarePrivate(rt, "_K_V_RT", host::Value(argLog(args, 1, true)));
  createPublics(rt);
  rt.call("_KVINIT");
  return host::Value(true);
}

host::Value _kvbanner(host::Runtime& rt, host::Args&) {
  // Plain text until the pop-up windows draw it in its exploding window.
  static const char* const kLines[] = {
      "VEXOR Tutor",
      "A workbench for the xBase language",
      "",
      "Type commands and expressions at the dot prompt.",
      "TUTOR starts the lessons, F1 gives help;",
      "QUIT ends the session.",
  };
  int row = 8;
  for (const char* line : kLines) {
    int len = int(std::string_view(line).size());
    sayAt(rt, row++, (80 - len) / 2, line);
  }
  setPos(rt, 24, 0);
  return host::Value();
}

void installInit(host::Runtime& rt) {
  defineProc(rt, "KV_INIT", kv_init);
  defineProc(rt, "_KVINIT", _kvinit);
  defineProc(rt, "_KVBANNER", _kvbanner);
}

}  // namespace vexor
