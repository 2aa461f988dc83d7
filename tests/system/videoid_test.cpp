// The video adapter identification over simulated PCs, and the screen-mode functions.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "dos/services/videoid.h"
#include "harness/session.h"
#include "host/core/memvar.h"

namespace {

using vexor::VideoId;

// A PC assembled from the cards a test names: a BIOS that may answer the
// display-combination call, an EGA BIOS, and CRT controllers at the colour
// and monochrome ports with a status port whose sync bit may move.
class SimulatedPc : public dos::VideoHardware {
 public:
  int dccActive = -1, dccAlternate = 0;  // -1: the BIOS lacks the call
  int egaSwitches = -1;                  // -1: no EGA
  bool cgaCrtc = false, monoCrtc = false;
  bool syncMoves = false;
  uint8_t hercId = 0;  // bits 4 to 6 of the status port
  uint8_t mode = 3;
  // Reads and writes both land here, whether or not a card answers, so a test can prove that a
  // port was never probed.
  std::set<uint16_t> touched;

  // A call the simulated BIOS lacks leaves the registers as they were. That is how its absence
  // shows: with dccActive at -1, AL never becomes 0x1A.
  void int10(dos::Registers& r) override {
    if (r.ax == 0x1A00 && dccActive >= 0) {
      r.setAl(0x1A);
      r.setBl(uint8_t(dccActive));
      r.setBh(uint8_t(dccAlternate));
    } else if (r.ah() == 0x12 && r.bl() == 0x10 && egaSwitches >= 0) {
      r.setBl(3);
      r.setCl(uint8_t(egaSwitches));
    } else if (r.ah() == 0x0F) {
      r.setAl(mode);
    }
  }
  // With syncMoves set, bit 7 flips before each read of 0x3BA, so two reads in a row differ: with
  // hercId 0x10 they give 0x90, then 0x10. Bits 4 to 6 stay steady meanwhile.
  uint8_t in(uint16_t port) override {
    touched.insert(port);
    if (port == 0x3BA) {
      sync_ = syncMoves ? uint8_t(sync_ ^ 0x80) : sync_;
      return uint8_t(sync_ | hercId);
    }
    Crtc* c = crtc(port);
    // The & binds tighter than &&, so an odd port of a present controller reads the selected
    // register. An even port or a missing card reads 0xFF. The mask keeps the index inside the 32
    // registers.
    return c && port & 1 ? c->reg[c->index & 0x1F] : 0xFF;
  }
  void out(uint16_t port, uint8_t v) override {
    touched.insert(port);
    // The conditional yields an lvalue: an odd port writes the selected register, an even port
    // selects one. Without a card the write is dropped.
    if (Crtc* c = crtc(port)) (port & 1 ? c->reg[c->index & 0x1F] : c->index) = v;
  }
  // Reads the register directly, bypassing the selected index and the touched set. The controller
  // at base must be present, since the pointer is not checked.
  uint8_t cursorLow(uint16_t base) { return crtc(base)->reg[15]; }

 private:
  struct Crtc {
    uint8_t index = 0;
    std::array<uint8_t, 32> reg{};
  };
  Crtc* crtc(uint16_t port) {
    if ((port == 0x3D4 || port == 0x3D5) && cgaCrtc) return &colour_;
    if ((port == 0x3B4 || port == 0x3B5) && monoCrtc) return &mono_;
    return nullptr;
  }
  Crtc colour_, mono_;
  uint8_t sync_ = 0;
};

// In the expected values the first pair is the active adapter and its display, the second pair the
// alternate one.
TEST(VideoId, SimulatedPcsGiveTheirAdapters) {
  struct Case {
    const char* pc;
    void (*build)(SimulatedPc&);
    VideoId want;
  } cases[] = {
      {"VGA, colour display", [](SimulatedPc& p) { p.dccActive = 8; p.cgaCrtc = true; }, {5, 5, 0, 0}},
      {"VGA, MDA alternate", [](SimulatedPc& p) { p.dccActive = 8; p.dccAlternate = 1; p.monoCrtc = true; },
       {5, 5, 1, 1}},
      {"VGA, Hercules alternate", [](SimulatedPc& p) {
         p.dccActive = 8; p.dccAlternate = 1; p.monoCrtc = true; p.syncMoves = true;
       }, {5, 5, 0x80, 1}},
      {"MDA active beside VGA", [](SimulatedPc& p) { p.dccActive = 1; p.dccAlternate = 8; p.monoCrtc = true; },
       {1, 1, 5, 5}},
      {"MCGA, analog mono", [](SimulatedPc& p) { p.dccActive = 11; }, {4, 4, 0, 0}},
      {"combination code 255", [](SimulatedPc& p) { p.dccActive = 255; p.cgaCrtc = true; }, {0, 0, 0, 0}},
      {"EGA mono beside CGA, mode 7", [](SimulatedPc& p) {
         // Both cards are present, so the mode decides the order: mode 7 puts the EGA on its
         // monochrome display first. The next case changes just the mode, and the pairs swap.
         p.egaSwitches = 5; p.cgaCrtc = true; p.monoCrtc = true; p.mode = 7;
       }, {3, 1, 2, 2}},
      {"EGA mono beside CGA, colour mode", [](SimulatedPc& p) {
         p.egaSwitches = 5; p.cgaCrtc = true; p.monoCrtc = true; p.mode = 3;
       }, {2, 2, 3, 1}},
      {"EGA colour beside MDA, colour mode", [](SimulatedPc& p) {
         p.egaSwitches = 9; p.monoCrtc = true; p.mode = 3;
       }, {3, 3, 1, 1}},
      {"EGA colour beside MDA, mode 7", [](SimulatedPc& p) {
         p.egaSwitches = 9; p.monoCrtc = true; p.mode = 7;
       }, {1, 1, 3, 3}},
      {"EGA with switches 12 to 15", [](SimulatedPc& p) { p.egaSwitches = 13; }, {3, 0, 0, 0}},
      {"CGA alone", [](SimulatedPc& p) { p.cgaCrtc = true; }, {2, 2, 0, 0}},
      {"MDA alone", [](SimulatedPc& p) { p.monoCrtc = true; }, {1, 1, 0, 0}},
      {"Hercules Plus", [](SimulatedPc& p) { p.monoCrtc = true; p.syncMoves = true; p.hercId = 0x10; },
       {0x81, 1, 0, 0}},
      {"Hercules InColor", [](SimulatedPc& p) { p.monoCrtc = true; p.syncMoves = true; p.hercId = 0x50; },
       {0x82, 3, 0, 0}},
      {"CGA and Hercules, colour mode", [](SimulatedPc& p) {
         // The moving sync bit turns the monochrome card from 1 into 0x80, while mode 3 keeps the
         // CGA in the first pair.
         p.cgaCrtc = true; p.monoCrtc = true; p.syncMoves = true;
       }, {2, 2, 0x80, 1}},
      {"CGA and MDA, mode 7", [](SimulatedPc& p) { p.cgaCrtc = true; p.monoCrtc = true; p.mode = 7; },
       {1, 1, 2, 2}},
      {"nothing recognised", [](SimulatedPc&) {}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // A fresh PC for each row, so no card settings or register contents carry over from the row
    // before.
    SimulatedPc pc;
    c.build(pc);
    EXPECT_EQ(vexor::identifyVideo(pc), c.want) << c.pc;
  }
}

TEST(VideoId, APs2BiosLeavesThePortsAloneUnlessItReportsAnMda) {
  SimulatedPc vga;
  vga.dccActive = 8;
  vga.cgaCrtc = vga.monoCrtc = true;
  vexor::identifyVideo(vga);
  // Both controllers would have answered, so an empty set shows that the BIOS answer alone was
  // enough.
  EXPECT_TRUE(vga.touched.empty());

  SimulatedPc withMda;
  withMda.dccActive = 8;
  withMda.dccAlternate = 1;
  withMda.cgaCrtc = withMda.monoCrtc = true;
  vexor::identifyVideo(withMda);
  EXPECT_FALSE(withMda.touched.count(0x3D4));  // the CGA probe stays off
  EXPECT_TRUE(withMda.touched.count(0x3B4));
}

// The probe has to write to a controller to find it, so it must put the old value back. Different
// values in the two controllers also expose a restore to the wrong one.
TEST(VideoId, TheProbedRegisterKeepsItsValue) {
  SimulatedPc pc;
  pc.cgaCrtc = pc.monoCrtc = true;
  pc.out(0x3D4, 0x0F);
  pc.out(0x3D5, 0x21);
  pc.out(0x3B4, 0x0F);
  pc.out(0x3B5, 0x42);
  vexor::identifyVideo(pc);
  EXPECT_EQ(pc.cursorLow(0x3D4), 0x21);
  EXPECT_EQ(pc.cursorLow(0x3B4), 0x42);
}

TEST(VideoId, TheTerminalIsAVgaAndTheModesResizeTheScreen) {
  dos::setVideoHardware(nullptr);
  harness::Session s("");
  host::FrameGuard frame(s.rt().stack(), "TEST");
  host::Runtime& rt = s.rt();
  // The explicit length of 4 matters: built from the bare literal, the string would end at the
  // first zero byte.
  EXPECT_EQ(rt.call("_KVVIDEOID").str(), std::string("\x05\x05\0\0", 4));
  struct Case {
    const char* fn;
    double maxRow;
  } modes[] = {{"_KVVGA50", 49}, {"_KVEGA43", 42}, {"_KVEGA25", 24}, {"_KVVGA50", 49}, {"_KVVGA25", 24}};
  // Rows count from 0, so 50 lines give 49. The 50-line mode comes twice so that _KVVGA25 starts
  // from a tall screen; straight after _KVEGA25 it would pass without doing anything.
  for (const Case& m : modes) {
    EXPECT_TRUE(rt.call(m.fn).logical()) << m.fn;
    EXPECT_EQ(rt.call("_KVMAXROW", {host::Value(1.0)}).num(), m.maxRow) << m.fn;
    EXPECT_EQ(rt.call("MAXROW").num(), m.maxRow) << m.fn;
  }
  dos::setVideoHardware(nullptr);
}

TEST(VideoId, AMonochromeTerminalIsAVgaWithAnAnalogMonoDisplay) {
  // The extra parentheses around VideoId keep the commas in its braces from splitting the macro's
  // arguments.
  EXPECT_EQ(vexor::identifyVideo(*dos::terminalVga(false)), (VideoId{5, 4, 0, 0}));
  EXPECT_EQ(vexor::identifyVideo(*dos::terminalVga(true)), (VideoId{5, 5, 0, 0}));
}

}  // namespace
