// The terminal's stand-in VGA and the hardware the video routines use.
#include "dos/video.h"

#include <array>

namespace dos {

namespace {

// A VGA BIOS and its CRT controller: register 15 and the others hold what
// is written to them, at the colour or the monochrome port pair.
class TerminalVga : public VideoHardware {
 public:
  explicit TerminalVga(bool colour) : colour_(colour) {}

  void int10(Registers& r) override {
    if (r.ax == 0x1A00) {
      r.setAl(0x1A);
      r.setBl(colour_ ? 8 : 7);  // VGA with an analog colour / monochrome display
      r.setBh(0);
    } else if (r.ah() == 0x12 && r.bl() == 0x10) {
      r.setBh(colour_ ? 0 : 1);
      r.setBl(3);   // 256 KB
      r.setCl(9);   // switches: enhanced colour display
    } else if (r.ah() == 0x0F) {
      r.setAl(colour_ ? 3 : 7);  // 80x25 text
      r.setBh(0);
      r.ax = uint16_t((80 << 8) | r.al());
    }
  }

  uint8_t in(uint16_t port) override {
    if (port == crtc() + 1) return regs_[index_ & 0x1F];
    if (port == crtc()) return index_;
    return 0xFF;  // nothing answers there
  }

  void out(uint16_t port, uint8_t value) override {
    if (port == crtc()) index_ = value;
    else if (port == crtc() + 1) regs_[index_ & 0x1F] = value;
  }

 private:
  uint16_t crtc() const { return colour_ ? 0x3D4 : 0x3B4; }

  bool colour_;
  uint8_t index_ = 0;
  std::array<uint8_t, 32> regs_{};
};

std::unique_ptr<VideoHardware>& installed() {
  static std::unique_ptr<VideoHardware> hw;
  return hw;
}

}  // namespace

std::unique_ptr<VideoHardware> terminalVga(bool colour) { return std::make_unique<TerminalVga>(colour); }

VideoHardware& videoHardware() {
  if (!installed()) installed() = terminalVga(true);
  return *installed();
}

void setVideoHardware(std::unique_ptr<VideoHardware> hw) { installed() = std::move(hw); }

bool videoHardwareSet() { return installed() != nullptr; }

}  // namespace dos
