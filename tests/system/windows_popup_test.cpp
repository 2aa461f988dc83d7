// Pop-up windows: the handle byte for byte, the saved area and shadow, the screen put back, titles, tones and frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/install.h"
#include "host/core/memvar.h"
#include "host/core/runtime.h"
#include "host/term/backend.h"
#include "host/term/terminal.h"
#include "prompt/windows.h"

namespace {

using host::Value;

// A virtual clock that keeps the screen of every animation frame it is asked to wait on.
class FrameClock : public host::Clock {
 public:
  double now() override { return t; }
  void sleep(double s) override {
    t += s;
    if (screen) frames.push_back(*screen);
  }
  bool isVirtual() const override { return true; }
  double t = 1000;
  host::term::Screen* screen = nullptr;
  std::vector<host::term::Screen> frames;
};

class MonoBackend : public host::term::Backend {
 public:
  void present(host::term::Screen&, bool) override {}
  int readKey(double) override { return 0; }
  void bell() override {}
  bool hasColour() const override { return false; }
  bool isInteractive() const override { return false; }
};

class Windows : public ::testing::Test {
 protected:
  Windows() {
    auto c = std::make_unique<FrameClock>();
    clock = c.get();
    rt = std::make_unique<host::Runtime>(std::move(c));
    app::installAll(*rt);
    clock->screen = &scr();
    // A background where every cell differs, so a wrong restore shows.
    for (int r = 0; r < 25; ++r)
      for (int col = 0; col < 80; ++col) scr().put(r, col, {uint8_t('A' + (r + col) % 26), uint8_t(0x10 + r % 7)});
    rt->call("SETCOLOR", {Value("W/N")});
  }
  host::term::Screen& scr() { return host::term::terminal(*rt).screen(); }
  std::string explode(std::vector<Value> args) { return rt->call("KV_EXPLODE", std::move(args)).str(); }
  std::vector<Value> win(int t, int l, int b, int r, std::string title = "", double slider = 0, bool tone = false,
                         bool shadow = true) {
    return {Value(t), Value(l), Value(b), Value(r), Value("W+/B"), Value("N/W"), Value(tone), Value(title),
            Value(slider), Value(shadow)};
  }

  FrameClock* clock;
  std::unique_ptr<host::Runtime> rt;
};

TEST_F(Windows, HandleBytesAndSavedArea) {
  struct Case {
    int t, l, b, r;
    const char* head;
    int st, sl, sb, sr;  // the saved area
  } cases[] = {
      {5, 10, 10, 40, " 5101040", 5, 8, 11, 40},  // room for the shadow: one row below, two columns left
      {5, 1, 10, 40, " 5 11040", 5, 1, 10, 40},   // left column 1: exactly the rectangle
      {5, 0, 10, 40, " 5 01040", 5, 0, 10, 40},
      {20, 10, 24, 40, "20102440", 20, 10, 24, 40},  // bottom row 24
      {0, 0, 24, 79, " 0 02479", 0, 0, 24, 79},      // the whole screen: 4000 characters of image
  };
  for (const auto& c : cases) {
    std::string before = scr().save(c.st, c.sl, c.sb, c.sr);
    std::string h = explode(win(c.t, c.l, c.b, c.r));
    EXPECT_EQ(h.substr(0, 8), c.head);
    EXPECT_EQ(h[8], 'N');
    EXPECT_EQ(h.substr(9, 20), "W+/B                ");
    EXPECT_EQ(h.substr(29, 20), "N/W                 ");
    EXPECT_EQ(h.substr(49), before) << c.head;
    rt->call("KV_IMPLODE", {Value(h)});
  }
  std::string full = explode(win(0, 0, 24, 79));
  EXPECT_EQ(full.size(), 49u + 4000u);
}

TEST_F(Windows, ImplodePutsTheScreenBack) {
  struct Case {
    int t, l, b, r;
    double slider;
    bool tone;
  } cases[] = {
      {5, 10, 10, 40, 0, false}, {3, 2, 20, 77, 4, true}, {12, 30, 12, 50, 4, false},  // one row high
      {0, 0, 24, 79, 0, false},  {20, 0, 24, 10, 2, false},
  };
  for (const auto& c : cases) {
    std::string before = scr().save(0, 0, 24, 79);
    scr().setCursor(24, 0);
    std::string h = explode(win(c.t, c.l, c.b, c.r, "Title", c.slider, c.tone));
    EXPECT_NE(scr().save(0, 0, 24, 79), before);
    EXPECT_EQ(rt->call("KV_IMPLODE", {Value(h)}).logical(), true);
    EXPECT_EQ(scr().save(0, 0, 24, 79), before) << c.t << "," << c.l << "," << c.b << "," << c.r;
  }
}

TEST_F(Windows, FrameTitleContentsAndShadow) {
  std::string h = explode(win(5, 10, 10, 40, "Files"));
  uint8_t frameAttr = 0x1F, contentsAttr = 0x70;  // W+/B and N/W
  EXPECT_EQ(scr().at(5, 10), (host::term::Cell{0xDA, frameAttr}));
  EXPECT_EQ(scr().at(10, 40), (host::term::Cell{0xD9, frameAttr}));
  EXPECT_EQ(scr().at(7, 20), (host::term::Cell{' ', contentsAttr}));
  // Title column: 10 + 30/2 - 5/2 = 22.5, so 22.
  EXPECT_EQ(scr().at(5, 22).ch, 180);
  std::string title;
  for (int c = 23; c < 28; ++c) title += char(scr().at(5, c).ch);
  EXPECT_EQ(title, "Files");
  EXPECT_EQ(scr().at(5, 28).ch, 195);
  // The shadow keeps the characters and takes attribute 8: left strip and the row below up to right - 2.
  std::string image = h.substr(49);
  auto under = [&](int r, int c) { return uint8_t(image[size_t(((r - 5) * 33 + (c - 8)) * 2)]); };
  for (auto [r, c] : std::vector<std::pair<int, int>>{{6, 8}, {6, 9}, {11, 8}, {11, 20}, {11, 38}}) {
    EXPECT_EQ(scr().at(r, c).attr, 8) << r << "," << c;
    EXPECT_EQ(scr().at(r, c).ch, under(r, c));
  }
  EXPECT_NE(scr().at(5, 8).attr, 8);   // the top row has no shadow
  EXPECT_NE(scr().at(11, 39).attr, 8);  // the bottom strip stops two columns short
  // The contents colour stays in force for what the caller writes next.
  EXPECT_EQ(rt->call("SETCOLOR").str().substr(0, 3), "N/W");
}

TEST_F(Windows, NoShadowWhenAskedOrWithoutRoom) {
  explode(win(5, 10, 10, 40, "", 0, false, false));
  EXPECT_NE(scr().at(11, 20).attr, 8);
  EXPECT_NE(scr().at(6, 8).attr, 8);
}

TEST_F(Windows, SlideOnlyWithSliderAndLeavesNothingBehind) {
  std::string background = scr().save(0, 0, 24, 79);
  scr().setCursor(22, 2);
  explode(win(5, 10, 10, 40));
  size_t plain = clock->frames.size();
  std::string plainScreen = scr().save(0, 0, 24, 79);
  clock->frames.clear();
  scr().restore(0, 0, 24, 79, background);
  rt->call("SETCOLOR", {Value("W/N")});
  scr().setCursor(22, 2);
  explode(win(5, 10, 10, 40, "", 4));
  // Rows 22 down to 8 (mid row 7.5), then columns 2, 7, ... 22 (mid column 25) at row 7.
  ASSERT_EQ(clock->frames.size(), plain + 15 + 5);
  EXPECT_EQ(clock->frames[0].at(22, 2).ch, 0xDA);
  EXPECT_EQ(clock->frames[0].at(23, 5).ch, 0xD9);
  EXPECT_EQ(clock->frames[14].at(8, 2).ch, 0xDA);
  EXPECT_EQ(clock->frames[15].at(7, 2).ch, 0xDA);
  EXPECT_EQ(clock->frames[19].at(7, 22).ch, 0xDA);
  EXPECT_NE(clock->frames[19].at(22, 2).ch, 0xDA);  // each step put its cells back
  EXPECT_EQ(scr().save(0, 0, 24, 79), plainScreen);
}

TEST_F(Windows, OneRowWindowAnimatesSideways) {
  std::string before = scr().save(0, 0, 24, 79);
  std::string h = explode(win(12, 20, 12, 60));
  rt->call("KV_IMPLODE", {Value(h)});
  ASSERT_GT(clock->frames.size(), 4u);
  for (const auto& f : clock->frames)
    for (int r = 0; r < 25; ++r) {
      if (r == 12) continue;
      for (int c = 0; c < 80; ++c) ASSERT_EQ(f.at(r, c), scr().at(r, c)) << r << "," << c;
    }
  EXPECT_EQ(scr().save(0, 0, 24, 79), before);
}

TEST_F(Windows, MonochromeFinalFrameIsDouble) {
  host::term::terminal(*rt).setBackend(std::make_unique<MonoBackend>());
  explode(win(5, 10, 10, 40));
  EXPECT_EQ(scr().at(5, 10).ch, 0xC9);
  EXPECT_EQ(scr().at(10, 40).ch, 0xBC);
  ASSERT_FALSE(clock->frames.empty());
  EXPECT_EQ(clock->frames.back().at(5, 13).ch, 0xDA);  // the last grow frame was single-lined
}

TEST_F(Windows, TonesInOrder) {
  std::vector<int> tones;
  rt->routines().add("TONE", [&](host::Runtime&, host::Args& a) {
    tones.push_back(int(a[0].num()));
    return Value();
  });
  std::string h = explode(win(5, 10, 10, 40, "", 0, true));
  EXPECT_EQ(h[8], 'Y');
  rt->call("KV_IMPLODE", {Value(h)});
  EXPECT_EQ(tones, (std::vector<int>{1000, 4000, 4000, 1000}));
}

TEST_F(Windows, ExplUsesTheColourTable) {
  rt->call("KV_CLRARR");
  host::Value* table = rt->memvars().find("_K_V_COLOR");
  ASSERT_TRUE(table && table->isArray());
  std::string frame = table->arr()->items[11].str(), contents = table->arr()->items[12].str() + ",GR+/R";
  scr().setCursor(24, 0);
  double t0 = clock->t;
  std::string h = rt->call("KV_EXPL", {Value(5), Value(10), Value(10), Value(40), Value("Open")}).str();
  EXPECT_EQ(h.substr(9, 20), (frame + std::string(20, ' ')).substr(0, 20));
  EXPECT_EQ(h.substr(29, 20), (contents + std::string(20, ' ')).substr(0, 20));
  EXPECT_GT(clock->t - t0, 0.05);  // it slid from the cursor
  EXPECT_EQ(scr().at(11, 20).attr, 8);
  std::string noShadow =
      rt->call("KV_EXPL", {Value(14), Value(10), Value(18), Value(40), Value(""), Value(true)}).str();
  EXPECT_NE(scr().at(19, 20).attr, 8);
  EXPECT_TRUE(rt->call("KV_IMPL", {Value(noShadow)}).logical());
  EXPECT_TRUE(rt->call("KV_IMPL", {Value(h)}).logical());
}

TEST(WindowHandle, RoundTrip) {
  vexor::WindowHandle w{3, 7, 12, 70, true, "GR+/R", "W/B,GR+/R", std::string("x\x07y\x08", 4)};
  std::string text = vexor::encodeHandle(w);
  EXPECT_EQ(text.substr(0, 9), " 3 71270Y");
  vexor::WindowHandle back = vexor::decodeHandle(text);
  EXPECT_EQ(back.top, 3);
  EXPECT_EQ(back.left, 7);
  EXPECT_EQ(back.bottom, 12);
  EXPECT_EQ(back.right, 70);
  EXPECT_TRUE(back.tone);
  EXPECT_EQ(back.frame, "GR+/R");
  EXPECT_EQ(back.contents, "W/B,GR+/R");
  EXPECT_EQ(back.image, w.image);
  // A short or foreign text decodes to something, never a crash.
  vexor::WindowHandle junk = vexor::decodeHandle("xy");
  EXPECT_EQ(junk.image, "");
}

}  // namespace
