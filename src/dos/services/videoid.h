// _KVVIDEOID, the identification of the video subsystems, and the screen-mode functions.
#pragma once

#include <array>
#include <cstdint>

#include "dos/video.h"
#include "host/core/runtime.h"

namespace vexor {

// Subsystem codes of the result.
enum VideoSubsystem : uint8_t {
  kNoAdapter = 0, kMda = 1, kCga = 2, kEga = 3, kMcga = 4, kVga = 5,
  kHercules = 0x80, kHerculesPlus = 0x81, kHerculesInColor = 0x82,
};

// Active adapter, its display, second adapter, its display.
using VideoId = std::array<uint8_t, 4>;

// Runs the four probes over the hardware and orders what they found. Leaves
// the video state as it found it.
VideoId identifyVideo(dos::VideoHardware& hw);

// _KVVIDEOID(): the four bytes as a string.
host::Value _kvvideoid(host::Runtime& rt, host::Args& args);

void installVideoId(host::Runtime& rt);

}  // namespace vexor
