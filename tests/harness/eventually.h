// Polling for a condition that another process brings about: about ten seconds, which only bounds a test.
#pragma once

#include <chrono>
#include <thread>

namespace harness {

// True as soon as pred() holds; false when it still does not after ten seconds.
template <class F>
bool eventually(F pred) {
  for (int i = 0; i < 200; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace harness
