// Which video adapters are installed, asked of the BIOS and, where it cannot tell, of the ports.
#include "dos/services/videoid.h"

#include "host/term/terminal.h"

namespace vexor {

namespace {

struct Finding {
  uint8_t subsystem = 0, display = 0;
};

// The pairs for the display combination codes 0 to 12 of the PS/2-type BIOS.
const Finding kCombination[13] = {
    {0, 0}, {kMda, 1}, {kCga, 2}, {0, 0}, {kEga, 3}, {kEga, 1}, {0, 0},
    {kVga, 4}, {kVga, 5}, {0, 0}, {kMcga, 3}, {kMcga, 4}, {kMcga, 5},
};

// EGA display codes by switch setting / 2; settings 12 to 15 name none.
const uint8_t kEgaDisplay[8] = {2, 3, 1, 2, 3, 1, 0, 0};

Finding combination(uint8_t code) { return code <= 12 ? kCombination[code] : Finding{}; }

class Probe {
 public:
  explicit Probe(dos::VideoHardware& hw) : hw_(hw) {}

  VideoId run() {
    ps2Bios();
    if (ega_) egaBios();
    if (cga_) cgaPorts();
    if (mono_) monoPorts();
    order();
    return {first_.subsystem, first_.display, second_.subsystem, second_.display};
  }

 private:
  void store(Finding f) { (first_.subsystem == 0 ? first_ : second_) = f; }

  void ps2Bios() {
    dos::Registers r;
    r.ax = 0x1A00;
    hw_.int10(r);
    if (r.al() != 0x1A) return;
    if (r.bh() != 0) second_ = combination(r.bh());
    first_ = combination(r.bl());
    ega_ = cga_ = mono_ = false;
    // The BIOS cannot tell an MDA from a Hercules card: the port probe decides.
    if (first_.subsystem == kMda) {
      first_ = {};
      mono_ = true;
    } else if (second_.subsystem == kMda) {
      second_ = {};
      mono_ = true;
    }
  }

  void egaBios() {
    dos::Registers r;
    r.ax = 0x1200;
    r.bx = 0x0010;
    hw_.int10(r);
    if (r.bl() == 0x10) return;
    uint8_t display = kEgaDisplay[(r.cl() / 2) & 7];
    store({kEga, display});
    if (display == 1) mono_ = false;
    else cga_ = false;
  }

  // A CRT controller keeps what is written to its cursor-location register.
  bool crtcAt(uint16_t port) {
    hw_.out(port, 0x0F);
    uint8_t kept = hw_.in(uint16_t(port + 1));
    hw_.out(uint16_t(port + 1), 0x66);
    for (volatile int wait = 256; wait > 0;) wait = wait - 1;  // let the register latch
    uint8_t seen = hw_.in(uint16_t(port + 1));
    hw_.out(uint16_t(port + 1), kept);
    return seen == 0x66;
  }

  void cgaPorts() {
    if (crtcAt(0x3D4)) store({kCga, 2});
  }

  void monoPorts() {
    if (!crtcAt(0x3B4)) return;
    uint8_t sync = hw_.in(0x3BA) & 0x80;
    bool moved = false;
    for (int i = 0; i < 32768 && !moved; ++i) moved = (hw_.in(0x3BA) & 0x80) != sync;
    if (!moved) {
      store({kMda, 1});
      return;
    }
    switch (hw_.in(0x3BA) & 0x70) {
      case 0x10: store({kHerculesPlus, 1}); break;
      case 0x50: store({kHerculesInColor, 3}); break;
      default: store({kHercules, 1}); break;
    }
  }

  // The active adapter first: the one whose kind of display the current mode drives.
  void order() {
    if (second_.subsystem == 0 && second_.display == 0) return;
    auto ps2 = [](const Finding& f) { return f.subsystem == kMcga || f.subsystem == kVga; };
    if (ps2(first_) || ps2(second_)) return;  // the BIOS already put the active one first
    dos::Registers r;
    r.ax = 0x0F00;
    hw_.int10(r);
    bool monoMode = (r.al() & 7) == 7;
    bool firstMono = first_.display == 1;
    if (monoMode != firstMono) std::swap(first_, second_);
  }

  dos::VideoHardware& hw_;
  Finding first_, second_;
  bool ega_ = true, cga_ = true, mono_ = true;
};

host::Value modeCall(host::Runtime& rt, int rows) {
  return rt.call("SETMODE", {host::Value(double(rows)), host::Value(80.0)});
}

}  // namespace

VideoId identifyVideo(dos::VideoHardware& hw) { return Probe(hw).run(); }

host::Value _kvvideoid(host::Runtime& rt, host::Args& args) {
  if (!dos::videoHardwareSet()) dos::setVideoHardware(dos::terminalVga(host::term::terminal(rt).backend().hasColour()));
  VideoId id = identifyVideo(dos::videoHardware());
  return host::Value(std::string(id.begin(), id.end()));
}

void installVideoId(host::Runtime& rt) {
  auto& r = rt.routines();
  r.add("_KVVIDEOID", _kvvideoid, false);
  r.add("_KVVGA50", [](host::Runtime& rt, host::Args&) { return modeCall(rt, 50); }, false);
  r.add("_KVVGA25", [](host::Runtime& rt, host::Args&) { return modeCall(rt, 25); }, false);
  r.add("_KVEGA25", [](host::Runtime& rt, host::Args&) { return modeCall(rt, 25); }, false);
  r.add("_KVEGA43", [](host::Runtime& rt, host::Args&) { return modeCall(rt, 43); }, false);
  r.add("_KVMAXROW", [](host::Runtime& rt, host::Args& a) { return rt.call("MAXROW", a); }, false);
}

}  // namespace vexor
