// The runtime's construction, calls by name and the error block protocol.
#include "host/core/runtime.h"

#include "host/core/memvar.h"

namespace host {

Runtime::Runtime(std::unique_ptr<Clock> clock)
    : stack_(std::make_unique<CallStack>()),
      clock_(clock ? std::move(clock) : makeRealClock()) {
  memvars_ = std::make_unique<Memvars>(*stack_);
}

Runtime::~Runtime() {
  // Subsystems may still reach variables while they close their files.
  exts_.clear();
}

size_t Runtime::nextExtId() {
  static size_t next = 0;
  return next++;
}

Value Runtime::call(std::string_view name, Args& args) {
  const Routine* r = routines_.find(name);
  if (!r) {
    ErrorRef e = makeError(EG_NOFUNC, 1001, Routines::key(name));
    e->canSubstitute = true;
    e->args = args.values();
    return raise(e);
  }
  if (!r->framed) return r->fn(*this, args);
  FrameGuard guard(*stack_, r->name);
  return r->fn(*this, args);
}

Value Runtime::call(std::string_view name, std::vector<Value> args) {
  Args a(std::move(args));
  return call(name, a);
}

Value Runtime::setErrorBlock(Value b) {
  Value old = std::move(errorBlock_);
  errorBlock_ = std::move(b);
  return old;
}

Value Runtime::raise(ErrorRef e) { return raise(std::move(e), Value()); }

Value Runtime::raise(ErrorRef e, Value dflt) {
  e->tries++;
  if (silent_) throw SilencedError{e};
  if (!errorBlock_.isBlock()) {
    // Before any handler is installed the start-up handler's rules apply: a
    // zero divide gives its default, and so do an open refused by another
    // user's use (DOS error 32, which NETERR() reports) and a refused append
    // lock; anything else ends the program.
    constexpr int kSharingViolation = 32;
    if (e->genCode == EG_ZERODIV) return dflt;
    if (e->canDefault && e->genCode == EG_OPEN && e->osCode == kSharingViolation) return dflt;
    if (e->canDefault && e->genCode == EG_APPENDLOCK) return dflt;
    throw UnhandledError{e};
  }
  // An error block that itself fails on every error must not recurse forever.
  if (raising_ >= 16) throw UnhandledError{e};
  struct Depth {
    int& n;
    explicit Depth(int& c) : n(c) { ++n; }
    ~Depth() { --n; }
  } depth(raising_);
  Value result = evalBlock(errorBlock_.block(), {Value(ObjectRef(e))});
  // .F. asks for the operation's default; a substitute value stands for the
  // result; .T. on a retryable error asks the caller to try again.
  if (result.isLogical() && !result.logical() && e->canDefault) return dflt;
  if (e->canSubstitute) return result;
  if (e->canRetry) return result;
  if (e->canDefault) return dflt;
  // The block returned from an error that allows nothing: the platform's
  // default handler ends the program here.
  throw UnhandledError{e};
}

ErrorRef makeError(int genCode, int subCode, std::string_view operation, std::string_view subSystem) {
  auto e = std::make_shared<ErrorObject>();
  e->genCode = genCode;
  e->subCode = subCode;
  e->operation = std::string(operation);
  e->subSystem = std::string(subSystem);
  e->description = genCodeText(genCode);
  return e;
}

}  // namespace host

namespace host {

Value Runtime::evalBlock(const BlockRef& b, std::vector<Value> args) {
  Args a(std::move(args));
  return b->eval(*this, a);
}

void Runtime::runBlock(const BlockRef& b) {
  Args a;
  b->run(*this, a);
}

}  // namespace host
