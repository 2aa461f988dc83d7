// _KVDOT2: the command words of the data family in their order, and the record commands APPEND, DELETE, RECALL and REPLACE.
#include "commands/data.h"

#include <vector>

#include "commands/navigation.h"
#include "commands/scope.h"
#include "lifecycle/xbase.h"
#include "prompt/dispatch_forms.h"
#include "prompt/syntax.h"
#include "ui/paint.h"

namespace vexor {

namespace {

std::string urest(host::Runtime& rt) { return alltrim(mvStr(rt, "_K_V_UCMD2")); }

// A WHILE clause was written: the matcher leaves ".T." untouched otherwise.
bool whileGiven(host::Runtime& rt) { return clause(rt, "_K_V_EWX") != ".T."; }

// APPEND FROM file [FOR] [WHILE] followed by the items of one text format.
bool appendForm(host::Runtime& rt, const Items& format) {
  return form(rt, Items{"FROM ", "_K_V_V1"} + kForWhileItems + format);
}

void appendFrom(host::Runtime& rt, std::string_view routine, std::vector<host::Value> format) {
  std::string file = fileClause(rt, "_K_V_V1");
  ScopeArgs scope = scopeFromClauses(rt);
  std::vector<host::Value> args = {host::Value(file)};
  for (host::Value& v : format) args.push_back(std::move(v));
  args.push_back(host::Value::array());  // all fields
  for (host::Value& v : scope.values()) args.push_back(std::move(v));
  UserExact exact(rt);
  rt.call(routine, args);
}

void dispatch(host::Runtime& rt) {
  std::string cmd = mvStr(rt, "_K_V_CMD");
  auto is = [&](std::string_view word) { return startsWith(cmd, word); };
  if (is("APPE")) {
    appendCommand(rt);
  } else if (is("COPY")) {
    copyCommand(rt);
  } else if (is("DELE")) {
    markCommand(rt, true);
  } else if (is("RECA")) {
    markCommand(rt, false);
  } else if (is("REPL")) {
    replaceCommand(rt);
  } else if (is("TYPE")) {
    typeCommand(rt);
  } else if (is("INKE")) {
    inkeyTester(rt);
  } else if (is("SORT")) {
    sortCommand(rt);
  } else if (is("CREA")) {
    createCommand(rt);
  } else if (is("MODI")) {
    modifyCommand(rt);
  } else if (is("LABE")) {
    labelCommand(rt);
  } else if (is("REPO")) {
    reportCommand(rt);
  } else if (is("SEAR")) {
    searchCommand(rt);
  } else if (is("TOTA")) {
    totalCommand(rt);
  } else if (is("COLO")) {
    colorCommand(rt);
  } else if (is("INSE")) {
    insertCommand(rt);
  } else if (is("CHR")) {
    chrCommand(rt);
  } else if (is("UTIL")) {
    utilityCommand(rt);
  } else if (is("UPDA")) {
    updateCommand(rt);
  } else if (is("JOIN")) {
    joinCommand(rt);
  } else {
    setSyner(rt, true);
  }
}

}  // namespace

const Items kScopeItems = {"NEXT ", "_K_V_ENX", "FOR ", "_K_V_EFX", "WHIL", "_K_V_EWX"};
const Items kForWhileItems = {"FOR ", "_K_V_EFX", "WHIL", "_K_V_EWX"};

Items operator+(Items a, const Items& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool form(host::Runtime& rt, const Items& items) { return syntx(rt, false, items); }

std::string fileClause(host::Runtime& rt, std::string_view var) { return nameValue(rt, clause(rt, var)); }

bool tableOpen(host::Runtime& rt) {
  host::Value alias = rt.call("ALIAS");
  return alias.isChar() && !alltrim(alias.str()).empty();
}

void appendCommand(host::Runtime& rt) {
  if (form(rt, {"BLAN"})) {
    rt.call("__DBAPPEND");
  } else if (appendForm(rt, {})) {
    appendFrom(rt, "__DBAPP", {});
  } else if (appendForm(rt, {"SDF"})) {
    appendFrom(rt, "__DBAPPSDF", {});
  } else if (appendForm(rt, {"DELI"})) {
    appendFrom(rt, "__DBAPPDEL", {host::Value()});
  } else if (appendForm(rt, {"DELI", "WITH ", "BLAN"})) {
    appendFrom(rt, "__DBAPPDEL", {host::Value("BLANK")});
  } else if (appendForm(rt, {"DELI", "WITH ", "_K_V_V2"})) {
    appendFrom(rt, "__DBAPPDEL", {host::Value(clause(rt, "_K_V_V2"))});
  }
  // Any other APPEND text does nothing and is no error.
  setSyner(rt, false);
}

void markCommand(host::Runtime& rt, bool deleting) {
  std::string rest = urest(rt);
  const char* one = deleting ? "__DBDELETE" : "__DBRECALL";
  host::Value block(rt.compileBlock(std::string("{||") + one + "()}"));
  if (rest.empty()) {
    rt.call(one);
  } else if (rest == "ALL") {
    // No WHILE block: the whole table, and Esc cannot end it.
    rt.call("DBEVAL", {block});
  } else if (deleting && startsWith(rest, "FILE ")) {
    rt.call("FERASE", {host::Value(alltrim(alltrim(mvStr(rt, "_K_V_CMD2")).substr(5)))});
  } else if (form(rt, kScopeItems)) {
    evalInScope(rt, block, scopeFromClauses(rt));
  }
}

void replaceCommand(host::Runtime& rt) {
  enum class Kind { Current, All, Scoped } kind;
  if (form(rt, {"_K_V_EC1", "WITH ", "_K_V_EC2"}))
    kind = Kind::Current;
  else if (form(rt, Items{"ALL ", "_K_V_EC1", "WITH ", "_K_V_EC2"} + kForWhileItems))
    kind = Kind::All;
  else if (form(rt, Items{"NEXT ", "_K_V_ENX", "_K_V_EC1", "WITH ", "_K_V_EC2"} + kForWhileItems))
    kind = Kind::Scoped;
  else
    return;
  std::string field = alltrim(clause(rt, "_K_V_EC1")), value = alltrim(clause(rt, "_K_V_EC2"));
  if (absent(field) || absent(value)) {
    setSyner(rt, true);
    return;
  }
  // The value is part of the block, so it is evaluated afresh for each record.
  host::Value block(rt.compileBlock("{|| _FIELD->" + field + " := " + value + "}"));
  if (kind == Kind::Current) {
    UserExact exact(rt);
    rt.call("EVAL", {block});
    return;
  }
  ScopeArgs scope = scopeFromClauses(rt);
  // ALL is the whole table unless a WHILE says where to start and stop.
  if (kind == Kind::All && !whileGiven(rt)) rt.call("__DBGOTOP");
  evalInScope(rt, block, scope);
}

host::Value _kvdot2(host::Runtime& rt, host::Args&) {
  ui::ensureColours(rt);
  dispatch(rt);
  return host::Value();
}

}  // namespace vexor
