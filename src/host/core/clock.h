// The one clock every wait goes through: real on a terminal, virtual in tests and headless runs.
#pragma once

#include <memory>

namespace host {

class Clock {
 public:
  virtual ~Clock() = default;
  // Local wall-clock time in seconds since 1970-01-01 00:00 local time.
  virtual double now() = 0;
  // Waits this many seconds (a virtual clock just moves on).
  virtual void sleep(double seconds) = 0;
  virtual bool isVirtual() const = 0;
  // Real time for another process to finish with a lock, after a wait of
  // `seconds` on this clock: nothing more on the real clock; a virtual one
  // lets that much real time pass when asked to (a headless run against
  // other sessions), and none in tests.
  virtual void waitForOthers(double seconds) {}
};

// The operating system's clock.
std::unique_ptr<Clock> makeRealClock();
// Its present local time (seconds since 1970-01-01 00:00 local time).
double realNow();

// Starts at `start` (local seconds since the epoch) and moves only when slept or advanced.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double start, bool realWaitsForOthers = false)
      : t_(start), realWaits_(realWaitsForOthers) {}
  double now() override { return t_; }
  void sleep(double seconds) override {
    if (seconds > 0) t_ += seconds;
  }
  bool isVirtual() const override { return true; }
  void waitForOthers(double seconds) override;
  void advance(double seconds) { sleep(seconds); }
  void set(double t) { t_ = t; }

 private:
  double t_;
  bool realWaits_;
};

}  // namespace host
