// The paged listing output: a pause after twenty screen lines, Esc ending the listing, no pause to a file or the printer.
#include <string>

#include "nav_fixture_test.h"

namespace {

using navtest::Value;

class Listing : public navtest::Commands {
 protected:
  // Writes up to `lines` listing lines; the number written when a BREAK ended the listing, else 0.
  static int list(harness::Session& s, int lines) {
    for (int i = 1; i <= lines; ++i) {
      try {
        s.rt().call("_K_V_OUT", {Value("line " + std::to_string(i))});
      } catch (const host::BreakSignal&) {
        return i;
      }
    }
    return 0;
  }
  static void state(harness::Session& s, double file, bool printer) {
    s.rt().memvars().declarePublic("_K_V_OFILE") = Value(file);
    s.rt().memvars().declarePublic("_K_V_ROW") = Value(1);
    s.rt().memvars().declarePublic("_K_V_PRNT") = Value(printer);
  }
  static double nextKey(harness::Session& s) { return s.rt().call("INKEY").num(); }
};

TEST_F(Listing, ScreenPausesAndEscEndsTheListing) {
  struct Case {
    const char* keys;
    bool printer;
    int endedAt;     // the line whose pause ended the listing, 0 for none
    double keyLeft;  // the key still waiting afterwards
  } cases[] = {
      {"{Esc}q", false, 20, 'q'},  // the pause after the 20th line ends it
      {"xq", false, 0, 'q'},       // another key goes on, one pause in 30 lines
      {"q", true, 0, 'q'},         // to the printer: no pause, the key is not read
  };
  for (const auto& c : cases) {
    harness::Session s(c.keys, in());
    state(s, -1, c.printer);
    EXPECT_EQ(list(s, 30), c.endedAt) << c.keys;
    EXPECT_EQ(nextKey(s), c.keyLeft) << c.keys;
    std::string screen = s.screen();
    EXPECT_EQ(screen.find("line 21") != std::string::npos, c.endedAt == 0) << c.keys << "\n" << screen;
    // The counter starts again after the 20th line, pause or not.
    if (c.endedAt == 0) { EXPECT_EQ(s.rt().eval("_K_V_ROW").num(), 11) << c.keys; }
  }
}

TEST_F(Listing, FileGetsEveryLineWithoutPausing) {
  harness::Session s("q", in());
  double handle = s.rt().call("FCREATE", {Value("LIST.TXT")}).num();
  ASSERT_GT(handle, 0);
  state(s, handle, false);
  EXPECT_EQ(list(s, 25), 0);
  s.rt().call("_K_V_OUT", {Value(" tail"), Value(false)});
  s.rt().call("FCLOSE", {Value(handle)});
  std::string expected;
  for (int i = 1; i <= 25; ++i) expected += "\r\nline " + std::to_string(i);
  EXPECT_EQ(s.file("LIST.TXT"), expected + " tail");
  EXPECT_EQ(nextKey(s), 'q');
}

}  // namespace
