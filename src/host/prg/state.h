// Per-runtime state of programs: the loaded source files, the routines running now, the line hook.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/prg/module.h"
#include "host/prg/programs.h"

namespace host::prg {

class PrgState : public Extension {
 public:
  explicit PrgState(Runtime&) {}
  // Frames still held by something outside when their routine ended lose
  // their values with the session at the latest (see releaseFrame).
  ~PrgState() override;
  // Every file compiled so far, by host path.
  std::unordered_map<std::string, ModuleRef> byPath;
  // Load order, newest last: calls by name search these last, newest first.
  std::vector<ModuleRef> loaded;
  // The SET PROCEDURE files, in the order they were opened.
  std::vector<std::string> procFiles;
  // Modules replaced by a newer compile while one of their routines may
  // still run; dropped once no program runs.
  std::vector<ModuleRef> retired;

  // Called before every statement while set (see setLineHook).
  LineHook lineHook;

  // The routines running now, innermost last.
  struct Running {
    const Module* module;
    const Args* args;
  };
  std::vector<Running> running;

  // Frames of ended routines that their own blocks hold in a cycle, kept
  // because something outside held one of those blocks too at the end.
  std::vector<std::weak_ptr<expr::Env>> suspects;
};

// A block kept in a local of the frame it was made in holds that frame,
// which holds the block: nothing would ever free either. When a routine
// ends and the frame is held only by such blocks that nothing outside the
// frame's own values reaches, the frame's values are let go. A frame held
// from outside as well is checked again later (sweepFrames).
void releaseFrame(PrgState& st, const expr::EnvRef& env);
// Checks the kept frames again; called when no program runs.
void sweepFrames(PrgState& st);

// Program routines running inside one another at most; one more raises EG_LIMIT.
constexpr size_t kMaxCallDepth = 800;

// A procedure's own entry: frame, locals, parameters, result.
Value callProc(Runtime& rt, const ModuleRef& m, const Proc& p, Args& args);

// Whether a value's address is that of a memory variable alive now (one
// that a routine may release while a reference to it is held).
bool isMemvarAddress(Runtime& rt, const Value* v);

// The routine a name resolves to among programs, or nullptr (library.cpp).
const Routine* resolveProgram(Runtime& rt, std::string_view name);

}  // namespace host::prg
