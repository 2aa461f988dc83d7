// The real terminal through ncursesw: CP437 as Unicode, 16 colours, keys as INKEY codes.
#pragma once

#include <cstdio>
#include <memory>

#include "host/term/backend.h"

namespace host::term {

// Starts curses on the process's terminal (or on in/out, e.g. a pseudo-terminal
// in benchmarks). The terminal is put back when the backend is destroyed and on
// SIGSEGV, SIGABRT, SIGBUS, SIGFPE; SIGTERM, SIGHUP, SIGINT and SIGQUIT end the
// program the way QUIT does (host/core/termination.h). nullptr when no
// terminal can be opened.
std::unique_ptr<Backend> makeNcursesBackend(std::FILE* in = nullptr, std::FILE* out = nullptr);

}  // namespace host::term
