// Speed of program routines: a FOR loop of ten million passes doing an assignment and an IF.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "target.h"
#include "app/install.h"
#include "host/core/runtime.h"

namespace {

constexpr double kTargetSeconds = 2.0;
constexpr int kPairs = 5;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The loop with its variables declared as `decl` (LOCAL or PRIVATE).
std::string loop(const char* name, const char* decl) {
  return std::string("FUNCTION ") + name + "\n" + decl +
         " i, x := 0, hits := 0\n"
         "FOR i := 1 TO 10000000\n"
         "  x := i * 2\n"
         "  IF x % 3 == 0\n"
         "    hits++\n"
         "  ENDIF\n"
         "NEXT\n"
         "RETURN hits\n";
}

double run(host::Runtime& rt, const char* name, double& result) {
  auto t0 = std::chrono::steady_clock::now();
  result = rt.call(name).num();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The seconds a command prints; 0 when it prints none (its language is not there).
double printedSeconds(const char* command) {
  double secs = 0;
  if (std::FILE* p = ::popen(command, "r")) {
    if (std::fscanf(p, "%lf", &secs) != 1) secs = 0;
    ::pclose(p);
  }
  return secs;
}

// The same loop in python3, timed inside python so that its start-up does not count.
double python3Seconds() {
  return printedSeconds(
      "python3 -c 'import time\n"
      "t=time.perf_counter()\n"
      "h=0\n"
      "for i in range(1,10000001):\n"
      "    x=i*2\n"
      "    if x%3==0: h+=1\n"
      "print(time.perf_counter()-t)' 2>/dev/null");
}

// The same loop in lua5.4, the fastest small interpreter at hand.
double luaSeconds() {
  return printedSeconds(
      "lua5.4 -e 'local t = os.clock() local x, h = 0, 0 "
      "for i = 1, 10000000 do x = i * 2 if x % 3 == 0 then h = h + 1 end end "
      "print(os.clock() - t)' 2>/dev/null");
}

}  // namespace

int main() {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vexor_bench_prg";
  std::filesystem::create_directories(dir);
  // Memory variables, for comparison with locals.
  std::ofstream(dir / "LOOP.PRG") << loop("Loop", "LOCAL");
  std::ofstream(dir / "PRIVS.PRG") << loop("Privs", "PRIVATE");
  std::filesystem::current_path(dir);
  host::Runtime rt;
  app::installAll(rt);
  double hits = 0, hits2 = 0;
  // Each run of the loop paired with a run of each other language: the
  // median ratio of the pairs rides out a load that changes.
  std::vector<double> times, toPython, toLua;
  for (int pass = 0; pass < kPairs; ++pass) {
    double locals = run(rt, "LOOP", hits);
    times.push_back(locals);
    if (double py = python3Seconds(); py > 0) toPython.push_back(locals / py);
    if (double lua = luaSeconds(); lua > 0) toLua.push_back(locals / lua);
  }
  double locals = median(times);
  double privates = run(rt, "PRIVS", hits2);
  bench::atMost("FOR loop, 10M passes, locals", locals, kTargetSeconds, "s");
  std::printf("  [hits %.0f]\n", hits);
  if (!toPython.empty()) bench::atMost("FOR loop, ratio to python3", median(toPython), 1.0, "x");
  // Where the loop is heading: within 3x of lua, the fastest small interpreter
  // at hand. Not a target yet: the machine's load moves the ratio around 3x.
  if (!toLua.empty()) std::printf("        (ratio to lua5.4 %.1fx; the goal is 3x)\n", median(toLua));
  std::printf("FOR loop, 10M passes, privates: %.3f s (ratio to locals %.2f)  [hits %.0f]\n", privates,
              privates / locals, hits2);
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(dir);
  return bench::status();
}
