// Whole sessions at the dot prompt: recall, prompt styles, the insert indicator, the status line, one-line errors, KV_DO.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "harness/session.h"
#include "host/core/memvar.h"

namespace {

using host::Value;

class Prompt : public ::testing::Test {
 protected:
  Prompt() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK");
    dos::setDriveTable("C=" + tmp.path());
  }
  ~Prompt() override { dos::resetDriveTable(); }
  harness::Options in(const char* sub = "WORK") { return {.dir = tmp / sub}; }
  // The row that holds `text`, -1 when none does.
  static int rowOf(harness::Session& s, const std::string& text) {
    for (int r = 0; r < 25; ++r)
      if (s.row(r).find(text) != std::string::npos) return r;
    return -1;
  }
  dostest::TempDir tmp;
};

TEST_F(Prompt, PathBeforeTheDotAndEditingColumn) {
  harness::Session s("? 7{Enter}", in());
  s.run();
  // C:\WORK is seven characters: the dot at column 8, the line from column 10.
  EXPECT_EQ(s.row(22), "C:\\WORK . ? 7");
  EXPECT_EQ(s.row(23), "         7");
  EXPECT_EQ(s.row(24), "C:\\WORK .");
  EXPECT_EQ(s.var("_K_V_PRCOL")->num(), 8);
}

TEST_F(Prompt, PromptStylesFromConfiguration) {
  struct Case {
    const char* sys;
    const char* row;
  } cases[] = {
      {"PROM=OFF\r\n", ". ? 1"},
      {"PROM=DEFAULT\r\n", "C:\\WORK . ? 1"},  // SET DEFAULT empty: the DOS path
      {"PROM=DEFA\r\nDEFA=DATA\r\n", "DATA . ? 1"},
  };
  for (const auto& c : cases) {
    tmp.write("WORK/VEXOR.SYS", c.sys);
    harness::Session s("? 1{Enter}", in());
    s.run();
    EXPECT_EQ(s.row(22), c.row) << c.sys;
  }
}

TEST_F(Prompt, RecallWithUpAndEnterWalksForward) {
  harness::Session s("? 1{Enter}? 2{Enter}{Up}{Up}{Enter}{Enter}", in());
  s.run();
  EXPECT_EQ(s.row(24), "C:\\WORK .");
  EXPECT_EQ(s.row(23), "         2");
  EXPECT_EQ(s.row(22), "C:\\WORK . ? 2");
  EXPECT_EQ(s.row(21), "         1");
  EXPECT_EQ(s.row(20), "C:\\WORK . ? 1");
  EXPECT_EQ(s.row(19), "         2");
}

TEST_F(Prompt, EscErasesTheRecalledLine) {
  harness::Session s("? 1{Enter}? 2{Enter}{Up}{Esc}{Up}{Enter}", in());
  s.run();
  // Esc emptied the slot of "? 2"; Up from the gap reaches "? 1".
  EXPECT_EQ(s.row(22), "C:\\WORK . ? 1");
  EXPECT_EQ(s.row(23), "         1");
}

TEST_F(Prompt, InsertIndicatorEvenWithoutStatusLines) {
  harness::Session s("{Ins}", in());
  s.rt().memvars().declarePublic("_K_V_STAT");  // created .F. before start-up gives it .T.
  s.run();
  EXPECT_EQ(s.rt().sets().flag(host::SET_INSERT), true);
  EXPECT_NE(rowOf(s, "<INSERT>"), -1);
  EXPECT_EQ(s.cell(0, 68).attr, 0x7E);
}

TEST_F(Prompt, StatusLineShowsTheOpenTable) {
  harness::Session s(
      "DBCREATE('cust', {{{{'NAME','C',10,0}}){Enter}DBUSEAREA(.T.,,'cust'){Enter}DBAPPEND(){Enter}DBAPPEND(){Enter}",
      in());
  s.run();
  std::string values = s.row(1);
  EXPECT_NE(values.find("CUST"), std::string::npos) << values;
  EXPECT_NE(values.find("     2/     2"), std::string::npos) << values;
  EXPECT_EQ(s.row(1).find("    1 \u2551"), 0u) << values;
}

TEST_F(Prompt, OneLineErrorAndTheNextPrompt) {
  harness::Session s("? 1/\"a\"{Enter}? 3{Enter}", in());
  s.run();
  int r = rowOf(s, "Argument error /  BASE[1084]");
  ASSERT_NE(r, -1) << s.screen();
  EXPECT_EQ(s.row(r + 1), "C:\\WORK . ? 3");
  EXPECT_EQ(s.row(r + 2), "         3");
}

TEST_F(Prompt, KvDoBoxAndAlternative) {
  harness::Session s("KV_DO('NOSUCH'){Enter}", in());
  s.run();
  EXPECT_NE(rowOf(s, "Can't run the selected procedure."), -1);
  EXPECT_EQ(rowOf(s, "Insert the command: EXTERNAL NOSUCH"), 12);
  EXPECT_EQ(s.cell(10, 18).ch, 0xC9);  // double-line frame

  harness::Session t("", in());
  int calls = 0;
  t.rt().routines().add("ALTPROC", [&](host::Runtime&, host::Args&) { ++calls; return Value(); }, true);
  t.rt().routines().add("TWICE", [](host::Runtime&, host::Args& a) { return Value(a[0].num() * 2); }, true);
  EXPECT_EQ(t.run("KV_DO", {Value("NOSUCH"), Value("ALTPROC")}), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(rowOf(t, "Can't run"), -1);
  EXPECT_TRUE(t.rt().call("KV_DO", {Value("ALTPROC")}).logical());
  EXPECT_EQ(t.rt().call("KV_DO", {Value("TWICE(21)")}).num(), 42);
}

TEST_F(Prompt, ReturnEndsAndInitRestartsWithoutBanner) {
  harness::Session s("RETURN{Enter}? 9{Enter}", in());
  EXPECT_EQ(s.run(), 0);
  EXPECT_EQ(rowOf(s, "         9"), -1);

  harness::Session t("INIT{Enter}? 9{Enter}", in());
  t.run();
  EXPECT_NE(rowOf(t, "         9"), -1);
  EXPECT_TRUE(t.var("_K_V_VEXOR")->logical());
  // The second pass cleared the screen without the banner.
  EXPECT_EQ(rowOf(t, "VEXOR Tutor"), -1);
}

TEST_F(Prompt, QuitWritesTheHistoryWithoutQuitLines) {
  tmp.write("WORK/VEXOR.SYS", "HIST=hist\r\n");
  harness::Session s("? 1{Enter}quit{Enter}", in());
  EXPECT_EQ(s.run(), 0);
  EXPECT_EQ(s.file("hist.kvb"), "? 1\r\n");
  EXPECT_TRUE(std::filesystem::exists(tmp / "WORK/hist.mem"));
  // The next session starts with that history: Up recalls it.
  // The ring keeps the QUIT line itself; the one before it is "? 1".
  harness::Session t("{Up}{Up}{Enter}", in());
  t.run();
  EXPECT_EQ(t.row(23), "         1");
}

TEST(KeyReaders, InkeyRunsFunctionKeyProcedures) {
  harness::Session s("{F2}{F3}x");
  int runs = 0;
  s.rt().routines().add("F2PROC", [&](host::Runtime&, host::Args&) { ++runs; return Value(); }, true);
  s.rt().memvars().declarePublic("_K_V_FKPRC") = Value(" -1F2PROC    ");
  s.run("KV_CLRARR");
  EXPECT_EQ(s.rt().call("KV_INKEY", {Value("MAIN")}).num(), 0);
  EXPECT_EQ(runs, 1);
  // Listed under the caller's own name: not run again, still 0.
  EXPECT_EQ(s.rt().call("KV_INKEY", {Value("f2proc")}).num(), -2);
  EXPECT_EQ(s.rt().call("KV_INKEY", {Value("MAIN")}).num(), 'x');
  EXPECT_EQ(runs, 1);
}

TEST(KeyReaders, EscapeProbe) {
  harness::Session s("{Esc}");
  EXPECT_TRUE(s.rt().call("KV_ESCAPE").logical());
  EXPECT_EQ(s.var("_K_V_RESC")->num(), 0);
  EXPECT_TRUE(s.rt().call("KV_ESCAPE", {Value(3), Value(7), Value(true)}).logical());
  EXPECT_EQ(s.row(3).substr(7), "Press ESCape to TERMINATE...      0");
  EXPECT_EQ(s.var("_K_V_RESC")->num(), 0);  // reset by the Esc
  s.rt().call("INKEY");
  EXPECT_FALSE(s.rt().call("KV_ESCAPE", {Value(3), Value(7), Value(true)}).logical());
  EXPECT_EQ(s.var("_K_V_RESC")->num(), 1);
}

}  // namespace
