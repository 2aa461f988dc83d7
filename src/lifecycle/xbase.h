// Small helpers the system's routines use to read and write memory variables and register procedures.
#pragma once

#include <string>
#include <string_view>

#include "host/core/memvar.h"
#include "host/core/runtime.h"

namespace vexor {

// Value of the visible memory variable `name`, NIL when there is none.
host::Value mv(host::Runtime& rt, std::string_view name);
// Typed reads with the default a routine uses when the variable is missing or of another type.
std::string mvStr(host::Runtime& rt, std::string_view name, std::string_view dflt = {});
double mvNum(host::Runtime& rt, std::string_view name, double dflt = 0);
bool mvLog(host::Runtime& rt, std::string_view name, bool dflt = false);
// Assignment: the visible variable, else a new private of the running routine.
void setMv(host::Runtime& rt, std::string_view name, host::Value v);
// Assignment to the system's own state: the visible variable, else a new
// public (a user's program without the workbench), never a private that vanishes.
void setShared(host::Runtime& rt, std::string_view name, const host::Value& v);
// PRIVATE / PUBLIC declarations in the running routine.
host::Value& declarePrivate(host::Runtime& rt, std::string_view name, host::Value v = {});
host::Value& declarePublic(host::Runtime& rt, std::string_view name);

// Registers a system routine: it runs in a call frame of its own, so its
// privates are visible to what it calls and vanish when it returns.
void defineProc(host::Runtime& rt, std::string_view name, host::RoutineFn fn);

// Typed argument reads with the default a routine uses for a missing or wrong argument.
std::string argStr(const host::Args& a, size_t i, std::string_view dflt = {});
double argNum(const host::Args& a, size_t i, double dflt = 0);
bool argLog(const host::Args& a, size_t i, bool dflt = false);

}  // namespace vexor

namespace vexor {

// Text helpers in the platform's byte semantics (code page 437 letters
// outside ASCII keep their case, as UPPER() leaves them).
std::string upper(std::string_view s);
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);
std::string alltrim(std::string_view s);
// The platform's "=" on texts with SET EXACT OFF: `s` begins with `prefix`.
bool startsWith(std::string_view s, std::string_view prefix);
// Case-insensitive prefix test.
bool startsWithCi(std::string_view s, std::string_view prefix);

// A value as the lists show it: the text itself, STR(), DTOC(), T or F; "" for other types.
std::string shownValue(host::Runtime& rt, const host::Value& v);

// A routine of the system that is known by name to the runtime.
bool known(host::Runtime& rt, std::string_view name);
// Calls a routine by name when it is registered; NIL (and nothing done) when
// it is not. For the platform operations a system routine may do without.
host::Value callIf(host::Runtime& rt, std::string_view name, std::vector<host::Value> args = {});

}  // namespace vexor
