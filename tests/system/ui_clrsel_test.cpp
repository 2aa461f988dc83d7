// The colour grid's cursor, pages and results, and the colour setup's samples, changes and saved colour file.
#include <gtest/gtest.h>

#include <filesystem>

#include "dos/tempdir.h"
#include "host/core/memvar.h"
#include "ui/clrsel.h"
#include "ui_fixture_test.h"

namespace {

using host::Value;

TEST(ClrSel, KeysMoveTheCursorAndEnterReturnsTheCell) {
  struct Case {
    const char* current;
    const char* keys;
    const char* result;
  } cases[] = {
      {"", "{Enter}", "N/N    "},
      {"W+/BG", "{Enter}", "W+/B   "},  // the first cell W+/BG begins with
      {"W+/BG", "{Down}{Left}{Esc}", "W+/BG"},
      {"", "{PgDn}{Enter}", "N+*/N  "},  // plain, then bright and blinking
      {"", "{PgDn}{PgUp}{Enter}", "N/N    "},
      {"", "{PgUp}{Enter}", "N+/N   "},
      {"", "{PgUp}{PgUp}{Enter}", "N*/N   "},
      {"", "{Up}{Left}{Enter}", "N/N    "},  // stops at the first row and column
      {"", "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Right}{Right}{Right}{Right}{Right}{Right}{Right}{Right}"
           "{Enter}",
       "W/W    "},
      {"", "266{Enter}", "B/G    "},
      {"", "23884{Enter}", "N+*/N  "},
      {"GR+*/BG", "{Right}{Right}{Enter}", "GR+*/BG"},  // the longest text, nothing cut
      {"x", "{Enter}", "N/N    "},
  };
  for (const auto& c : cases) {
    harness::Session s(c.keys);
    Value r = uitest::call(s, "KV_CLRSEL", {Value(10), Value(c.current), Value("")});
    ASSERT_TRUE(r.isChar()) << c.keys;
    EXPECT_EQ(r.str(), c.result) << c.current << " " << c.keys;
  }
}

TEST(ClrSel, WindowTitleFrameLineAndCursor) {
  harness::Session s("");
  uitest::call(s, "KV_CLRSEL", {Value(5), Value("W/B"), Value("TEXT")});
  EXPECT_NE(s.row(5).find("Select Color Below for TEXT"), std::string::npos) << s.row(5);
  std::string line = uitest::text(s, 14, 16, 8);
  const std::string frameLine = {char(180), ' ', char(26), ' ', char(27), ' ', char(24), ' '};
  EXPECT_EQ(line, frameLine);
  // The cursor two columns left of the cell W/B (row 7, column 1), in GR+.
  EXPECT_EQ(uitest::text(s, 13, 17, 2), std::string("-") + char(16));
  EXPECT_EQ(s.cell(13, 17).attr & 0x0F, 0x0E);
  // A cell shows its own colour: B+ on G at page 2 when the current colour is bright.
  harness::Session t("");
  uitest::call(t, "KV_CLRSEL", {Value(5), Value("W+/B"), Value("")});
  EXPECT_EQ(t.cell(6 + 1, 11 + 8 * 2).attr, 0x29);
  EXPECT_EQ(uitest::text(t, 7, 19, 5), std::string("<*") + char(177) + char(176) + "-");
}

class ClrSetup : public ::testing::Test {
 protected:
  dostest::TempDir tmp;
  harness::Options in() { return {.dir = tmp.path()}; }
  static std::string entry(harness::Session& s, int n) {
    Value v = s.rt().eval("_K_V_COLOR[" + std::to_string(n) + "]");
    return v.isChar() ? v.str() : "<none>";
  }
};

// Entry 20 after the source text became B/W: its attribute 0x71, the select bar's 0x1F kept.
const std::string kSourceBytes = {char(0x71), char(0x1F)};

TEST_F(ClrSetup, ChangesAreSavedInTheColourFileWithAllTwentyEntries) {
  {
    // E, F: the pop-up menu's frame (the cursor starts on W+/G, which W+/GR begins with; Up is
    // GR+/G); then H, T: the source text.
    harness::Session s("EF{Up}{Enter}X" "H{Down}{Enter}{Down}{Enter}{Down}{Down}{Down}{Enter}X", in());
    uitest::call(s, "KV_CLRARR");
    uitest::call(s, "_KVCLR");
    EXPECT_EQ(entry(s, 7), "GR+/G");
    EXPECT_EQ(entry(s, 18), "B/W");
    EXPECT_EQ(entry(s, 20), kSourceBytes);
    ASSERT_TRUE(std::filesystem::exists(tmp / "KVCOLOR.mem"));
    EXPECT_EQ(s.var("_K_V__1"), nullptr);  // released after the save
  }
  harness::Session t("", in());
  uitest::call(t, "KV_CLRARR");
  EXPECT_EQ(entry(t, 7), "GR+/G");
  EXPECT_EQ(entry(t, 20), kSourceBytes);
  EXPECT_EQ(entry(t, 1), "W+/B");
}

TEST_F(ClrSetup, EscapeLeavesWithoutSavingAndTheShortMenuOffersCToG) {
  harness::Session s("A{Wait}C{Up}{Enter}{Wait}q{Wait}{Esc}", in());
  uitest::setPublic(s, "_K_V_CLR", Value("W+/B"));
  uitest::call(s, "KV_CLRARR");
  uitest::call(s, "_KVCLR");
  EXPECT_EQ(entry(s, 1), "GR+/B");  // the main prompt's colour changed for this run
  EXPECT_EQ(s.var("_K_V_CLR")->str(), "GR+/B");
  EXPECT_FALSE(std::filesystem::exists(tmp / "KVCOLOR.MEM"));
  // With update .T. the menu has no A, B or H.
  harness::Session t("", in());
  uitest::call(t, "KV_CLRARR");
  uitest::call(t, "_KVCLR", {Value(true)});
  EXPECT_NE(uitest::rowOf(t, "C = General Data Selector and Browse Menus"), -1);
  EXPECT_EQ(uitest::rowOf(t, "A = MAIN Dot Prompt"), -1);
  EXPECT_EQ(uitest::rowOf(t, "H = Source Code Boxes"), -1);
}

}  // namespace
