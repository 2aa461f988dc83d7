// The PC video hardware as the DOS layer offers it: BIOS interrupt 10h and the adapter's I/O ports.
#pragma once

#include <cstdint>
#include <memory>

namespace dos {

// The registers of a software interrupt, in and out.
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;

  uint8_t al() const { return uint8_t(ax & 0xFF); }
  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t bl() const { return uint8_t(bx & 0xFF); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t cl() const { return uint8_t(cx & 0xFF); }
  void setAl(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  void setBl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
  void setBh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
  void setCl(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
};

// What a program that talks to the video hardware directly may do.
class VideoHardware {
 public:
  virtual ~VideoHardware() = default;
  virtual void int10(Registers& r) = 0;
  virtual uint8_t in(uint16_t port) = 0;
  virtual void out(uint16_t port, uint8_t value) = 0;
};

// A terminal's stand-in: a VGA with an analog colour display, or with an
// analog monochrome one when the terminal shows no colours. Its BIOS answers
// the display-combination call, so nothing needs the ports.
std::unique_ptr<VideoHardware> terminalVga(bool colour);

// The hardware the video routines use; the terminal's VGA (colour) until set.
VideoHardware& videoHardware();
// Puts other hardware in place (simulated adapters); null goes back to the default.
void setVideoHardware(std::unique_ptr<VideoHardware> hw);
// Whether someone has put hardware in place.
bool videoHardwareSet();

}  // namespace dos
