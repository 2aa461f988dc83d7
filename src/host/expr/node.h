// The compiled form of an expression: a tree of small nodes, each evaluating itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/runtime.h"

namespace host::expr {

class Node;
struct FieldCondition;
using NodePtr = std::unique_ptr<Node>;

// A node evaluates many times; caches it keeps (a variable's address, a
// field's position) are mutable and checked against stamps on every use.
class Node {
 public:
  virtual ~Node() = default;
  virtual Value eval(Runtime& rt) const = 0;
  // The value without a copy where the node holds or names one (literals,
  // variables); computed values land in tmp. The reference is good until the
  // next evaluation that may change variables.
  virtual const Value& ref(Runtime& rt, Value& tmp) const {
    tmp = eval(rt);
    return tmp;
  }
  // Evaluation for effects alone (an expression statement): assignments
  // and ++ need not make a result nobody reads.
  virtual void exec(Runtime& rt) const {
    Value tmp;
    ref(rt, tmp);
  }

  // Answers for the common cases without a Value: a number, or the truth
  // of a condition. Given only where finding them has no effects and raises
  // nothing, so that "no answer" (false, -1) lets the caller evaluate
  // normally, running the same operands again harmlessly.
  virtual bool peekNumber(Runtime& rt, Number& out) const { return false; }
  virtual int peekTruth(Runtime& rt) const { return -1; }
  // A text in place (a literal, a variable, a character field's bytes),
  // good until the next evaluation; under the same terms as the peeks above.
  virtual bool peekText(Runtime& rt, std::string_view& out) const { return false; }

  // The node as a condition over the current area's fields and constants
  // (see FieldCondition); false when it is anything more.
  virtual bool describe(Runtime& rt, FieldCondition& out) const { return false; }
  // The 0-based field of the current area the node plainly names, else -1.
  virtual int currentField(Runtime& rt) const { return -1; }

  // Assignment targets: variables, fields, elements, members, macros.
  virtual bool assignable() const { return false; }
  virtual void store(Runtime& rt, const Value& v) const {}
  // Read-modify-write for ++, -- and compound assignment; targets whose
  // address takes evaluation (a[i]) work it out once.
  virtual Value update(Runtime& rt, const std::function<Value(const Value&)>& f) const;
  // The variable behind @name, or nullptr when the node names none.
  virtual Value* address(Runtime& rt) const { return nullptr; }

  // What the TYPE() probe and the optimiser need to know.
  enum class Kind : uint8_t { Other, Literal, Name, Call, Block, Assign, Macro };
  virtual Kind kind() const { return Kind::Other; }

  // True when evaluating may change variables or call routines: operands
  // evaluated before it must then be copied, not referenced.
  bool effects = false;
  // True when evaluating can neither run code nor raise an error (literals,
  // locals): an operand read in place stays valid while it is evaluated.
  bool inert = false;
  // True when peekNumber or peekTruth may answer at all.
  bool peeks = false;
  // True when peekText may answer.
  bool peeksText = false;
  int depth = 1;
};

// A compiled text. Blocks made from it keep it alive.
struct Compiled {
  std::string text;
  NodePtr root;
};
using CompiledRef = std::shared_ptr<const Compiled>;

}  // namespace host::expr
