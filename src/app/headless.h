// Headless runtimes: a virtual screen, a key script and a virtual clock, for --headless and the tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/runtime.h"

namespace app {

// 2026-01-01 09:00 local time: where a headless session's virtual clock starts.
constexpr double kHeadlessStart = 1767258000.0;

// A runtime with every area installed, on a virtual clock starting at `start`,
// reading keys from `keys` (a key script; KeyScriptError when it is bad).
// With realWaitsForOthers, waits for another process's lock also let real
// time pass (a headless run beside other sessions; tests keep them instant).
std::unique_ptr<host::Runtime> makeHeadlessRuntime(std::string_view keys, double start = kHeadlessStart,
                                                   bool realWaitsForOthers = false);
// The same on the real clock, without keys: --eval.
std::unique_ptr<host::Runtime> makeRealClockRuntime();

// Runs the entry procedure: the routine VEXOR with the arguments when one is
// registered, else the small built-in dot prompt. Returns the exit code: 0
// when the key script ran out or the program ended, QUIT's code, 1 after an
// unhandled error (its report is written to `errors` when given).
int runEntry(host::Runtime& rt, const std::vector<std::string>& args, std::string* errors = nullptr);

// Runs one routine by name the same way (the script ending or QUIT ends it).
int runRoutine(host::Runtime& rt, std::string_view name, std::vector<host::Value> args,
               std::string* errors = nullptr);

}  // namespace app
