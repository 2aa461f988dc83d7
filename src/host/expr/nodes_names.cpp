// Names: fields before memory variables, M->, FIELD->, alias->name, alias->(expr), locals.
#include "host/core/memvar.h"
#include "host/expr/field_condition.h"
#include "host/expr/nodes.h"
#include "host/expr/state.h"

namespace host::expr {

namespace {

// Builds the error for a name that is neither a field nor a variable. canSubstitute is set before
// the raise, and whatever raise returns becomes the value of the failed read.
Value noVariable(Runtime& rt, const std::string& name) {
  ErrorRef e = makeError(EG_NOVAR, 1003, name);
  e->canSubstitute = true;
  return rt.raise(e);
}

Value noAlias(Runtime& rt, const std::string& alias) {
  ErrorRef e = makeError(EG_NOALIAS, 1002, alias);
  e->canSubstitute = true;
  return rt.raise(e);
}

// Looks a name up once and keeps the pointer until the generation of the memory variables changes.
// A null result is kept as well, so the cache relies on generation() changing whenever a name
// could resolve differently or its variable could move.
Value* cachedVar(Runtime& rt, const std::string& key, VarCache& c) {
  Memvars& m = rt.memvars();
  if (c.gen != m.generation()) {
    c.var = m.find(key);
    c.gen = m.generation();
  }
  return c.var;
}

// Both the area and its stamp must match before the kept index is used: going from area 2 to area
// 3 looks the name up again even if the stamps are equal. A negative index, for no such field, is
// cached too.
int cachedField(DataFields& f, int area, const std::string& name, FieldCache& c) {
  uint64_t stamp = f.areaStamp(area);
  if (area != c.area || stamp != c.stamp) {
    c.area = area;
    c.stamp = stamp;
    c.index = f.fieldIndex(area, name);
  }
  return c.index;
}

// Selects an area for the length of a scope.
class AreaGuard {
 public:
  // selectArea hands back the area that was selected before, which the destructor selects again,
  // also when an exception leaves the scope.
  AreaGuard(DataFields& f, int area) : f_(f), prev_(f.selectArea(area)) {}
  ~AreaGuard() { f_.selectArea(prev_); }
  AreaGuard(const AreaGuard&) = delete;
  AreaGuard& operator=(const AreaGuard&) = delete;

 private:
  DataFields& f_;
  int prev_;
};

}  // namespace

// The general read, change and write. store finds the target afresh after f has run, so no pointer
// into a variable is held across f. IndexNode has its own version that works on the element.
Value Node::update(Runtime& rt, const std::function<Value(const Value&)>& f) const {
  Value v = f(eval(rt));
  store(rt, v);
  return v;
}

// Fills area along with the index, so that the caller reads or writes the same area the index was
// found in. Without data fields the answer is -1 and area is left alone.
int NameNode::field(Runtime& rt, int& area) const {
  DataFields* f = rt.fields();
  if (!f) return -1;
  area = f->currentArea();
  return cachedField(*f, area, key_, fc_);
}

Value* NameNode::var(Runtime& rt) const { return cachedVar(rt, key_, vc_); }

int NameNode::currentField(Runtime& rt) const {
  int area = 0;
  return field(rt, area);
}

namespace {

// A field alone stands for its truth (the driver accepts it for a logical field).
bool describeTruth(int field, FieldCondition& out) {
  if (field < 0) return false;
  out = FieldCondition{};
  out.kind = FieldCondition::Kind::Truth;
  out.field = field;
  return true;
}

}  // namespace

bool NameNode::describe(Runtime& rt, FieldCondition& out) const { return describeTruth(currentField(rt), out); }

// Returns 1 when a field was peeked into f, 0 when the name is a field that cannot be peeked, and
// -1 when it is no field, with v the variable or null. The 0 must stay apart from -1, or a field
// would be answered with the variable it hides.
int NameNode::peekName(Runtime& rt, FieldPeek& f, Value*& v) const {
  int area = 0;
  int fi = field(rt, area);
  if (fi >= 0) return rt.fields()->peekField(area, fi, f) ? 1 : 0;
  v = var(rt);
  return -1;
}

bool NameNode::peekNumber(Runtime& rt, Number& out) const {
  FieldPeek f;
  Value* v = nullptr;
  switch (peekName(rt, f, v)) {
    case 1: return peekedNumber(f, out);
    case 0: return false;
    default: return v && peekedNumber(*v, out);
  }
}

int NameNode::peekTruth(Runtime& rt) const {
  FieldPeek f;
  Value* v = nullptr;
  switch (peekName(rt, f, v)) {
    case 1: return peekedTruth(f);
    case 0: return -1;
    default: return v ? peekedTruth(*v) : -1;
  }
}

bool NameNode::peekText(Runtime& rt, std::string_view& out) const {
  FieldPeek f;
  Value* v = nullptr;
  switch (peekName(rt, f, v)) {
    case 1: return peekedText(f, out);
    case 0: return false;
    default: return v && peekedText(*v, out);
  }
}

Value NameNode::eval(Runtime& rt) const {
  int area = 0;
  int fi = field(rt, area);
  if (fi >= 0) return rt.fields()->getField(rt, area, fi);
  if (Value* v = var(rt)) return *v;
  return noVariable(rt, key_);
}

// The result is tmp for a field or an error, and the variable's own storage otherwise. Callers
// compare its address with that of tmp to learn which they got.
const Value& NameNode::ref(Runtime& rt, Value& tmp) const {
  int area = 0;
  int fi = field(rt, area);
  if (fi >= 0) {
    tmp = rt.fields()->getField(rt, area, fi);
    return tmp;
  }
  if (Value* v = var(rt)) return *v;
  tmp = noVariable(rt, key_);
  return tmp;
}

void NameNode::store(Runtime& rt, const Value& v) const {
  int area = 0;
  int fi = field(rt, area);
  if (fi >= 0) return rt.fields()->putField(rt, area, fi, v);
  if (Value* p = var(rt)) {
    *p = v;
    return;
  }
  // Unlike a read, storing to an unknown name raises no error here; the value is assigned by name.
  rt.memvars().assign(key_, v);
}

// Null for a field, whose value is reached through getField and putField, and for an unknown name.
// Callers then take their slower path by value.
Value* NameNode::address(Runtime& rt) const {
  int area = 0;
  if (field(rt, area) >= 0) return nullptr;
  return var(rt);
}

// No field lookup comes first, so this node reaches a variable even where a field of the same name
// hides it from NameNode.
Value* MemvarNode::var(Runtime& rt) const { return cachedVar(rt, key_, vc_); }

Value MemvarNode::eval(Runtime& rt) const {
  if (Value* v = var(rt)) return *v;
  return noVariable(rt, key_);
}

const Value& MemvarNode::ref(Runtime& rt, Value& tmp) const {
  if (Value* v = var(rt)) return *v;
  tmp = noVariable(rt, key_);
  return tmp;
}

bool MemvarNode::peekNumber(Runtime& rt, Number& out) const {
  Value* v = var(rt);
  return v && peekedNumber(*v, out);
}

int MemvarNode::peekTruth(Runtime& rt) const {
  Value* v = var(rt);
  return v ? peekedTruth(*v) : -1;
}

bool MemvarNode::peekText(Runtime& rt, std::string_view& out) const {
  Value* v = var(rt);
  return v && peekedText(*v, out);
}

void MemvarNode::store(Runtime& rt, const Value& v) const {
  if (Value* p = var(rt)) *p = v;
  else rt.memvars().assign(key_, v);
}

Value* MemvarNode::address(Runtime& rt) const { return var(rt); }

// On failure area tells the caller why: zero or less means no area was found, above zero means the
// area has no such field. index is set only in the second case or on success.
bool FieldNode::locate(Runtime& rt, int& area, int& index) const {
  DataFields* f = rt.fields();
  std::string aliasText = alias_;
  area = 0;
  if (f) {
    if (aliasExpr_) {
      Value a = aliasExpr_->eval(rt);
      // A number is cut to a whole area, so 2.9 means area 2; a text is looked up as an alias, and
      // another type leaves area at 0.
      if (a.isNum()) area = int(a.num());
      else if (a.isChar()) area = f->areaOfAlias(aliasText = a.str());
    } else {
      area = alias_.empty() ? f->currentArea() : f->areaOfAlias(alias_);
    }
  }
  if (area <= 0) return false;
  index = cachedField(*f, area, name_, fc_);
  return index >= 0;
}

Value FieldNode::eval(Runtime& rt) const {
  int area, index;
  if (locate(rt, area, index)) return rt.fields()->getField(rt, area, index);
  if (area <= 0 && !alias_.empty()) return noAlias(rt, alias_);
  return noVariable(rt, name_);
}

// Answers only for the current area. An alias that belongs to area 3 while area 1 is selected
// gives -1, and so does a computed alias, which is not evaluated here.
int FieldNode::currentField(Runtime& rt) const {
  DataFields* f = rt.fields();
  if (!f || aliasExpr_) return -1;
  int area = f->currentArea();
  if (!alias_.empty() && f->areaOfAlias(alias_) != area) return -1;
  return cachedField(*f, area, name_, fc_);
}

bool FieldNode::describe(Runtime& rt, FieldCondition& out) const { return describeTruth(currentField(rt), out); }

// peeks is tested first because locate may evaluate an alias expression.
bool FieldNode::peekField(Runtime& rt, FieldPeek& f) const {
  int area, index;
  return peeks && locate(rt, area, index) && rt.fields()->peekField(area, index, f);
}

bool FieldNode::peekNumber(Runtime& rt, Number& out) const {
  FieldPeek f;
  return peekField(rt, f) && peekedNumber(f, out);
}

int FieldNode::peekTruth(Runtime& rt) const {
  FieldPeek f;
  return peekField(rt, f) ? peekedTruth(f) : -1;
}

bool FieldNode::peekText(Runtime& rt, std::string_view& out) const {
  FieldPeek f;
  return peekField(rt, f) && peekedText(f, out);
}

void FieldNode::store(Runtime& rt, const Value& v) const {
  int area, index;
  if (locate(rt, area, index)) return rt.fields()->putField(rt, area, index, v);
  if (area <= 0 && !alias_.empty()) noAlias(rt, alias_);
  else noVariable(rt, name_);
}

Value AliasExprNode::eval(Runtime& rt) const {
  DataFields* f = rt.fields();
  int area = 0;
  std::string aliasText = alias_;
  if (f) {
    if (aliasExpr_) {
      Value a = aliasExpr_->eval(rt);
      if (a.isNum()) area = int(a.num());
      else if (a.isChar()) area = f->areaOfAlias(aliasText = a.str());
    } else {
      area = f->areaOfAlias(alias_);
    }
  }
  if (area <= 0) return noAlias(rt, aliasText);
  // The alias was evaluated in the caller's area; only the body runs in the new one. Its result is
  // complete before the guard selects the old area again.
  AreaGuard guard(*f, area);
  return body_->eval(rt);
}

// Climbs up_ frames from the current one: with up_ 2 and slot_ 0 it takes the first slot of the
// grandparent frame.
Value* LocalNode::outerSlot(Runtime& rt) const {
  Env* e = ExprState::of(rt).env.get();
  for (int i = 0; i < up_ && e; ++i) e = e->parent.get();
  if (e && size_t(slot_) < e->slots.size()) return &e->slots[size_t(slot_)];
  // Compiled against locals that this activation does not have: a program
  // error, answered with a scratch NIL rather than a crash.
  static thread_local Value scratch;
  // Cleared on each use so that a value written through an earlier scratch pointer is not read
  // back.
  scratch = Value();
  return &scratch;
}

}  // namespace host::expr
