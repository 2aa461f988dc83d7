// Per-runtime state of the expression language: local frames, the macro cache, probes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/runtime.h"
#include "host/expr/node.h"

namespace host::expr {

// Local slots of one activation (a block's parameters, a program routine's
// LOCALs); blocks keep the frame they were made in, so locals outlive their
// routine when a block still needs them.
struct Env {
  std::vector<Value> slots;
  std::shared_ptr<Env> parent;
};
using EnvRef = std::shared_ptr<Env>;

class ExprState : public Extension {
 public:
  explicit ExprState(Runtime& rt) : rt_(rt) { rt.setEvaluator(this); }
  ~ExprState() override { rt_.setEvaluator(nullptr); }
  // This runtime's state, made on first use.
  static ExprState& of(Runtime& rt) {
    if (Extension* e = rt.evaluator()) [[likely]]
      return static_cast<ExprState&>(*e);
    return rt.ext<ExprState>();
  }
  EnvRef env;
  // TYPE() is probing: calls and assignments must not happen.
  int probing = 0;
  // Nesting of macro and block evaluations, bounded so that a macro that
  // names itself ends in an error, not a stack overflow.
  int nesting = 0;
  // Where the outermost of those evaluations began on the machine stack.
  uintptr_t stackBase = 0;
  std::unordered_map<std::string, CompiledRef> cache;

 private:
  Runtime& rt_;
};

// The frame a block compiled from text keeps (nullptr for other blocks), so
// that a routine ending can tell whether only its own locals still hold it.
const Env* blockFrame(const CodeBlock& b);

// Ends a TYPE() probe early with its answer ("UI" for a call it will not make).
struct ProbeStop {
  const char* result;
};

// During a TYPE() probe: returns when the routine may run (a built-in whose
// result depends only on its arguments), else throws ProbeStop.
void probeCall(Runtime& rt, const std::string& name, const Routine* r);

// Makes env the current frame for a scope.
class EnvGuard {
 public:
  EnvGuard(ExprState& s, EnvRef env) : s_(s), saved_(std::move(s.env)) { s_.env = std::move(env); }
  ~EnvGuard() { s_.env = std::move(saved_); }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  ExprState& s_;
  EnvRef saved_;
};

// Counts one level of macro or block nesting; too deep, or too much of the
// machine stack taken since the outermost level, raises the complexity error.
class NestGuard {
 public:
  explicit NestGuard(Runtime& rt);
  ~NestGuard() { --s_.nesting; }
  NestGuard(const NestGuard&) = delete;
  NestGuard& operator=(const NestGuard&) = delete;

 private:
  ExprState& s_;
};

}  // namespace host::expr
