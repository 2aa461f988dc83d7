// Calls, arrays and elements, messages to objects, and code blocks.
#include <algorithm>

#include "host/core/memvar.h"
#include "host/expr/compiler.h"
#include "host/expr/field_condition.h"
#include "host/expr/nodes.h"
#include "host/expr/state.h"

namespace host::expr {

namespace {

int maxDepth(const std::vector<CallArg>& args) {
  int d = 0;
  for (const auto& a : args)
    if (a.node) d = std::max(d, a.node->depth);
  return d;
}

// The block a BlockNode makes: its body and the frame it was made in.
class ExprBlock : public CodeBlock {
 public:
  ExprBlock(std::shared_ptr<const BlockBody> body, EnvRef env) : body_(std::move(body)), env_(std::move(env)) {
    if (body_->params == 0 && body_->exprs.size() == 1 && body_->exprs[0]->peeks) cond_ = body_->exprs[0].get();
  }

  Value eval(Runtime& rt, Args& args) override {
    Value r;
    inFrame(rt, args, [&](const std::vector<NodePtr>& exprs) {
      // Only the last expression's value is the block's.
      for (size_t i = 0; i + 1 < exprs.size(); ++i) exprs[i]->exec(rt);
      if (!exprs.empty()) r = exprs.back()->eval(rt);
    });
    return r;
  }
  void run(Runtime& rt, Args& args) override {
    inFrame(rt, args, [&](const std::vector<NodePtr>& exprs) {
      for (const auto& e : exprs) e->exec(rt);
    });
  }
  // A condition over fields and variables (a FOR, a filter) answered without
  // a Value; it nests nothing, so no level of nesting is counted.
  int peekTruth(Runtime& rt) override {
    if (!cond_) return -1;
    ExprState& s = ExprState::of(rt);
    if (s.env == env_) return cond_->peekTruth(rt);
    EnvGuard guard(s, env_);
    return cond_->peekTruth(rt);
  }
  bool describeFields(Runtime& rt, FieldCondition& out) override { return cond_ && cond_->describe(rt, out); }
  std::string text() const override { return body_->text; }
  const EnvRef& frame() const { return env_; }

 private:
  // Runs body(exprs) with the block's parameters bound in a frame of their own.
  template <class Body>
  void inFrame(Runtime& rt, Args& args, const Body& body) {
    NestGuard nest(rt);
    ExprState& s = ExprState::of(rt);
    EnvRef env = env_;
    if (body_->params > 0) {
      env = std::make_shared<Env>();
      env->slots.resize(size_t(body_->params));
      for (size_t i = 0; i < env->slots.size(); ++i) env->slots[i] = args[i];
      env->parent = env_;
    }
    EnvGuard guard(s, std::move(env));
    body(body_->exprs);
  }
  std::shared_ptr<const BlockBody> body_;
  EnvRef env_;
  // The body when it is one condition that may be peeked.
  const Node* cond_ = nullptr;
};

}  // namespace

const Env* blockFrame(const CodeBlock& b) {
  auto* e = dynamic_cast<const ExprBlock*>(&b);
  return e ? e->frame().get() : nullptr;
}

void evalArgs(Runtime& rt, const std::vector<CallArg>& in, Args& out) {
  auto& vals = out.values();
  vals.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const CallArg& a = in[i];
    if (!a.node) {
      vals.emplace_back();
      continue;
    }
    if (a.byRef) {
      Value* p = a.node->address(rt);
      auto& refs = out.refs();
      if (refs.size() < i) refs.resize(i, nullptr);
      refs.resize(i + 1, nullptr);
      refs[i] = p;
      vals.push_back(p ? *p : a.node->eval(rt));
      continue;
    }
    vals.push_back(a.node->eval(rt));
  }
}

CallNode::CallNode(std::string name, std::vector<CallArg> args, NodePtr nameMacro)
    : name_(std::move(name)), nameMacro_(std::move(nameMacro)), args_(std::move(args)) {
  effects = true;
  depth = std::max(maxDepth(args_), nameMacro_ ? nameMacro_->depth : 0) + 1;
}

Value CallNode::eval(Runtime& rt) const {
  std::string macroName;
  const Routine* r = routine_;
  if (nameMacro_) {
    macroName = static_cast<const MacroNode&>(*nameMacro_).text(rt);
    r = rt.routines().findRegistered(macroName);
  } else if (!r) {
    r = routine_ = rt.routines().findRegistered(name_);
  }
  const std::string& name = nameMacro_ ? macroName : name_;
  if (ExprState::of(rt).probing) probeCall(rt, name, r ? r : rt.routines().find(name));
  Args a;
  evalArgs(rt, args_, a);
  if (!r) return rt.call(name, a);
  if (!r->framed) return r->fn(rt, a);
  FrameGuard frame(rt.stack(), r->name);
  return r->fn(rt, a);
}

ArrayNode::ArrayNode(std::vector<NodePtr> items) : items_(std::move(items)) {
  for (auto& n : items_)
    if (n) {
      effects |= n->effects;
      depth = std::max(depth, n->depth + 1);
    }
}

Value ArrayNode::eval(Runtime& rt) const {
  std::vector<Value> v;
  v.reserve(items_.size());
  for (const auto& n : items_) v.push_back(n ? n->eval(rt) : Value());
  return Value::array(std::move(v));
}

IndexNode::IndexNode(NodePtr base, NodePtr index) : base_(std::move(base)), index_(std::move(index)) {
  effects = base_->effects || index_->effects;
  depth = std::max(base_->depth, index_->depth) + 1;
}

Value* IndexNode::element(Runtime& rt, bool assigning, ArrayRef& keep, Value& sub) const {
  Value base = base_->eval(rt);
  Value idx = index_->eval(rt);
  const char* op = assigning ? "array assign" : "array access";
  if (!base.isArray() || !idx.isNum()) {
    sub = argumentError(rt, assigning ? 1069 : 1068, op, {base, idx});
    return nullptr;
  }
  keep = base.arr();
  double i = idx.num();
  if (!(i >= 1 && i <= double(keep->items.size()))) {
    ErrorRef e = makeError(EG_BOUND, assigning ? 1133 : 1132, op);
    e->args = {base, idx};
    sub = rt.raise(e);
    return nullptr;
  }
  return &keep->items[size_t(i) - 1];
}

Value IndexNode::eval(Runtime& rt) const {
  ArrayRef keep;
  Value sub;
  Value* p = element(rt, false, keep, sub);
  return p ? *p : sub;
}

const Value& IndexNode::ref(Runtime& rt, Value& tmp) const {
  // Only a variable keeps the array alive once this returns, and only a
  // literal index is sure to run nothing that could change it meanwhile.
  if (base_->kind() == Kind::Name && index_->kind() == Kind::Literal) {
    Value tb, ti;
    const Value& base = base_->ref(rt, tb);
    const Value& idx = index_->ref(rt, ti);
    if (&base != &tb && base.isArray() && idx.isNum()) {
      double i = idx.num();
      auto& items = base.arr()->items;
      if (i >= 1 && i <= double(items.size())) return items[size_t(i) - 1];
    }
  }
  tmp = eval(rt);
  return tmp;
}

void IndexNode::store(Runtime& rt, const Value& v) const {
  ArrayRef keep;
  Value sub;
  if (Value* p = element(rt, true, keep, sub)) *p = v;
}

Value IndexNode::update(Runtime& rt, const std::function<Value(const Value&)>& f) const {
  ArrayRef keep;
  Value sub;
  // += and ++ read the element before they write it: a missing element is
  // an access fault, as the platform reports it.
  Value* p = element(rt, false, keep, sub);
  if (!p) return sub;
  size_t at = size_t(p - keep->items.data());
  Value now = f(Value(*p));
  // f may have run an error block that resized the array.
  if (at < keep->items.size()) keep->items[at] = now;
  return now;
}

SendNode::SendNode(NodePtr obj, std::string name, bool call, std::vector<CallArg> args)
    : obj_(std::move(obj)), name_(std::move(name)), call_(call), args_(std::move(args)) {
  effects = true;
  depth = std::max(obj_->depth, maxDepth(args_)) + 1;
}

Value SendNode::eval(Runtime& rt) const {
  Value o = obj_->eval(rt);
  if (o.isObject()) {
    Value out;
    if (call_) {
      if (ExprState::of(rt).probing) throw ProbeStop{"UI"};
      Args a;
      evalArgs(rt, args_, a);
      if (o.object()->call(rt, name_, a, out)) return out;
      // A member read with empty parentheses is still a read.
      if (args_.empty() && o.object()->get(name_, out)) return out;
    } else if (o.object()->get(name_, out)) {
      return out;
    }
  }
  ErrorRef e = makeError(EG_NOMETHOD, 1004, name_);
  e->canSubstitute = true;
  e->args = {o};
  return rt.raise(e);
}

void SendNode::store(Runtime& rt, const Value& v) const {
  Value o = obj_->eval(rt);
  if (o.isObject() && o.object()->set(name_, v)) return;
  ErrorRef e = makeError(EG_NOVARMETHOD, 1005, name_);
  e->canSubstitute = true;
  e->args = {o, v};
  rt.raise(e);
}

Value BlockNode::eval(Runtime& rt) const {
  return Value(BlockRef(std::make_shared<ExprBlock>(body_, ExprState::of(rt).env)));
}

}  // namespace host::expr
