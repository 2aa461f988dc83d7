// Registration of programs from .PRG sources: the resolver for calls by name, PCOUNT, text substitution.
#include "host/prg/install.h"

#include "host/prg/state.h"
#include "host/prg/textsubst.h"

namespace host::prg {

void install(host::Runtime& rt) {
  Routines& r = rt.routines();
  auto before = r.resolver;
  r.resolver = [&rt, before](std::string_view name) -> const Routine* {
    if (const Routine* p = resolveProgram(rt, name)) return p;
    return before ? before(name) : nullptr;
  };
  // The arguments the running program routine was given.
  r.add("PCOUNT", [](Runtime& rt, Args&) {
    PrgState& st = rt.ext<PrgState>();
    return Value(st.running.empty() ? 0 : int(st.running.back().args->size()));
  });
  installTextSubstitution(rt);
}

}  // namespace host::prg
