// Speed of commands in programs: REPLACE and SKIP over a million records against FIELDPUT and DBSKIP.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/install.h"
#include "host/core/runtime.h"

namespace {

constexpr double kTargetRatio = 1.5;
constexpr int kRecords = 1000000;

double timed(host::Runtime& rt, const char* name) {
  auto t0 = std::chrono::steady_clock::now();
  try {
    rt.call(name);
  } catch (const host::UnhandledError& e) {
    std::fprintf(stderr, "%s: %s %s\n", name, e.error->description.c_str(), e.error->operation.c_str());
    throw;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A pass over every record that adds one to AMT, written with `change` and `next`.
std::string pass(const char* name, const char* change, const char* next) {
  return std::string("PROCEDURE ") + name +
         "\nLOCAL nAmt\nUSE big\nnAmt := FIELDPOS('AMT')\nDO WHILE !EOF()\n  " + change + "\n  " + next +
         "\nENDDO\nUSE\n";
}

}  // namespace

int main() {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vexor_bench_prgcmd";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::ofstream("FILL.PRG") << "PROCEDURE Fill\nLOCAL i\nDBCREATE('big', {{'AMT', 'N', 10, 0}})\nUSE big\n"
                               "FOR i := 1 TO " << kRecords << "\n  APPEND BLANK\nNEXT\nUSE\n";
  std::ofstream("CMDS.PRG") << pass("Cmds", "REPLACE amt WITH amt + 1", "SKIP");
  std::ofstream("CALLS.PRG") << pass("Calls", "FIELDPUT(nAmt, FIELDGET(nAmt) + 1)", "DBSKIP()");
  host::Runtime rt;
  app::installAll(rt);
  double fill = timed(rt, "FILL");
  double calls = timed(rt, "CALLS");
  double cmds = timed(rt, "CMDS");
  double ratio = cmds / calls;
  std::printf("APPEND BLANK x %d:               %.3f s\n", kRecords, fill);
  std::printf("FIELDPUT + DBSKIP over %d:     %.3f s\n", kRecords, calls);
  std::printf("REPLACE + SKIP over %d:        %.3f s (ratio %.2f, target %.1f) %s\n", kRecords, cmds, ratio,
              kTargetRatio, ratio <= kTargetRatio ? "OK" : "SLOW");
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(dir);
  return ratio <= kTargetRatio ? 0 : 1;
}
