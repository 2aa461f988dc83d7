// The node types the parser builds; the evaluator is their eval() methods.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/expr/node.h"
#include "host/expr/ops.h"
#include "host/expr/state.h"

namespace host::expr {

// What a held value answers to peekNumber and peekTruth.
inline bool peekedNumber(const Value& v, Number& out) {
  if (!v.isNum()) return false;
  out = v.number();
  return true;
}
inline int peekedTruth(const Value& v) { return v.isLogical() ? int(v.logical()) : -1; }
inline bool peekedText(const Value& v, std::string_view& out) {
  if (!v.isChar()) return false;
  out = v.str();
  return true;
}
// The same for a field read in place.
inline bool peekedNumber(const FieldPeek& f, Number& out) {
  if (f.type != Type::Num) return false;
  out = f.number;
  return true;
}
inline int peekedTruth(const FieldPeek& f) { return f.type == Type::Logical ? int(f.logical) : -1; }
inline bool peekedText(const FieldPeek& f, std::string_view& out) {
  if (f.type != Type::Char) return false;
  out = f.text;
  return true;
}

class Literal : public Node {
 public:
  explicit Literal(Value v) : v_(std::move(v)) {
    inert = true;
    peeks = v_.isNum() || v_.isLogical();
    peeksText = v_.isChar();
  }
  Value eval(Runtime&) const override { return v_; }
  const Value& ref(Runtime&, Value&) const override { return v_; }
  bool peekNumber(Runtime&, Number& out) const override { return peekedNumber(v_, out); }
  int peekTruth(Runtime&) const override { return peekedTruth(v_); }
  bool peekText(Runtime&, std::string_view& out) const override { return peekedText(v_, out); }
  Kind kind() const override { return Kind::Literal; }
  const Value& value() const { return v_; }

 private:
  Value v_;
};

// Where a field name was last found: valid while the area and its stamp hold.
struct FieldCache {
  int area = -1;
  uint64_t stamp = 0;
  int index = -1;
};

// Where a memory variable was last found: valid while no variable was created or released.
struct VarCache {
  Value* var = nullptr;
  uint64_t gen = ~uint64_t(0);
};

// A bare name: a field of the current work area, else a memory variable.
class NameNode : public Node {
 public:
  explicit NameNode(std::string key) : key_(std::move(key)) { peeks = peeksText = true; }
  Value eval(Runtime& rt) const override;
  const Value& ref(Runtime& rt, Value& tmp) const override;
  bool peekNumber(Runtime& rt, Number& out) const override;
  int peekTruth(Runtime& rt) const override;
  bool peekText(Runtime& rt, std::string_view& out) const override;
  bool assignable() const override { return true; }
  void store(Runtime& rt, const Value& v) const override;
  Value* address(Runtime& rt) const override;
  Kind kind() const override { return Kind::Name; }
  bool describe(Runtime& rt, FieldCondition& out) const override;
  int currentField(Runtime& rt) const override;
  const std::string& key() const { return key_; }

 private:
  int field(Runtime& rt, int& area) const;
  // 1: a field read in place; 0: a field that must be read as a Value;
  // -1: not a field, *var the variable or nullptr.
  int peekName(Runtime& rt, FieldPeek& f, Value*& var) const;
  Value* var(Runtime& rt) const;
  std::string key_;
  mutable FieldCache fc_;
  mutable VarCache vc_;
};

// M->name, MEMVAR->name: memory variables only.
class MemvarNode : public Node {
 public:
  explicit MemvarNode(std::string key) : key_(std::move(key)) { peeks = peeksText = true; }
  Value eval(Runtime& rt) const override;
  const Value& ref(Runtime& rt, Value& tmp) const override;
  bool peekNumber(Runtime& rt, Number& out) const override;
  int peekTruth(Runtime& rt) const override;
  bool peekText(Runtime& rt, std::string_view& out) const override;
  bool assignable() const override { return true; }
  void store(Runtime& rt, const Value& v) const override;
  Value* address(Runtime& rt) const override;
  Kind kind() const override { return Kind::Name; }

 private:
  Value* var(Runtime& rt) const;
  std::string key_;
  mutable VarCache vc_;
};

// FIELD->name (alias empty: the current area), alias->name, (expr)->name.
class FieldNode : public Node {
 public:
  FieldNode(std::string alias, NodePtr aliasExpr, std::string name)
      : alias_(std::move(alias)), aliasExpr_(std::move(aliasExpr)), name_(std::move(name)) {
    if (aliasExpr_) effects = aliasExpr_->effects;
    // An alias that is an expression is evaluated only by eval().
    peeks = peeksText = !aliasExpr_;
  }
  Value eval(Runtime& rt) const override;
  bool peekNumber(Runtime& rt, Number& out) const override;
  int peekTruth(Runtime& rt) const override;
  bool peekText(Runtime& rt, std::string_view& out) const override;
  bool assignable() const override { return true; }
  void store(Runtime& rt, const Value& v) const override;
  Kind kind() const override { return Kind::Name; }
  bool describe(Runtime& rt, FieldCondition& out) const override;
  int currentField(Runtime& rt) const override;

 private:
  // Area and field index, raising the alias or variable error when missing.
  bool locate(Runtime& rt, int& area, int& index) const;
  // The field read in place; false when it is missing or must be read as a Value.
  bool peekField(Runtime& rt, FieldPeek& f) const;
  std::string alias_;
  NodePtr aliasExpr_;
  std::string name_;
  mutable FieldCache fc_;
};

// alias->(expr): expr evaluated with the alias's area selected.
class AliasExprNode : public Node {
 public:
  AliasExprNode(std::string alias, NodePtr aliasExpr, NodePtr body)
      : alias_(std::move(alias)), aliasExpr_(std::move(aliasExpr)), body_(std::move(body)) {
    effects = true;
  }
  Value eval(Runtime& rt) const override;

 private:
  std::string alias_;
  NodePtr aliasExpr_;
  NodePtr body_;
};

// A local slot `up` frames out from the current one (block parameters, program locals).
class LocalNode : public Node {
 public:
  LocalNode(int up, int slot) : up_(up), slot_(slot) { inert = peeks = peeksText = true; }
  Value eval(Runtime& rt) const override { return *slotOf(rt); }
  const Value& ref(Runtime& rt, Value&) const override { return *slotOf(rt); }
  bool peekNumber(Runtime& rt, Number& out) const override { return peekedNumber(*slotOf(rt), out); }
  int peekTruth(Runtime& rt) const override { return peekedTruth(*slotOf(rt)); }
  bool peekText(Runtime& rt, std::string_view& out) const override { return peekedText(*slotOf(rt), out); }
  bool assignable() const override { return true; }
  void store(Runtime& rt, const Value& v) const override { *slotOf(rt) = v; }
  Value* address(Runtime& rt) const override { return slotOf(rt); }
  Kind kind() const override { return Kind::Name; }

  // The slot itself, for nodes that read or step a local without a call.
  // The routine's own locals are the common case: one frame, no walk.
  Value* slotOf(Runtime& rt) const {
    if (Extension* s = rt.evaluator(); s && up_ == 0) [[likely]] {
      Env* e = static_cast<ExprState*>(s)->env.get();
      // Compared as addresses: no division by the size of a Value.
      if (e && e->slots.data() + slot_ < e->slots.data() + e->slots.size()) [[likely]]
        return e->slots.data() + slot_;
    }
    return outerSlot(rt);
  }

 private:
  Value* outerSlot(Runtime& rt) const;
  int up_, slot_;
};

// The node as a local, when it is one.
inline const LocalNode* asLocal(const Node& n) { return dynamic_cast<const LocalNode*>(&n); }

// &name, &name.suffix, &(expr): the text compiled (cached) and evaluated.
class MacroNode : public Node {
 public:
  MacroNode(std::string name, std::string suffix, NodePtr textExpr)
      : name_(std::move(name)), suffix_(std::move(suffix)), textExpr_(std::move(textExpr)) {
    effects = true;
  }
  Value eval(Runtime& rt) const override;
  bool assignable() const override { return true; }
  void store(Runtime& rt, const Value& v) const override;
  Value* address(Runtime& rt) const override;
  Kind kind() const override { return Kind::Macro; }
  // The text the macro stands for.
  std::string text(Runtime& rt) const;

 private:
  std::string name_, suffix_;
  NodePtr textExpr_;
};

class BinaryNode : public Node {
 public:
  BinaryNode(Op op, NodePtr l, NodePtr r);
  Value eval(Runtime& rt) const override;
  bool peekNumber(Runtime& rt, Number& out) const override;
  int peekTruth(Runtime& rt) const override;
  bool describe(Runtime& rt, FieldCondition& out) const override;

 private:
  Value evalValues(Runtime& rt) const;
  // A comparison of two texts, when peeking finds them.
  int peekCompareText(Runtime& rt) const;
  // Both operands as numbers, when peeking finds them.
  bool peekOperands(Runtime& rt, Number& x, Number& y) const {
    if (!peekNumbers_) return false;
    if (leftLocal_) {
      const Value& v = *leftLocal_->slotOf(rt);
      if (!v.isNum()) return false;
      x = v.number();
    } else if (!l_->peekNumber(rt, x)) {
      return false;
    }
    if (numberRight_) {
      y = right_;
      return true;
    }
    return r_->peekNumber(rt, y);
  }
  Op op_;
  NodePtr l_, r_;
  // A local on the left (i * 2) is read without a call.
  const LocalNode* leftLocal_ = nullptr;
  // A number literal on the right (i * 2, x % 3 == 0) is kept at hand,
  // and as an integer when it is a whole divisor.
  bool numberRight_ = false;
  Number right_;
  bool wholeRight_ = false;
  int64_t rightDivisor_ = 0;
  bool peekNumbers_ = false;
  bool textCompare_ = false;
  // A text literal on the right (STATE = "CA") is kept at hand as well.
  bool textRight_ = false;
  std::string_view rightText_;
};

// .AND. / .OR. over any number of operands, stopping at the first that decides.
class LogicNode : public Node {
 public:
  LogicNode(Op op, std::vector<NodePtr> items);
  Value eval(Runtime& rt) const override;
  int peekTruth(Runtime& rt) const override;
  bool describe(Runtime& rt, FieldCondition& out) const override;

 private:
  Op op_;
  std::vector<NodePtr> items_;
};

class UnaryNode : public Node {
 public:
  UnaryNode(Op op, NodePtr x) : op_(op), x_(std::move(x)) {
    effects = x_->effects;
    peeks = x_->peeks && (op == Op::Neg || op == Op::Not);
    depth = x_->depth + 1;
  }
  Value eval(Runtime& rt) const override;
  bool peekNumber(Runtime& rt, Number& out) const override;
  int peekTruth(Runtime& rt) const override;
  bool describe(Runtime& rt, FieldCondition& out) const override;

 private:
  Op op_;
  NodePtr x_;
};

// ++x, x++, --x, x--.
class StepNode : public Node {
 public:
  StepNode(Op op, bool prefix, NodePtr target) : op_(op), prefix_(prefix), t_(std::move(target)) {
    effects = true;
    depth = t_->depth + 1;
    local_ = asLocal(*t_);
  }
  Value eval(Runtime& rt) const override;
  void exec(Runtime& rt) const override;
  Kind kind() const override { return Kind::Assign; }

 private:
  Op op_;
  bool prefix_;
  NodePtr t_;
  const LocalNode* local_;  // the target when it is a local
};

// target := value, and the compound forms (op set).
class AssignNode : public Node {
 public:
  AssignNode(NodePtr target, NodePtr value, bool compound, Op op)
      : t_(std::move(target)), v_(std::move(value)), compound_(compound), op_(op) {
    effects = true;
    depth = std::max(t_->depth, v_->depth) + 1;
    local_ = asLocal(*t_);
  }
  Value eval(Runtime& rt) const override;
  void exec(Runtime& rt) const override;
  Kind kind() const override { return Kind::Assign; }
  const Node& valueNode() const { return *v_; }

 private:
  NodePtr t_, v_;
  bool compound_;
  Op op_;
  const LocalNode* local_;  // the target when it is a local
};

// IIF(c, a, b) and IF(c, a, b): only the chosen branch is evaluated.
class IifNode : public Node {
 public:
  IifNode(NodePtr c, NodePtr a, NodePtr b);
  Value eval(Runtime& rt) const override;

 private:
  NodePtr c_, a_, b_;
};

// (e1, e2, ..., en): each in turn, the last one's value.
class ListNode : public Node {
 public:
  explicit ListNode(std::vector<NodePtr> items);
  Value eval(Runtime& rt) const override;
  const Value& ref(Runtime& rt, Value& tmp) const override;

 private:
  std::vector<NodePtr> items_;
};

struct CallArg {
  NodePtr node;  // nullptr for an empty argument (NIL)
  bool byRef = false;
};

// name(args): a routine by name.
class CallNode : public Node {
 public:
  CallNode(std::string name, std::vector<CallArg> args, NodePtr nameMacro = nullptr);
  Value eval(Runtime& rt) const override;
  Kind kind() const override { return Kind::Call; }
  const std::string& name() const { return name_; }
  const std::vector<CallArg>& args() const { return args_; }

 private:
  std::string name_;
  NodePtr nameMacro_;  // &name(args): the routine's name comes from a macro
  std::vector<CallArg> args_;
  mutable const Routine* routine_ = nullptr;
};

// Evaluates call arguments (by reference where asked) into Args.
void evalArgs(Runtime& rt, const std::vector<CallArg>& in, Args& out);

class ArrayNode : public Node {
 public:
  explicit ArrayNode(std::vector<NodePtr> items);
  Value eval(Runtime& rt) const override;

 private:
  std::vector<NodePtr> items_;  // nullptr for an empty element
};

// a[i]; a[i, j] is a chain of them.
class IndexNode : public Node {
 public:
  IndexNode(NodePtr base, NodePtr index);
  Value eval(Runtime& rt) const override;
  const Value& ref(Runtime& rt, Value& tmp) const override;
  bool assignable() const override { return true; }
  void store(Runtime& rt, const Value& v) const override;
  Value update(Runtime& rt, const std::function<Value(const Value&)>& f) const override;

 private:
  // The element for reading or writing, or nullptr after the error was raised
  // (then `sub` holds what the error block substituted).
  Value* element(Runtime& rt, bool assigning, ArrayRef& keep, Value& sub) const;
  NodePtr base_, index_;
};

// obj:name, obj:name(args), obj:name := v.
class SendNode : public Node {
 public:
  SendNode(NodePtr obj, std::string name, bool call, std::vector<CallArg> args);
  Value eval(Runtime& rt) const override;
  bool assignable() const override { return !call_; }
  void store(Runtime& rt, const Value& v) const override;

 private:
  NodePtr obj_;
  std::string name_;
  bool call_;
  std::vector<CallArg> args_;
};

// The compiled body of a code block, shared by every block made from it.
struct BlockBody {
  std::string text;
  int params = 0;
  std::vector<NodePtr> exprs;
};

// {|params| exprs}: makes a block that keeps the frame it was made in.
class BlockNode : public Node {
 public:
  explicit BlockNode(std::shared_ptr<const BlockBody> body) : body_(std::move(body)) {}
  Value eval(Runtime& rt) const override;
  Kind kind() const override { return Kind::Block; }

 private:
  std::shared_ptr<const BlockBody> body_;
};

}  // namespace host::expr
