// COUNT, SUM and AVERAGE over the records of the current table, with the scope clauses FOR, WHILE and NEXT.
#include <vector>

#include "commands/scope.h"
#include "host/core/memvar.h"
#include "lifecycle/xbase.h"
#include "prompt/dispatch_forms.h"
#include "prompt/syntax.h"

namespace vexor {

namespace {

// Runs `body` (a statement list) over the records the FOR, WHILE and NEXT
// clauses select; Escape ends the loop through the escape probe.
void overRecords(host::Runtime& rt, const std::string& body) {
  host::Value each(rt.compileBlock("{|| " + body + "}"));
  evalInScope(rt, each, scopeFromClauses(rt));
}

}  // namespace

void countForm(host::Runtime& rt) {
  if (!syntx(rt, false, {"NEXT ", "_K_V_ENX", "FOR ", "_K_V_EFX", "WHIL", "_K_V_EWX", "TO ", "_K_V_EC1"})) return;
  std::string var = alltrim(clause(rt, "_K_V_EC1"));
  rt.assign(var, host::Value(0));
  overRecords(rt, var + " := " + var + " + 1");
}

void sumForm(host::Runtime& rt, bool average) {
  if (!syntx(rt, false,
             {"NEXT ", "_K_V_ENX", "_K_V_EC1", ",", "_K_V_EC2", ",", "_K_V_EC3", ",", "_K_V_EC4", ",", "_K_V_EC5", ",",
              "_K_V_EC6", "TO ", "_K_V_V1", ",", "_K_V_V2", ",", "_K_V_V3", ",", "_K_V_V4", ",", "_K_V_V5", ",",
              "_K_V_V6", "FOR ", "_K_V_EFX", "WHIL", "_K_V_EWX"}))
    return;
  static const char* const kExpr[] = {"_K_V_EC1", "_K_V_EC2", "_K_V_EC3", "_K_V_EC4", "_K_V_EC5", "_K_V_EC6"};
  static const char* const kVars[] = {"_K_V_V1", "_K_V_V2", "_K_V_V3", "_K_V_V4", "_K_V_V5", "_K_V_V6"};
  std::vector<std::string> targets;
  std::string body;
  for (int i = 0; i < 6; ++i) {
    std::string var = alltrim(clause(rt, kVars[i]));
    rt.assign(var, host::Value(0));
    // An absent target would only pile the sum up in the scratch variable.
    if (absent(var)) continue;
    targets.push_back(var);
    body += (body.empty() ? "" : ", ") + var + " := " + var + " + (" + alltrim(clause(rt, kExpr[i])) + ")";
  }
  if (average) {
    declarePrivate(rt, "__AVG", host::Value(0));
    body += std::string(body.empty() ? "" : ", ") + "__AVG := __AVG + 1";
  }
  overRecords(rt, body.empty() ? "NIL" : body);
  if (!average) return;
  // No record counted: the division fails, and the error handler says so.
  for (const std::string& var : targets) rt.assign(var, rt.eval(var + " / __AVG"));
}

}  // namespace vexor
