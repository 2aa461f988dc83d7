// Real clock over the operating system's time, in local time.
#include "host/core/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace host {
namespace {

void realSleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

class RealClock : public Clock {
 public:
  double now() override { return realNow(); }
  void sleep(double seconds) override { realSleep(seconds); }
  bool isVirtual() const override { return false; }
};

}  // namespace

double realNow() {
  using namespace std::chrono;
  auto t = system_clock::now();
  double secs = duration<double>(t.time_since_epoch()).count();
  std::time_t whole = std::time_t(secs);
  std::tm local{};
  localtime_r(&whole, &local);
  return secs + double(local.tm_gmtoff);
}

void VirtualClock::waitForOthers(double seconds) {
  if (realWaits_) realSleep(seconds);
}

std::unique_ptr<Clock> makeRealClock() { return std::make_unique<RealClock>(); }

}  // namespace host
