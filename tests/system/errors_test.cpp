// The error screen of a supervised program and its choices, and the one-line report's text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dos/tempdir.h"
#include "harness/session.h"
#include "host/core/memvar.h"
#include "lifecycle/errors.h"

namespace {

using host::Value;

// FAILER.PRG stands for the program to supervise; FAILER calls INNER, which divides by zero.
class ErrorScreen : public ::testing::Test {
 protected:
  ErrorScreen() {
    unsetenv("VEXOR5");
    tmp.write("FAILER.PRG", "* the source the E choice opens\r\n");
  }
  std::unique_ptr<harness::Session> start(const char* keys) {
    auto s = std::make_unique<harness::Session>(keys, harness::Options{.args = {"FAILER"}, .dir = tmp.path()});
    host::Runtime& rt = s->rt();
    rt.routines().add("FAILER", [this](host::Runtime& r, host::Args&) {
      ++runs;
      r.call("INNER");
      r.memvars().declarePublic("DONE") = Value(true);
      return Value();
    }, true);
    rt.routines().add("INNER", [](host::Runtime& r, host::Args&) {
      r.memvars().declarePublic("RESULT") = r.eval("1/0");
      return Value();
    }, true);
    return s;
  }
  static int rowOf(harness::Session& s, const std::string& text) {
    for (int r = 0; r < 25; ++r)
      if (s.row(r).find(text) != std::string::npos) return r;
    return -1;
  }
  dostest::TempDir tmp;
  int runs = 0;
};

TEST_F(ErrorScreen, ShowsMessageProcedureAndCallers) {
  auto s = start("");
  s->run();  // the keys run out while the screen waits
  EXPECT_EQ(s->rawRow(3).find("Zero divide /  BASE[1340]"), 12u) << s->screen();
  EXPECT_EQ(s->rawRow(4).find("Line number 0"), 50u);
  EXPECT_NE(s->row(4).find("Procedure INNER"), std::string::npos);
  EXPECT_NE(s->row(4).find("Line number 0"), std::string::npos);
  EXPECT_NE(s->row(5).find("Called from INNER(0)"), std::string::npos);
  EXPECT_NE(s->row(6).find("Called from FAILER(0)"), std::string::npos);
  // The system's own routines are not listed.
  EXPECT_EQ(rowOf(*s, "Called from _K_V"), -1);
  EXPECT_EQ(rowOf(*s, "Called from KV_DO"), -1);
  struct Choice {
    int row;
    const char* text;
  } choices[] = {{13, "ENTER = BREAK to DOT prompt"}, {14, "B = BREAK to END SEQUENCE"},
                 {16, "C = Retry & Continue"},        {17, "Q = QUIT  VEXOR"},
                 {20, "E = Edit and Compile current program"}, {21, "L = Write status to Log file"}};
  for (const auto& c : choices) EXPECT_EQ(s->rawRow(c.row).find(c.text), 12u) << c.text;
  EXPECT_EQ(s->cell(2, 10).ch, 0xC9);
  EXPECT_EQ(s->cell(22, 70).ch, 0xBC);
  EXPECT_EQ(s->cell(3, 12).attr, 0x4E);  // GR+/R
}

TEST_F(ErrorScreen, ContinueTakesTheDefaultResult) {
  auto s = start("c");
  EXPECT_EQ(s->run(), 0);
  EXPECT_EQ(runs, 1);
  ASSERT_NE(s->var("DONE"), nullptr);
  EXPECT_EQ(s->var("RESULT")->num(), 0);
  // The screen area under the box is back.
  EXPECT_EQ(rowOf(*s, "Called from"), -1);
}

TEST_F(ErrorScreen, QuitEndsWithErrorLevelOne) {
  auto s = start("q");
  EXPECT_EQ(s->run(), 1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(s->var("DONE"), nullptr);
}

TEST_F(ErrorScreen, BreakEndsSupervisionEnterRestarts) {
  auto b = start("B");
  EXPECT_EQ(b->run(), 0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(b->var("DONE"), nullptr);

  runs = 0;
  auto enter = start("{Enter}c");
  EXPECT_EQ(enter->run(), 0);
  EXPECT_EQ(runs, 2);  // run again after the restart, then continued
  EXPECT_FALSE(enter->var("_K_V_MAIN")->logical());
  ASSERT_NE(enter->var("DONE"), nullptr);
}

TEST_F(ErrorScreen, RuntimeFormWhenTheSystemVariablesAreGone) {
  auto s = start("");
  host::Runtime& rt = s->rt();
  rt.routines().add("FAILER", [](host::Runtime& r, host::Args&) {
    r.memvars().clear();  // the program released everything
    r.eval("1/0");
    return Value();
  }, true);
  s->run();
  EXPECT_EQ(s->rawRow(13).find("ENTER = RESTART Main Program"), 12u) << s->screen();
  EXPECT_EQ(s->rawRow(17).find("Q = QUIT  Program"), 12u);
  EXPECT_EQ(rowOf(*s, "C = Retry"), -1);
  EXPECT_EQ(s->cell(18, 10).ch, 0xC8);
}

// A program that does not compile: the screen names its file and line, and a
// long message stays inside the box.
TEST(CompileErrorScreen, NamesTheFileAndLineAndWrapsTheMessage) {
  unsetenv("VEXOR5");
  dostest::TempDir tmp;
  tmp.write("BROKEN.PRG", "x := 1\r\n#include \"a_header_whose_name_is_long_enough_to_wrap.ch\"\r\nRETURN\r\n");
  harness::Session s("DO broken{Enter}{Wait}", harness::Options{.dir = tmp.path()});
  s.run();
  int at = -1;
  for (int r = 3; r < 13 && at < 0; ++r)
    if (s.row(r).find("File BROKEN.PRG") != std::string::npos) at = r;
  ASSERT_GT(at, 2) << s.screen();
  EXPECT_NE(s.row(at).find("Line number 2"), std::string::npos) << s.screen();
  EXPECT_EQ(s.var("_K_V_PROC")->str(), "BROKEN");  // what E opens, with .PRG
  // Every row of the box keeps its right frame.
  EXPECT_GT(at, 3) << "the message takes two rows";
  for (int r = 3; r < 22; ++r) EXPECT_EQ(s.cell(r, 70).ch, 0xBA) << r << "\n" << s.screen();
}

// An error in the DO= procedure of VEXOR.SYS answered with ENTER or B lands
// at the dot prompt instead of ending the program.
TEST(StartupProcedureError, EnterAndBreakLandAtTheDotPrompt) {
  unsetenv("VEXOR5");
  dostest::TempDir tmp;
  tmp.write("VEXOR.SYS", "DO=STARTER\r\n");
  for (const char* choice : {"{Enter}", "B"}) {
    harness::Session s(std::string(choice) + "{Wait}MEMOWRIT('SEEN', 'prompt'){Enter}", harness::Options{.dir = tmp.path()});
    s.rt().routines().add("STARTER", [](host::Runtime& r, host::Args&) { return r.eval("1/0"); }, true);
    EXPECT_EQ(s.run(), 0) << choice;
    EXPECT_EQ(dostest::TempDir::read(tmp / "SEEN"), "prompt\x1a") << choice;
    std::filesystem::remove(tmp / "SEEN");
  }
}

TEST(ErrorMessage, JoinsDescriptionOperationAndSubsystem) {
  host::ErrorObject e;
  e.description = "Argument error";
  e.operation = "+";
  e.subSystem = "BASE";
  e.subCode = 1081;
  EXPECT_EQ(vexor::errorMessage(e), "Argument error +  BASE[1081]");
  e.subSystem.clear();
  EXPECT_EQ(vexor::errorMessage(e), "Argument error +");
}

}  // namespace
