// A benchmark's targets: one "target" line each, met or MISSED, and the exit status that says whether all were met.
//
//   bench::atMost("SUM FOR, ratio to the C scan", ratio, 2.0, "x");
//   bench::atLeast("evaluations", perSecond / 1e6, 10, "M/s");
//   return bench::status();
//
// bench/run.sh gathers the target lines of every benchmark into one summary.
#pragma once

#include <cstdio>

namespace bench {

inline int& missedTargets() {
  static int missed = 0;
  return missed;
}

inline bool report(const char* what, double measured, double limit, const char* unit, bool upper) {
  bool met = upper ? measured <= limit : measured >= limit;
  if (!met) ++missedTargets();
  std::printf("target  %-52s %10.3f %-4s %s %g %-4s  %s\n", what, measured, unit, upper ? "<=" : ">=", limit, unit,
              met ? "met" : "MISSED");
  std::fflush(stdout);
  return met;
}

// The measured figure must not pass the limit (times, ratios, bytes).
inline bool atMost(const char* what, double measured, double limit, const char* unit) {
  return report(what, measured, limit, unit, true);
}
// The measured figure must reach the limit (rates).
inline bool atLeast(const char* what, double measured, double limit, const char* unit) {
  return report(what, measured, limit, unit, false);
}

// 0 when every target was met.
inline int status() { return missedTargets() == 0 ? 0 : 1; }

}  // namespace bench
