// Programs from .PRG source files: SET PROCEDURE, where DO finds a program, calls by name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/core/runtime.h"

namespace host::prg {

// SET PROCEDURE TO name: routines of that file (".prg" added when the name
// has no extension; found like DO finds programs) become callable by name.
// Several files may be open; an empty name closes them all. A file that
// cannot be found raises the open error and gives false.
bool setProcedureFile(Runtime& rt, std::string_view name);

// The host path of the source file DO would run for a name: NAME.PRG in the
// current directory, then under SET DEFAULT, then along SET PATH. Empty when
// there is none.
std::string findProgram(Runtime& rt, std::string_view name);

// Calls by name of routines that are not registered find, in this order: the
// running file's own routines (STATIC ones included), the SET PROCEDURE
// files, NAME.PRG, and the routines of files already loaded. Sources compile
// once and compile again when the file changes on disk; a source that does
// not compile gives a routine that raises the syntax error (BASE/1449, the
// file in `filename`, "line N: what" in `operation`, N in `cargo`).
// Sources are preprocessed with the standard command set and their own
// directives (#define, #undef, #ifdef/#ifndef/#else/#endif, #include beside
// the source, then under SET DEFAULT and SET PATH, #command, #translate):
// a command line compiles into calls of the platform's routines, and one
// that no rule turns into an expression is a compile error.

// A watcher of program lines (a debugger): called before each statement of
// a program routine runs, with the statement's line; the routine's frame is
// the innermost of the call stack. An empty hook costs one test a statement.
using LineHook = std::function<void(Runtime& rt, int line)>;
void setLineHook(Runtime& rt, LineHook hook);
bool hasLineHook(Runtime& rt);

}  // namespace host::prg
