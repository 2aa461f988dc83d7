// The headless backend: no output (the screen is read or dumped), keys from a key script, virtual time.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "host/term/backend.h"
#include "host/term/keyscript.h"

namespace host {
class Clock;
}

namespace host::term {

// {Wait N} moves `clock` on N seconds when its segment is released.
class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(std::vector<KeySegment> script, host::Clock* clock);
  void present(Screen&, bool) override {}
  int readKey(double seconds) override;
  void bell() override { ++bells_; }
  bool hasColour() const override { return true; }
  bool isInteractive() const override { return false; }
  bool holdsKeys() const override { return remaining() > 0; }
  int bells() const { return bells_; }
  // Keys left in the script, held segments included.
  size_t remaining() const;

 private:
  std::vector<KeySegment> segs_;
  size_t seg_ = 0, pos_ = 0;
  host::Clock* clock_;
  int bells_ = 0;
};

std::unique_ptr<HeadlessBackend> makeHeadless(std::string_view script, host::Clock* clock);

}  // namespace host::term
