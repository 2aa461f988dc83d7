// The split of a line into the command variables, the chain of tests in its order, and the common tail.
#include "prompt/dispatch.h"

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/batch.h"
#include "prompt/dispatch_forms.h"
#include "prompt/dot.h"
#include "prompt/evalline.h"
#include "prompt/kvdo.h"

namespace vexor {

namespace {

constexpr std::string_view kDisplayFamily = "DISP LIST SAVE REST RUN  !    DOS  WHER";
constexpr std::string_view kDataFamily =
    "SEAR LABE REPO DUMP COLO CHR  PRIN KEY  EXTR "
    "INSE JOIN UPDA TOTA TYPE SORT MODI CREA COPY RECA REPL INKE DELE IMPO UTIL ";
constexpr std::string_view kNavigationFamily =
    "@    USE  "
    "CLOS GO   GOTO SELE LIB  ERAS RENA FIND INDE "
    "DIR  SEEK KEYB READ LOCA SKIP BATC GOLI IF   "
    "COMM CONT EJEC PACK REIN HELP UNLO ZAP  CANC ASSI ";
constexpr std::string_view kEditFamily = "EDIT VIEW BROW APPE ";
constexpr std::string_view kWatchFamily = "WATC STEP DLIB PROC ";

enum class After { Tail, TopOfLoop };

bool comment(std::string_view cmd1) {
  return startsWith(cmd1, ":") || startsWith(cmd1, "*") || startsWith(cmd1, "&") || startsWithCi(cmd1, "NOTE");
}

// The first test that succeeds decides.
After chain(host::Runtime& rt) {
  std::string cmd = mvStr(rt, "_K_V_CMD");
  std::string cmd1 = mvStr(rt, "_K_V_CMD1");
  std::string ucmd2 = mvStr(rt, "_K_V_UCMD2");
  std::string ncmd = mvStr(rt, "_K_V_NCMD");
  auto is = [&](std::string_view word) { return startsWith(cmd, word); };
  auto family = [&](std::string_view list) { return familyTest(cmd1, list); };
  char first = cmd.empty() ? ' ' : cmd[0];
  bool special = first == '?' || first == '/' || first == '@' || first == '!';

  if (expressionForm(rt)) return After::TopOfLoop;
  if (is("TUTO")) {
    kvDo(rt, "_KVTUTOR()");
  } else if (first == '?') {
    printForm(rt);
  } else if ((startsWith(ucmd2, "=") || rtrim(cmd1).find('=') != std::string::npos) && !special && first != '*') {
    assignForm(rt);
  } else if (is("STOR")) {
    storeForm(rt);
  } else if (is("BROW") && alltrim(ucmd2).empty()) {
    kvDo(rt, "KV_BROWSE()");
  } else if (is("RETU") || is("EXIT")) {
    setMv(rt, "_K_V_RET", host::Value(true));
    throw host::BreakSignal{};
  } else if (is("CLEA")) {
    clearForm(rt);
  } else if (is("DO ") || is("REDO")) {
    doForm(rt);
  } else if (is("MENU")) {
    menuForm(rt);
  } else if (is("ACCE")) {
    acceptForm(rt);
  } else if (is("QUER")) {
    queryForm(rt);
  } else if (is("COUN")) {
    countForm(rt);
  } else if (is("SAVE") && startsWith(ucmd2, "SCRE")) {
    saveScreenForm(rt);
  } else if (is("REST") && (startsWith(ucmd2, "FROM") || startsWith(ucmd2, "SCRE"))) {
    restoreForm(rt);
  } else if (is("HELP ")) {
    kvDo(rt, "_KVHELP");
  } else if (alltrim(cmd).empty()) {
    // nothing to do, and no error
  } else if (family(kDisplayFamily) || first == '/') {
    kvDo(rt, "_KVDBUG3");
    if (mvLog(rt, "_K_V_SYNER")) kvDo(rt, "_KVSTAT");
  } else if (is("SET")) {
    kvDo(rt, "_KVDBUG4");
  } else if (first == '@') {
    kvDo(rt, "_KVDOT3");
  } else if (family(kDataFamily)) {
    kvDo(rt, "_KVDOT2");
  } else if (family(kNavigationFamily)) {
    navigationFamily(rt);
  } else if (family(kEditFamily)) {
    kvDo(rt, "_KVEDIT");
  } else if (family(kWatchFamily)) {
    kvDo(rt, "_KVDBUG2");
  } else if (is("QUIT")) {
    quitSystem(rt);
  } else if (comment(cmd1)) {
    // a comment
  } else if (is("CD")) {
    cdForm(rt);
  } else if (is("DECL")) {
    declareForm(rt);
  } else if (is("INPU")) {
    inputForm(rt);
  } else if (is("WAIT")) {
    waitForm(rt);
  } else if (is("PRIV") || is("PUBL")) {
    privateForm(rt);
  } else if (is("RELE")) {
    releaseForm(rt);
  } else if (is("AVER") || is("SUM")) {
    sumForm(rt, is("AVER"));
  } else if (ncmd.size() > 1 && ncmd[1] == ':' && alltrim(ncmd).size() == 2) {
    driveForm(rt);
  } else {
    setSyner(rt, true);
  }
  return After::Tail;
}

// Kinds of the user command table: a DOS command, a procedure, a batch file.
void userCommand(host::Runtime& rt) {
  host::Value* words = rt.memvars().find("_K_V_PRG1");
  if (!words || !words->isArray()) return;
  std::string word = alltrim(mvStr(rt, "_K_V_CMD1"));
  auto field = [&](int column, size_t slot) {
    host::Value* a = rt.memvars().find("_K_V_PRG" + std::to_string(column));
    if (!a || !a->isArray() || slot >= a->arr()->items.size()) return std::string();
    const host::Value& v = a->arr()->items[slot];
    return v.isChar() ? v.str() : std::string();
  };
  for (size_t slot = 0; slot < 25 && slot < words->arr()->items.size(); ++slot) {
    std::string name = alltrim(field(1, slot));
    if (name.empty() || upper(name) != upper(word)) continue;
    callIf(rt, "QOUT");
    std::string kind = upper(alltrim(field(5, slot)));
    std::string cmd2 = mvStr(rt, "_K_V_CMD2");
    if (kind == "C") {
      callIf(rt, "QOUT");
      if (upper(alltrim(field(4, slot))) == "RUN")
        rt.call("__RUN", {host::Value(rtrim(alltrim(field(2, slot)) + " " + cmd2))});
    } else if (kind == "P") {
      kvDo(rt, alltrim(field(2, slot)));
    } else if (kind == "B") {
      std::string args = alltrim(field(2, slot)) + " " + cmd2;
      setMv(rt, "_K_V_CMD", host::Value("BATC"));
      setMv(rt, "_K_V_CMD2", host::Value(args));
      setMv(rt, "_K_V_UCMD2", host::Value(args));
      navigationFamily(rt);
    }
    setSyner(rt, false);
    return;
  }
}

void tail(host::Runtime& rt) {
  rt.sets().set(host::SET_EXACT, host::Value(false));
  if (startsWith(mvStr(rt, "_K_V_CMD"), "INIT")) restartSystem(rt);
  if (mvLog(rt, "_K_V_SYNER")) userCommand(rt);
  if (mvLog(rt, "_K_V_SYNER")) {
    rt.sets().set(host::SET_CONSOLE, host::Value(true));
    setPos(rt, 24, 0);
    rt.call("QOUT", {host::Value(" Syntax Error")});
  }
}

}  // namespace

void splitCommand(host::Runtime& rt, std::string_view text) {
  std::string line(text.substr(0, text.find("&&")));
  line += ' ';
  size_t blank = line.find(' ');
  std::string rest = ltrim(std::string_view(line).substr(blank + 1)).substr(0, 255) + "   ";
  setMv(rt, "_K_V_CMD2", host::Value(rest));
  setMv(rt, "_K_V_CMD1", host::Value(line.substr(0, blank) + "    "));
  setMv(rt, "_K_V_NCMD", host::Value(line));
  setMv(rt, "_K_V_CMD", host::Value(upper(line)));
  setMv(rt, "_K_V_UCMD2", host::Value(upper(rest)));
}

bool familyTest(std::string_view cmd1, std::string_view list) {
  std::string four = upper(cmd1.substr(0, 4));
  four.resize(4, ' ');
  return list.find(four) != std::string_view::npos;
}

void navigationFamily(host::Runtime& rt) { kvDo(rt, "_KVDOT3"); }

host::Value _kvdot1(host::Runtime& rt, host::Args&) {
  rt.sets().set(host::SET_EXACT, host::Value(false));
  setSyner(rt, false);
  splitCommand(rt, mvStr(rt, "_K_V_CMD"));
  if (chain(rt) == After::Tail) tail(rt);
  return host::Value();
}

void installDispatcher(host::Runtime& rt) {
  rt.routines().add(kDispatcher, _kvdot1, false);
  defineProc(rt, "_KVQUIT", _kvquit);
}

}  // namespace vexor
