// The commands of the data family that write new tables and files: COPY, SORT, TOTAL, CREATE, UPDATE and JOIN.
#include <vector>

#include "commands/data.h"
#include "commands/navigation.h"
#include "commands/scope.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/dispatch_forms.h"

namespace vexor {

namespace {

std::string urest(host::Runtime& rt) { return alltrim(mvStr(rt, "_K_V_UCMD2")); }

// A clause text as a list of one name, or the empty list (all fields) when absent.
host::Value oneName(host::Runtime& rt, std::string_view var) {
  host::Value list = host::Value::array();
  if (given(rt, var)) list.arr()->items.push_back(host::Value(alltrim(clause(rt, var))));
  return list;
}

host::Value keyBlock(host::Runtime& rt, std::string_view var) {
  return host::Value(rt.compileBlock("{||" + alltrim(clause(rt, var)) + "}"));
}

// routine(file, <middle...>, scope...) with the user's EXACT.
void scoped(host::Runtime& rt, std::string_view routine, std::vector<host::Value> head) {
  ScopeArgs scope = scopeFromClauses(rt);
  for (host::Value& v : scope.values()) head.push_back(std::move(v));
  UserExact exact(rt);
  rt.call(routine, head);
}

bool noTable(host::Runtime& rt) {
  if (tableOpen(rt)) return false;
  qout(rt, "No database selected");
  return true;
}

void copyTo(host::Runtime& rt) {
  if (noTable(rt)) return;
  Items head = Items{"TO ", "_K_V_V1"} + kScopeItems;
  auto file = [&] { return host::Value(fileClause(rt, "_K_V_V1")); };
  host::Value all = host::Value::array();
  if (form(rt, head)) {
    scoped(rt, "__DBCOPY", {file(), all});
  } else if (form(rt, head + Items{"SDF"})) {
    scoped(rt, "__DBCOPYSD", {file(), all});
  } else if (form(rt, head + Items{"DELI"})) {
    scoped(rt, "__DBCOPYDE", {file(), host::Value(), all});
  } else if (form(rt, head + Items{"DELI", "WITH ", "_K_V_V2"})) {
    scoped(rt, "__DBCOPYDE", {file(), host::Value(clause(rt, "_K_V_V2")), all});
  }
}

}  // namespace

void copyCommand(host::Runtime& rt) {
  std::string rest = urest(rt);
  if (startsWith(rest, "TO ")) {
    copyTo(rt);
  } else if (form(rt, {"FILE", "_K_V_V1", "TO ", "_K_V_V2"})) {
    rt.call("__COPYFILE", {host::Value(fileClause(rt, "_K_V_V1")), host::Value(fileClause(rt, "_K_V_V2"))});
  } else if (startsWith(rest, "STRU") && rest.find(" EXTE") != std::string::npos) {
    if (form(rt, {"STRU", "EXTE", "TO ", "_K_V_V1"}) && !noTable(rt))
      rt.call("__DBCOPYXSTRUCT", {host::Value(fileClause(rt, "_K_V_V1"))});
  } else if (form(rt, {"STRU", "TO ", "_K_V_V1"})) {
    if (!noTable(rt)) rt.call("__DBCOPYSTRUCT", {host::Value(fileClause(rt, "_K_V_V1")), host::Value::array()});
  } else {
    setSyner(rt, true);
  }
}

void sortCommand(host::Runtime& rt) {
  if (!form(rt, Items{"NEXT ", "_K_V_ENX", "ON ", "_K_V_EC1", ",", "_K_V_EC2", "TO ", "_K_V_V1"} + kForWhileItems))
    return;
  std::string key1 = alltrim(clause(rt, "_K_V_EC1"));
  std::string key2 = given(rt, "_K_V_EC2") ? alltrim(clause(rt, "_K_V_EC2")) : key1;
  host::Value keys = host::Value::array();
  keys.arr()->items = {host::Value(key1), host::Value(key2)};
  scoped(rt, "__DBSORT", {host::Value(fileClause(rt, "_K_V_V1")), keys});
}

void totalCommand(host::Runtime& rt) {
  Items on = {"ON ", "_K_V_EC1", "NEXT ", "_K_V_ENX"};
  if (!form(rt, on + Items{"TO ", "_K_V_V1"} + kForWhileItems) &&
      !form(rt, on + Items{"FIEL", "_K_V_V2", "TO ", "_K_V_V1"} + kForWhileItems))
    return;
  scoped(rt, "__DBTOTAL", {host::Value(fileClause(rt, "_K_V_V1")), keyBlock(rt, "_K_V_EC1"), oneName(rt, "_K_V_V2")});
}

void createCommand(host::Runtime& rt) {
  std::string rest = urest(rt);
  if (startsWith(rest, "STRU")) {
    if (form(rt, {"STRU", "EXTE", "_K_V_V1"}))
      rt.call("__DBCREATE", {host::Value(fileClause(rt, "_K_V_V1")), host::Value("")});
  } else if (rest.find(" FROM ") != std::string::npos) {
    if (form(rt, {"_K_V_V1", "FROM ", "_K_V_V2"}))
      rt.call("__DBCREATE", {host::Value(fileClause(rt, "_K_V_V1")), host::Value(fileClause(rt, "_K_V_V2"))});
  } else if (!rest.empty()) {
    std::string name = alltrim(mvStr(rt, "_K_V_CMD2"));
    systemCall(rt, "KV_CREATE", {host::Value(name.substr(0, name.find(' ')))});
  } else {
    setSyner(rt, true);
  }
}

void updateCommand(host::Runtime& rt) {
  Items items = {"ON ", "_K_V_EC1", "FROM ", "_K_V_V1", "REPL", "_K_V_EC3", "WITH ", "_K_V_EC4"};
  bool random = false;
  if (!form(rt, items)) {
    if (!form(rt, items + Items{"RAND"})) return;
    random = true;
  }
  std::string field = alltrim(clause(rt, "_K_V_EC3")), value = alltrim(clause(rt, "_K_V_EC4"));
  if (absent(field) || absent(value)) {
    setSyner(rt, true);
    return;
  }
  host::Value replace(rt.compileBlock("{|| FIELD->" + field + " := " + value + "}"));
  UserExact exact(rt);
  rt.call("__DBUPDATE", {host::Value(nameValue(rt, clause(rt, "_K_V_V1"))), keyBlock(rt, "_K_V_EC1"),
                         host::Value(random), replace});
}

void joinCommand(host::Runtime& rt) {
  Items items = {"WITH ", "_K_V_V1", "TO ", "_K_V_V2", "FOR ", "_K_V_EFX"};
  if (!form(rt, items) && !form(rt, items + Items{"FIEL", "_K_V_V3"})) return;
  host::Value cond(rt.compileBlock("{||" + clause(rt, "_K_V_EFX") + "}"));
  UserExact exact(rt);
  rt.call("__DBJOIN", {host::Value(nameValue(rt, clause(rt, "_K_V_V1"))), host::Value(fileClause(rt, "_K_V_V2")),
                       oneName(rt, "_K_V_V3"), cond});
}

}  // namespace vexor
