// The macro cache, compile errors as error objects, local frames, and macro evaluation.
#include "host/expr/compiler.h"

#include <cctype>

#include "host/core/memvar.h"
#include "host/expr/nodes.h"
#include "host/expr/state.h"

namespace host::expr {

namespace {

// Enough for every condition and key a session uses; a runaway generator of
// distinct texts only costs a refill.
constexpr size_t kCacheLimit = 4096;
// Macro and block evaluations inside one another.
constexpr int kMaxEvalNesting = 256;
// Each level may be a tree of the greatest height the compiler allows, so the
// levels' count alone does not bound the stack they take: a recursive block
// of tall expressions would overflow it long before 256 levels.
constexpr uintptr_t kMaxEvalStack = uintptr_t(2) << 20;

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool isPlainName(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

}  // namespace

NestGuard::NestGuard(Runtime& rt) : s_(ExprState::of(rt)) {
  auto at = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (s_.nesting == 0) s_.stackBase = at;
  uintptr_t used = s_.stackBase > at ? s_.stackBase - at : at - s_.stackBase;
  if (++s_.nesting > kMaxEvalNesting || used > kMaxEvalStack) {
    --s_.nesting;
    ErrorRef e = makeError(EG_COMPLEXITY, 1450, "&");
    throw UnhandledError{e};
  }
}

CompiledRef compileCached(Runtime& rt, std::string_view text) {
  ExprState& s = ExprState::of(rt);
  std::string key(text);
  auto it = s.cache.find(key);
  if (it != s.cache.end()) return it->second;
  CompiledRef c = compile(text);
  if (s.cache.size() >= kCacheLimit) s.cache.clear();
  s.cache.emplace(std::move(key), c);
  return c;
}

ErrorRef compileErrorObject(const CompileError& ce) {
  ErrorRef e = makeError(ce.genCode, ce.subCode, "&");
  e->canSubstitute = true;
  return e;
}

Value evaluate(Runtime& rt, const Compiled& c) { return c.root->eval(rt); }

struct LocalFrame::Impl {
  ExprState& state;
  EnvRef saved;
  EnvRef env;
};

LocalFrame::LocalFrame(Runtime& rt, size_t slots) {
  ExprState& s = ExprState::of(rt);
  auto env = std::make_shared<Env>();
  env->slots.resize(slots);
  impl_ = std::make_unique<Impl>(Impl{s, s.env, env});
  s.env = std::move(env);
}

LocalFrame::~LocalFrame() { impl_->state.env = std::move(impl_->saved); }

Value& LocalFrame::slot(size_t i) { return impl_->env->slots.at(i); }

std::string MacroNode::text(Runtime& rt) const {
  Value v;
  if (textExpr_) {
    v = textExpr_->eval(rt);
  } else if (Value* p = rt.memvars().find(name_)) {
    v = *p;
  } else {
    ErrorRef e = makeError(EG_NOVAR, 1003, name_);
    e->canSubstitute = true;
    v = rt.raise(e);
  }
  if (!v.isChar()) {
    v = argumentError(rt, 1065, "&", {v});
    if (!v.isChar()) return std::string();
  }
  return v.str() + suffix_;
}

Value MacroNode::eval(Runtime& rt) const {
  std::string t = text(rt);
  CompiledRef c;
  try {
    c = compileCached(rt, trim(t));
  } catch (const CompileError& ce) {
    return rt.raise(compileErrorObject(ce));
  }
  NestGuard nest(rt);
  // A macro sees no locals of the code around it.
  EnvGuard noLocals(ExprState::of(rt), nullptr);
  return c->root->eval(rt);
}

void MacroNode::store(Runtime& rt, const Value& v) const {
  std::string t = text(rt);
  rt.assign(trim(t), v);
}

Value* MacroNode::address(Runtime& rt) const {
  std::string t = text(rt);
  std::string_view n = trim(t);
  return isPlainName(n) ? rt.memvars().find(n) : nullptr;
}

}  // namespace host::expr

namespace host {

using namespace host::expr;

Value Runtime::eval(std::string_view text) {
  CompiledRef c;
  try {
    c = compileCached(*this, trim(text));
  } catch (const CompileError& ce) {
    return raise(compileErrorObject(ce));
  }
  NestGuard nest(*this);
  EnvGuard noLocals(ext<ExprState>(), nullptr);
  return c->root->eval(*this);
}

void Runtime::assign(std::string_view name, const Value& v) {
  std::string_view n = trim(name);
  if (isPlainName(n)) {
    if (fields_) {
      int area = fields_->currentArea();
      int index = fields_->fieldIndex(area, n);
      if (index >= 0) return fields_->putField(*this, area, index, v);
    }
    memvars_->assign(n, v);
    return;
  }
  CompiledRef c;
  try {
    c = compileCached(*this, n);
  } catch (const CompileError& ce) {
    raise(compileErrorObject(ce));
    return;
  }
  if (!c->root->assignable()) {
    CompileError ce;
    raise(compileErrorObject(ce));
    return;
  }
  EnvGuard noLocals(ext<ExprState>(), nullptr);
  c->root->store(*this, v);
}

BlockRef Runtime::compileBlock(std::string_view text) {
  std::string_view t = trim(text);
  CompiledRef c;
  try {
    // A full block literal is taken as it is; any other text becomes {|| text}.
    if (t.size() >= 2 && t[0] == '{' && t.find('|') != std::string_view::npos) {
      try {
        c = compileCached(*this, t);
        if (c->root->kind() != Node::Kind::Block) c = nullptr;
      } catch (const CompileError&) {
        c = nullptr;
      }
    }
    if (!c) c = compileCached(*this, "{||" + std::string(t) + "}");
  } catch (const CompileError& ce) {
    Value v = raise(compileErrorObject(ce));
    if (v.isBlock()) return v.block();
    throw UnhandledError{compileErrorObject(ce)};
  }
  EnvGuard noLocals(ext<ExprState>(), nullptr);
  Value b = c->root->eval(*this);
  return b.block();
}

}  // namespace host
