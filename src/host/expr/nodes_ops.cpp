// Operator nodes: binary and logical operators, unary, ++/--, assignment, IIF, expression lists.
#include <algorithm>
#include <cmath>

#include "host/expr/field_condition.h"
#include "host/expr/nodes.h"
#include "host/expr/state.h"

namespace host::expr {

namespace {

bool probing(Runtime& rt) { return ExprState::of(rt).probing > 0; }

// The variable a target plainly names (a local, a memory variable not
// hidden by a field), found without evaluating anything; else nullptr.
Value* plainVariable(Runtime& rt, const Node& target) {
  return target.kind() == Node::Kind::Name ? target.address(rt) : nullptr;
}

// Operators whose answers over numbers peekNumber and peekTruth give.
bool overNumbers(Op op) {
  // An operator added to Op counts as numeric unless it is listed here, and BinaryNode will then
  // try to peek it.
  switch (op) {
    case Op::In: case Op::And: case Op::Or: case Op::Not: case Op::Neg: case Op::Pos: case Op::Inc: case Op::Dec:
      return false;
    default: return true;
  }
}

bool comparison(Op op) {
  switch (op) {
    case Op::Eq: case Op::ExactEq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: return true;
    default: return false;
  }
}

}  // namespace

// The flags settle once which shortcuts eval may try. Comparing two operands that can be peeked
// both as numbers and as texts sets peekNumbers_ and textCompare_ together. A literal on the right
// is unpacked here so that it need not be evaluated each time.
BinaryNode::BinaryNode(Op op, NodePtr l, NodePtr r) : op_(op), l_(std::move(l)), r_(std::move(r)) {
  effects = l_->effects || r_->effects;
  peekNumbers_ = l_->peeks && r_->peeks && overNumbers(op_);
  textCompare_ = comparison(op_) && l_->peeksText && r_->peeksText;
  peeks = peekNumbers_ || textCompare_;
  depth = std::max(l_->depth, r_->depth) + 1;
  leftLocal_ = asLocal(*l_);
  if (r_->kind() == Kind::Literal) {
    const Value& v = static_cast<const Literal&>(*r_).value();
    if ((numberRight_ = v.isNum())) {
      right_ = v.number();
      wholeRight_ = wholeDivisor(right_.v, rightDivisor_);
    }
    if ((textRight_ = v.isChar())) rightText_ = v.str();
  }
}

// Tries the peeked numbers first and the texts only if those fail. When no shortcut answers,
// evalValues starts again from the operands.
Value BinaryNode::eval(Runtime& rt) const {
  if (peeks) {
    Number x, y, r;
    if (peekOperands(rt, x, y)) {
      // A negative answer means op_ is no comparison, and arithmetic gets its turn: 2 < 3 gives 1
      // and returns true, while 2 + 3 goes on to the next line.
      int c = compareNumbers(op_, x.v, y.v);
      if (c >= 0) return Value(c == 1);
      if (arithmetic(rt, op_, x, y, r)) return Value(r);
    } else if (textCompare_) {
      if (int t = peekCompareText(rt); t >= 0) return Value(t == 1);
    }
  }
  return evalValues(rt);
}

bool BinaryNode::peekNumber(Runtime& rt, Number& out) const {
  // A local and a number literal (i * 2, x % 3), the common case, read directly.
  if (leftLocal_ && numberRight_ && peekNumbers_) {
    const Value& v = *leftLocal_->slotOf(rt);
    if (!v.isNum()) return false;
    if (op_ == Op::Mod && wholeRight_) {
      const Number& x = v.number();
      double r = modulusBy(x.v, rightDivisor_);
      // A result that is infinite or not a number is refused, which leaves the caller to evaluate
      // in full.
      if (!std::isfinite(r)) return false;
      // The larger count of decimals wins: a left side with 2 and a literal with 0 give 2.
      out = Number{r, 0, std::max(x.dec, right_.dec)};
      return true;
    }
    return arithmetic(rt, op_, v.number(), right_, out);
  }
  Number x, y;
  return peekOperands(rt, x, y) && arithmetic(rt, op_, x, y, out);
}

// An arithmetic operator has no truth, so the negative answer of compareNumbers passes through as
// "unknown".
int BinaryNode::peekTruth(Runtime& rt) const {
  Number x, y;
  if (peekOperands(rt, x, y)) return compareNumbers(op_, x.v, y.v);
  return textCompare_ ? peekCompareText(rt) : -1;
}

// The answers compare() gives for two texts, equality without ordering.
int BinaryNode::peekCompareText(Runtime& rt) const {
  // b starts as the literal's text; the right operand is peeked only when it is not a text
  // literal. EXACT is read on each call, so a changed setting takes effect at once.
  std::string_view a, b = rightText_;
  if (!l_->peekText(rt, a) || (!textRight_ && !r_->peekText(rt, b))) return -1;
  return textComparison(op_, a, b, rt.sets().exact());
}

// A field compared with a literal. Texts keep the field on the left, where
// "=" with EXACT off is not symmetric; a number may stand on either side.
bool BinaryNode::describe(Runtime& rt, FieldCondition& out) const {
  if (!comparison(op_)) return false;
  const Node* field = l_.get();
  const Node* constant = r_.get();
  Op op = op_;
  if (field->kind() == Kind::Literal && static_cast<const Literal&>(*field).value().isNum()) {
    std::swap(field, constant);
    // Swapping the sides mirrors the ordering: 5 < AGE becomes AGE > 5. Equality and inequality
    // stay as they are.
    op = op == Op::Lt ? Op::Gt : op == Op::Gt ? Op::Lt : op == Op::Le ? Op::Ge : op == Op::Ge ? Op::Le : op;
  }
  if (constant->kind() != Kind::Literal) return false;
  const Value& v = static_cast<const Literal&>(*constant).value();
  // Only text and number constants are described, and only against a field of the current area.
  int fi = (v.isChar() || v.isNum()) ? field->currentField(rt) : -1;
  if (fi < 0) return false;
  out = FieldCondition{};
  out.kind = FieldCondition::Kind::Compare;
  out.op = op;
  out.field = fi;
  out.constant = v;
  return true;
}

Value BinaryNode::evalValues(Runtime& rt) const {
  Value t1, t2;
  const Value& a = l_->ref(rt, t1);
  // A variable's value is used in place only while nothing can run between
  // reading it and using it: the right operand may assign, call, or raise an
  // error whose handler releases the variable.
  if (&a == &t1 || r_->inert) {
    const Value& b = r_->ref(rt, t2);
    if (a.isNum() && b.isNum()) return numbers(rt, op_, a, b);
    return binary(rt, op_, a, b);
  }
  // The copy keeps the left value as it was read: in n + f(), where f assigns n, the old n is
  // added.
  Value held = a;
  return binary(rt, op_, held, r_->ref(rt, t2));
}

LogicNode::LogicNode(Op op, std::vector<NodePtr> items) : op_(op), items_(std::move(items)) {
  peeks = true;
  for (auto& n : items_) {
    effects |= n->effects;
    peeks &= n->peeks;
    depth = std::max(depth, n->depth + 1);
  }
}

// Stops at the first item that decides, so a false item in an AND returns 0 and later items are
// not touched. An unknown item met before that makes the whole answer -1.
int LogicNode::peekTruth(Runtime& rt) const {
  if (!peeks) return -1;
  bool isAnd = op_ == Op::And;
  for (const auto& n : items_) {
    int t = n->peekTruth(rt);
    if (t < 0) return -1;
    if (bool(t) != isAnd) return !isAnd;
  }
  return isAnd;
}

// All or nothing, since leaving out one item would change the condition. The parts are gathered in
// a local, so out is untouched on failure.
bool LogicNode::describe(Runtime& rt, FieldCondition& out) const {
  FieldCondition all;
  all.kind = op_ == Op::And ? FieldCondition::Kind::And : FieldCondition::Kind::Or;
  all.items.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i)
    if (!items_[i]->describe(rt, all.items[i])) return false;
  out = std::move(all);
  return true;
}

Value LogicNode::eval(Runtime& rt) const {
  if (int t = peekTruth(rt); t >= 0) return Value(t == 1);
  bool isAnd = op_ == Op::And;
  for (const auto& n : items_) {
    Value tmp;
    const Value& v = n->ref(rt, tmp);
    // Reached only if no earlier item decided: .F. .AND. 5 is false without an error. The value
    // argumentError returns ends the evaluation and is the result.
    if (!v.isLogical()) return argumentError(rt, isAnd ? 1078 : 1079, opText(op_), {v});
    if (v.logical() != isAnd) return Value(!isAnd);
  }
  return Value(isAnd);
}

Value UnaryNode::eval(Runtime& rt) const {
  Value tmp;
  return unary(rt, op_, x_->ref(rt, tmp));
}

bool UnaryNode::peekNumber(Runtime& rt, Number& out) const {
  Number x;
  if (op_ != Op::Neg || !peeks || !x_->peekNumber(rt, x)) return false;
  out = Number{-x.v, 0, x.dec};
  return true;
}

int UnaryNode::peekTruth(Runtime& rt) const {
  int t = op_ == Op::Not && peeks ? x_->peekTruth(rt) : -1;
  // -1 must be kept apart, because !t would turn "unknown" into false.
  return t < 0 ? -1 : !t;
}

bool UnaryNode::describe(Runtime& rt, FieldCondition& out) const {
  FieldCondition x;
  if (op_ != Op::Not || !x_->describe(rt, x)) return false;
  out = FieldCondition{};
  out.kind = FieldCondition::Kind::Not;
  out.items.push_back(std::move(x));
  return true;
}

// While probing, the new value is computed but not stored. Otherwise n++ with n at 5 stores 6 and
// returns 5, and ++n returns 6.
Value StepNode::eval(Runtime& rt) const {
  if (probing(rt)) {
    Value v = t_->eval(rt);
    Value n = unary(rt, op_, v);
    return prefix_ ? n : v;
  }
  if (Value* p = plainVariable(rt, *t_); p && p->isNum()) {
    Value old = *p;
    *p = unary(rt, op_, old);
    return prefix_ ? *p : old;
  }
  Value old;
  // update returns only the new value, so the function passed to it saves the old one for the
  // postfix form.
  Value now = t_->update(rt, [&](const Value& v) {
    old = v;
    return unary(rt, op_, v);
  });
  return prefix_ ? now : old;
}

// With the result unused, prefix and postfix are the same, and a number in a variable is changed
// in place with its decimals kept: 2.50 becomes 3.50. Other targets and types go through eval.
void StepNode::exec(Runtime& rt) const {
  if (!probing(rt))
    if (Value* p = local_ ? local_->slotOf(rt) : plainVariable(rt, *t_); p && p->isNum()) {
      Number& n = p->number();
      n = Number{n.v + (op_ == Op::Inc ? 1 : -1), 0, n.dec};
      return;
    }
  eval(rt);
}

// The right side is evaluated once, before the target is read or written. Under probing it is
// still evaluated, but nothing is stored.
Value AssignNode::eval(Runtime& rt) const {
  Value v = v_->eval(rt);
  if (probing(rt)) return compound_ ? binary(rt, op_, t_->eval(rt), v) : v;
  if (!compound_) {
    t_->store(rt, v);
    return v;
  }
  if (Value* p = plainVariable(rt, *t_); p && p->isNum() && v.isNum()) {
    // Stored again by name: an error in the operator may have run a
    // handler that released the variable.
    Value now = numbers(rt, op_, *p, v);
    t_->store(rt, now);
    return now;
  }
  return t_->update(rt, [&](const Value& old) { return binary(rt, op_, old, v); });
}

void AssignNode::exec(Runtime& rt) const {
  if (compound_ || probing(rt)) {
    eval(rt);
    return;
  }
  Number n;
  if (v_->peeks && v_->peekNumber(rt, n)) {
    // A variable that already holds a number has just the number overwritten; one of another type
    // gets a new Value. Null, as for a field or an unknown name, goes through store.
    if (Value* p = local_ ? local_->slotOf(rt) : plainVariable(rt, *t_); p && p->isNum()) p->number() = n;
    else if (p) *p = Value(n);
    else t_->store(rt, Value(n));
    return;
  }
  t_->store(rt, v_->eval(rt));
}

IifNode::IifNode(NodePtr c, NodePtr a, NodePtr b) : c_(std::move(c)), a_(std::move(a)), b_(std::move(b)) {
  effects = c_->effects || a_->effects || b_->effects;
  depth = std::max({c_->depth, a_->depth, b_->depth}) + 1;
}

Value IifNode::eval(Runtime& rt) const {
  try {
    // Only the chosen branch is evaluated; the other one has no effects and raises no errors.
    if (int t = c_->peeks ? c_->peekTruth(rt) : -1; t >= 0) return t ? a_->eval(rt) : b_->eval(rt);
    Value tmp;
    const Value& c = c_->ref(rt, tmp);
    bool yes;
    if (c.isLogical()) {
      yes = c.logical();
    } else {
      Value s = argumentError(rt, 1066, "conditional", {c});
      // If the error yields a logical value, it stands in for the condition; any other result
      // picks the second branch.
      yes = s.isLogical() && s.logical();
    }
    return yes ? a_->eval(rt) : b_->eval(rt);
  } catch (const SilencedError&) {
    // Under TYPE() an IIF whose condition or chosen branch fails is itself
    // in error, as the platform reports it; other silencers see the error.
    if (!ExprState::of(rt).probing) throw;
    throw ProbeStop{"UE"};
  }
}

ListNode::ListNode(std::vector<NodePtr> items) : items_(std::move(items)) {
  for (auto& n : items_) {
    effects |= n->effects;
    depth = std::max(depth, n->depth + 1);
  }
}

// The list must hold at least one item, as back() is taken unchecked. The earlier items run for
// their effects only.
Value ListNode::eval(Runtime& rt) const {
  for (size_t i = 0; i + 1 < items_.size(); ++i) items_[i]->eval(rt);
  return items_.back()->eval(rt);
}

// The last item is taken after the others have run, so nothing in the list can disturb the
// reference returned.
const Value& ListNode::ref(Runtime& rt, Value& tmp) const {
  for (size_t i = 0; i + 1 < items_.size(); ++i) items_[i]->eval(rt);
  return items_.back()->ref(rt, tmp);
}

}  // namespace host::expr
