// The output commands of the data family: TYPE, LABEL FORM, REPORT FORM, SEARCH and MODIFY COMMAND.
#include <vector>

#include "commands/data.h"
#include "commands/navigation.h"
#include "commands/scope.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/dispatch_forms.h"
#include "prompt/syntax.h"

namespace vexor {

namespace {

const Items kFormHead = Items{"FORM", "_K_V_V1"} + kScopeItems;

// Where a form's output goes besides the screen.
struct Destination {
  bool printer = false;
  host::Value file;  // NIL: no file
};

void runForm(host::Runtime& rt, std::string_view routine, const Destination& to, std::vector<host::Value> tail) {
  ScopeArgs scope = scopeFromClauses(rt);
  // A form prints at every record anyway: the probe stays at every record,
  // and paints nothing over the output once it has ended.
  scope.probing.reset();
  std::vector<host::Value> args = {host::Value(fileClause(rt, "_K_V_V1")), host::Value(to.printer), to.file,
                                   host::Value(false)};
  for (host::Value& v : scope.values()) args.push_back(std::move(v));
  for (host::Value& v : tail) args.push_back(std::move(v));
  UserExact exact(rt);
  rt.call(routine, args);
}

std::string heading(host::Runtime& rt) {
  if (!given(rt, "_K_V_EC1")) return {};
  host::Value v = userEval(rt, clause(rt, "_K_V_EC1"));
  return v.isChar() ? v.str() : std::string();
}

}  // namespace

void typeCommand(host::Runtime& rt) {
  rt.call("QOUT");  // the file's text starts under the command, not after it
  if (form(rt, {"_K_V_V1", "TO ", "FILE", "_K_V_V2"})) {
    std::string file = fileClause(rt, "_K_V_V1");
    rt.call("__TYPEFILE", {host::Value(file), host::Value(false)});
    rt.call("__COPYFILE", {host::Value(file), host::Value(fileClause(rt, "_K_V_V2"))});
  } else if (form(rt, {"_K_V_V1", "TO ", "PRIN"})) {
    rt.call("__TYPEFILE", {host::Value(fileClause(rt, "_K_V_V1")), host::Value(true)});
  } else {
    setSyner(rt, false);
    rt.call("__TYPEFILE", {host::Value(alltrim(mvStr(rt, "_K_V_UCMD2"))), host::Value(false)});
  }
}

void labelCommand(host::Runtime& rt) {
  struct Form {
    Items tail;
    bool sample, printer, file;
  } forms[] = {
      {{}, false, false, false},
      {{"SAMP"}, true, false, false},
      {{"TO ", "PRIN"}, false, true, false},
      {{"SAMP", "TO ", "PRIN"}, true, true, false},
      {{"TO ", "FILE", "_K_V_V2"}, false, false, true},
  };
  for (const Form& f : forms) {
    if (!form(rt, kFormHead + f.tail)) continue;
    Destination to{f.printer, f.file ? host::Value(fileClause(rt, "_K_V_V2")) : host::Value()};
    qout(rt, "");
    runForm(rt, "__LABELFORM", to, {host::Value(f.sample)});
    return;
  }
}

void reportCommand(host::Runtime& rt) {
  struct Form {
    Items tail;
    bool printer, file, summary;
  } forms[] = {
      {{}, false, false, false},
      {{"TO ", "PRIN"}, true, false, false},
      {{"TO ", "PRIN", "SUMM"}, true, false, true},
      {{"TO ", "FILE", "_K_V_V2"}, false, true, false},
      {{"TO ", "FILE", "_K_V_V2", "SUMM"}, false, true, true},
  };
  for (const Form& f : forms) {
    if (!form(rt, kFormHead + f.tail + Items{"HEAD", "_K_V_EC1"})) continue;
    Destination to{f.printer, f.file ? host::Value(fileClause(rt, "_K_V_V2")) : host::Value()};
    std::string head = heading(rt);
    runForm(rt, "__REPORTFORM", to,
            {host::Value(false), host::Value(head), host::Value(false), host::Value(f.summary)});
    return;
  }
}

void searchCommand(host::Runtime& rt) {
  for (const char* v : {"_K_V_V1", "_K_V_V2", "_K_V_V3"}) setMv(rt, v, host::Value(""));
  setMv(rt, "_K_V_PRINT", host::Value(false));
  if (alltrim(mvStr(rt, "_K_V_CMD2")).empty()) return;
  if (!syntx(rt, true, {"_K_V_V1", "_K_V_V2"})) {
    if (!syntx(rt, true, {"_K_V_V1", "_K_V_V2", "TO ", "_K_V_V3"})) return;
    setMv(rt, "_K_V_PRINT", host::Value(true));
  }
  qout(rt, "");
  systemCall(rt, "KV_SEARCH", {mv(rt, "_K_V_V1"), mv(rt, "_K_V_V2"), mv(rt, "_K_V_V3")});
}

void modifyCommand(host::Runtime& rt) {
  std::string rest = alltrim(mvStr(rt, "_K_V_UCMD2"));
  if (startsWith(rest, "STRU")) {
    systemCall(rt, "KV_MODSTRU", {});
    return;
  }
  if (!startsWith(rest, "COMM")) return;  // any other MODIFY does nothing
  std::string words = alltrim(mvStr(rt, "_K_V_CMD2"));
  size_t blank = words.find(' ');
  words = blank == std::string::npos ? std::string() : alltrim(words.substr(blank));
  std::string file = words.substr(0, words.find(' '));
  if (file.empty()) return;
  if (file.find('.') == std::string::npos) file += ".prg";
  rt.call("SET", {host::Value(32), host::Value(false)});
  host::Value text = rt.call("MEMOREAD", {host::Value(file)});
  setMv(rt, "_K_V_MEMO", text.isChar() ? text : host::Value(""));
  host::Value saved = systemCall(
      rt, "KV_MEMO",
      {host::Value("_k_v_memo"), host::Value(1), host::Value(0), host::Value(23), host::Value(79), host::Value(true),
       host::Value(true), host::Value(true), host::Value("D"), host::Value(0), host::Value("W+/W"),
       host::Value("W+/B"), host::Value(true), host::Value(false), host::Value(" " + file)});
  if (saved.isLogical() && saved.logical()) {
    host::Value hard = rt.call("HARDCR", {mv(rt, "_K_V_MEMO")});
    rt.call("MEMOWRIT", {host::Value(file), hard});
  }
  rt.call("SET", {host::Value(32), host::Value(true)});
}

}  // namespace vexor
