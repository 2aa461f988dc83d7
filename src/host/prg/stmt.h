// Compiled statements of program routines: each executes itself and says where control goes next.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/runtime.h"
#include "host/expr/nodes.h"

namespace host::prg {

// Where control goes after a statement: on, out of the loop (EXIT), back to
// the loop's head (LOOP), out of the routine (RETURN).
enum class Flow : uint8_t { Next, Exit, Loop, Return };

// A parameter passed by reference, written back to the caller's variable
// when the routine ends (see call.cpp).
struct RefLink {
  Value* slot = nullptr;      // a declared parameter's local slot, or
  std::string privateName;    // a PARAMETERS private of the routine's level
  Value* target = nullptr;    // the caller's variable
  Value original;
  bool targetIsMemvar = false;
};

// One running routine: its arguments, its result, its by-reference links.
struct Activation {
  Args* args = nullptr;
  int level = 0;              // call-stack depth of the routine's frame
  Value result;
  std::vector<RefLink> links;
  const std::function<void(Runtime&, int)>* lineHook = nullptr;  // the runtime's, while the routine runs
};

class Stmt {
 public:
  explicit Stmt(int line) : line(line) {}
  virtual ~Stmt() = default;
  virtual Flow exec(Runtime& rt, Activation& a) const = 0;
  int line;  // where the statement starts in its source file
  // An expression statement, the most common kind, which bodies run without its own call.
  bool expression = false;
};
using StmtPtr = std::unique_ptr<Stmt>;
using Body = std::vector<StmtPtr>;

// Runs statements in order, recording each one's line in the call frame.
Flow runBody(Runtime& rt, Activation& a, const Body& body);

// A compiled expression as a statement's operand.
using ExprPtr = expr::NodePtr;

}  // namespace host::prg
