// Entering a program routine: its frame, its locals and parameters, its result, references written back.
#include "host/core/memvar.h"
#include "host/lib/compare.h"
#include "host/prg/state.h"

namespace host::prg {

namespace {

// Whether a parameter still holds what it was given: texts to the byte,
// numbers with their decimals.
bool unchanged(const Settings& sets, const Value& now, const Value& given) {
  if (now.isChar() && given.isChar()) return now.str() == given.str();
  return lib::valuesEqual(sets, now, given) && (!now.isNum() || now.number().dec == given.number().dec);
}

// Writes parameters passed by reference back to the caller's variables
// when the routine ends by any road, before its privates vanish. A caller's
// memory variable that the routine released is left alone.
class WriteBack {
 public:
  WriteBack(Runtime& rt, Activation& a) : rt_(rt), a_(a) {}
  ~WriteBack() {
    if (a_.links.empty()) return;
    std::vector<VarInfo> vars = rt_.memvars().visible();
    for (const RefLink& l : a_.links) {
      const Value* now = l.slot;
      if (!l.privateName.empty()) {
        now = nullptr;
        for (const auto& v : vars)
          if (v.name == l.privateName && v.level == a_.level && v.scope == Scope::Private) now = v.value;
      }
      if (!now || unchanged(rt_.sets(), *now, l.original)) continue;
      if (l.targetIsMemvar) {
        bool alive = false;
        for (const auto& v : vars) alive |= v.value == l.target;
        if (!alive) continue;
      }
      *l.target = *now;
    }
  }
  WriteBack(const WriteBack&) = delete;
  WriteBack& operator=(const WriteBack&) = delete;

 private:
  Runtime& rt_;
  Activation& a_;
};

// Marks a routine of a module as running for the length of its call.
class Running {
 public:
  Running(PrgState& st, const Module& m, const Args& args) : st_(st) { st_.running.push_back({&m, &args}); }
  ~Running() { st_.running.pop_back(); }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  PrgState& st_;
};

// Lets go of the frame when the routine ends, if only its own blocks hold it.
class FrameRelease {
 public:
  FrameRelease(PrgState& st, expr::EnvRef& env) : st_(st), env_(env) {}
  ~FrameRelease() { releaseFrame(st_, env_); }
  FrameRelease(const FrameRelease&) = delete;
  FrameRelease& operator=(const FrameRelease&) = delete;

 private:
  PrgState& st_;
  expr::EnvRef& env_;
};

// The file-wide statics get their values the first time any routine of the file runs.
void initialise(Runtime& rt, Module& m) {
  if (m.initialised) return;
  m.initialised = true;
  if (m.fileInit.empty()) return;
  expr::EnvGuard env(rt.ext<expr::ExprState>(), m.fileEnv);
  Activation a;
  runBody(rt, a, m.fileInit);
}

}  // namespace

bool isMemvarAddress(Runtime& rt, const Value* v) {
  for (const auto& var : rt.memvars().visible())
    if (var.value == v) return true;
  return false;
}

Value callProc(Runtime& rt, const ModuleRef& m, const Proc& p, Args& args) {
  PrgState& st = rt.ext<PrgState>();
  if (st.running.size() >= kMaxCallDepth) {
    // Runaway recursion ends in an error the program can handle, before
    // the process's own stack runs out.
    ErrorRef e = makeError(EG_LIMIT, 0, p.name);
    e->description = "Too many nested calls";
    e->canDefault = true;
    return rt.raise(e);
  }
  auto env = std::make_shared<expr::Env>();
  env->slots.resize(p.locals.names.size());
  env->parent = p.staticEnv;
  // Runs last, when the frame's privates are gone and the result is made.
  FrameRelease release(st, env);
  Running running(st, *m, args);
  FrameGuard frame(rt.stack(), p.name, m->path);
  rt.stack().setLine(p.line);
  initialise(rt, *m);
  Activation a;
  a.args = &args;
  a.level = rt.stack().depth();
  a.lineHook = &st.lineHook;
  for (size_t i = 0; i < size_t(p.declaredParams); ++i) {
    env->slots[i] = args[i];
    if (Value* target = args.ref(i)) {
      RefLink link;
      link.slot = &env->slots[i];
      link.target = target;
      link.original = env->slots[i];
      link.targetIsMemvar = isMemvarAddress(rt, target);
      a.links.push_back(std::move(link));
    }
  }
  expr::EnvGuard scope(rt.ext<expr::ExprState>(), env);
  WriteBack back(rt, a);
  runBody(rt, a, p.body);
  return a.result;
}

}  // namespace host::prg
