// The clocks: a virtual one moves only when told, and lets real time pass for other processes only when asked.
#include "host/core/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

double realSecondsOf(void (*f)(host::VirtualClock&), host::VirtualClock& c) {
  auto t0 = std::chrono::steady_clock::now();
  f(c);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(Clock, WaitsForOtherProcessesTakeRealTimeOnlyWhereAsked) {
  host::VirtualClock tests(1000), headless(1000, true);
  auto wait = [](host::VirtualClock& c) {
    c.sleep(0.2);
    c.waitForOthers(0.2);
  };
  EXPECT_LT(realSecondsOf(wait, tests), 0.1);
  EXPECT_GE(realSecondsOf(wait, headless), 0.2);
  // Virtual time moves by the wait itself, either way.
  EXPECT_DOUBLE_EQ(tests.now(), 1000.2);
  EXPECT_DOUBLE_EQ(headless.now(), 1000.2);
}

}  // namespace
