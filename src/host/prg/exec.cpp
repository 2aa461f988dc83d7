// Executing statements: control flow, sequences, loops, TEXT, DO and SET PROCEDURE.
#include <algorithm>
#include <optional>

#include "host/core/memvar.h"
#include "host/expr/ops.h"
#include "host/prg/state.h"
#include "host/prg/stmts.h"
#include "host/prg/words.h"
#include "host/rdd/dblist.h"

namespace host::prg {

namespace {

// Conditions of IF, CASE and WHILE must be logical; the error block may
// substitute one.
[[gnu::noinline]] bool evaluatedHolds(Runtime& rt, const expr::Node& cond) {
  Value tmp;
  const Value& v = cond.ref(rt, tmp);
  if (v.isLogical()) return v.logical();
  Value r = expr::argumentError(rt, 1066, "conditional", {Value(v)});
  return r.isLogical() && r.logical();
}

inline bool holds(Runtime& rt, const expr::Node& cond) {
  if (cond.peeks)
    if (int t = cond.peekTruth(rt); t >= 0) return t;
  return evaluatedHolds(rt, cond);
}

// A number for FOR's arithmetic; other values raise the argument error of +.
bool number(Runtime& rt, const Value& v, double& out) {
  if (v.isNum()) {
    out = v.num();
    return true;
  }
  Value r = expr::argumentError(rt, 1081, "+", {v});
  if (!r.isNum()) return false;
  out = r.num();
  return true;
}

// A FOR operand as a number, with its decimals: peeked where it can be.
bool operand(Runtime& rt, const expr::Node& e, double& out, uint8_t& dec) {
  Number n;
  if (e.peeks && e.peekNumber(rt, n)) {
    out = n.v;
    dec = n.dec;
    return true;
  }
  Value tmp;
  const Value& v = e.ref(rt, tmp);
  // Read before number() may run a handler that releases the variable.
  dec = v.isNum() ? v.number().dec : 0;
  return number(rt, v, out);
}

}  // namespace

namespace {

[[gnu::noinline]] void callLineHook(Runtime& rt, Activation& a, int line) {
  LineHook keep = *a.lineHook;  // the hook may replace itself while it runs
  keep(rt, line);
}

// The statements of a body in turn; loops and IF take it in line.
[[gnu::always_inline]] inline Flow runStatements(Runtime& rt, Activation& a, const Body& body) {
  CallStack& cs = rt.stack();
  for (const auto& s : body) {
    cs.setLine(s->line);
    if (a.lineHook && *a.lineHook) callLineHook(rt, a, s->line);
    if (s->expression) {
      static_cast<const ExprStmt&>(*s).e->exec(rt);
      continue;
    }
    Flow f = s->exec(rt, a);
    if (f != Flow::Next) return f;
  }
  return Flow::Next;
}

}  // namespace

Flow runBody(Runtime& rt, Activation& a, const Body& body) { return runStatements(rt, a, body); }

Flow ExprStmt::exec(Runtime& rt, Activation&) const {
  e->exec(rt);
  return Flow::Next;
}

Flow TextStmt::exec(Runtime& rt, Activation&) const {
  // The user's own settings come back when the block ends, also on an error.
  std::optional<rdd::ListOutput> printer, alternate;
  if (toPrinter) printer.emplace(rt, true, std::string());
  std::string f = file;
  if (fileExpr) {
    Value v = fileExpr->eval(rt);
    f = v.isChar() ? v.str() : std::string();
  }
  if (!f.empty()) alternate.emplace(rt, false, f);
  for (const auto& l : lines) rt.call("QOUT", {Value(l)});
  return Flow::Next;
}

Flow IfStmt::exec(Runtime& rt, Activation& a) const {
  for (const auto& b : branches) {
    if (b.line != line) rt.stack().setLine(b.line);
    if (!b.cond || holds(rt, *b.cond)) return runStatements(rt, a, b.body);
  }
  return Flow::Next;
}

Flow WhileStmt::exec(Runtime& rt, Activation& a) const {
  for (;;) {
    rt.stack().setLine(line);
    if (!holds(rt, *cond)) return Flow::Next;
    Flow f = runStatements(rt, a, body);
    if (f == Flow::Exit) return Flow::Next;
    if (f == Flow::Return) return f;
  }
}

Flow ForStmt::exec(Runtime& rt, Activation& a) const {
  counter->store(rt, start->eval(rt));
  bool named = counter->kind() == expr::Node::Kind::Name;
  // A number literal as the limit reads the same on every pass.
  const Value* fixed = nullptr;
  if (limit->kind() == expr::Node::Kind::Literal) fixed = &static_cast<const expr::Literal&>(*limit).value();
  if (fixed && !fixed->isNum()) fixed = nullptr;
  // Then, without a STEP, nothing runs between stepping the counter and
  // testing it again: the place the step found serves the test.
  bool steady = fixed && !step;
  // A local counter is found without a call.
  const expr::LocalNode* local = expr::asLocal(*counter);
  auto place = [&]() -> Value* { return local ? local->slotOf(rt) : named ? counter->address(rt) : nullptr; };
  Value* var = nullptr;
  for (;;) {
    // After a pass the line is already this one.
    if (!var) rt.stack().setLine(line);
    double by = 1, to, now;
    uint8_t stepDec = 0, ignored;
    if (step && !operand(rt, *step, by, stepDec)) return Flow::Next;
    if (fixed) to = fixed->num();
    else if (!operand(rt, *limit, to, ignored)) return Flow::Next;
    // A counter that is a plain variable is read and stepped in place.
    if (!var) var = place();
    if (var && var->isNum()) now = var->num();
    else if (!operand(rt, *counter, now, ignored)) return Flow::Next;
    var = nullptr;
    if (by >= 0 ? now > to : now < to) return Flow::Next;
    Flow f = runStatements(rt, a, body);
    if (f == Flow::Exit) return Flow::Next;
    if (f == Flow::Return) return f;
    rt.stack().setLine(line);
    // The body may have changed the counter: step from its value now.
    Value* here = place();
    if (here && here->isNum()) {
      Number& n = here->number();
      n = Number{n.v + by, 0, std::max(n.dec, stepDec)};
      if (steady) var = here;
      continue;
    }
    Value cur = counter->eval(rt);
    if (!number(rt, cur, now)) return Flow::Next;
    uint8_t dec = cur.isNum() ? std::max(cur.number().dec, stepDec) : stepDec;
    counter->store(rt, Value(Number{now + by, 0, dec}));
  }
}

Flow SequenceStmt::exec(Runtime& rt, Activation& a) const {
  try {
    return runBody(rt, a, body);
  } catch (BreakSignal& b) {
    if (!hasRecover) return Flow::Next;
    rt.stack().setLine(line);
    if (recoverInto) recoverInto->store(rt, b.value);
  }
  return runBody(rt, a, recover);
}

Flow JumpStmt::exec(Runtime& rt, Activation& a) const {
  if (flow == Flow::Return) a.result = value ? value->eval(rt) : Value();
  return flow;
}

Flow BreakStmt::exec(Runtime& rt, Activation&) const { throw BreakSignal{value ? value->eval(rt) : Value()}; }

Flow DoStmt::exec(Runtime& rt, Activation&) const {
  std::string target = name;
  if (nameMacro) target = static_cast<const expr::MacroNode&>(*nameMacro).text(rt);
  Args args;
  expr::evalArgs(rt, this->args, args);
  rt.call(trimView(target), args);
  return Flow::Next;
}

Flow SetProcStmt::exec(Runtime& rt, Activation&) const {
  std::string f = file;
  if (fileExpr) {
    Value v = fileExpr->eval(rt);
    f = v.isChar() ? v.str() : std::string();
  }
  setProcedureFile(rt, f);
  return Flow::Next;
}

void setLineHook(Runtime& rt, LineHook hook) { rt.ext<PrgState>().lineHook = std::move(hook); }
bool hasLineHook(Runtime& rt) { return bool(rt.ext<PrgState>().lineHook); }

}  // namespace host::prg
