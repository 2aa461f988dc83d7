// Programs run with DO meet the step, procedure and watch points and SET TRACE.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dos/tempdir.h"
#include "harness/session.h"
#include "host/prg/programs.h"

namespace {

class Trace : public ::testing::Test {
 protected:
  Trace() {
    std::ofstream(tmp.path() + "/HELLO.PRG") << "x := 1\r\n? \"a\"\r\nx := 2\r\nDO sub\r\nMEMOWRIT(\"RAN.TXT\", \"b\")\r\nRETURN\r\n\r\n"
                                                "PROCEDURE sub\r\n? \"in sub\", x\r\nRETURN\r\n";
  }
  std::string run(const std::string& keys) {
    s.reset();  // the old session gives the working directory back first
    s = std::make_unique<harness::Session>(keys, harness::Options{.dir = tmp.path()});
    s->run();
    return s->screen();
  }
  static bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

  dostest::TempDir tmp;
  std::unique_ptr<harness::Session> s;
};

TEST_F(Trace, SteppingStopsAtEachLineWithTheWatchValues) {
  std::string screen = run("SET STEP ON{Enter}WATCH x{Enter}DO hello{Enter}{Wait}");
  EXPECT_TRUE(has(screen, "Procedure HELLO  Line 1  : x := 1")) << screen;
  EXPECT_TRUE(has(screen, "Watch 1 = x : ** U **")) << screen;

  screen = run("SET STEP ON{Enter}WATCH x{Enter}DO hello{Enter}{Wait}{Enter}{Wait}{Enter}{Wait}{Enter}{Wait}");
  EXPECT_TRUE(has(screen, "Procedure HELLO  Line 4  : DO sub")) << screen;
  EXPECT_TRUE(has(screen, "Watch 1 = x :          2")) << screen;
}

TEST_F(Trace, PointsStopWhereTheySay) {
  struct Case {
    const char* set;
    const char* stop;
  } cases[] = {
      {"PROC sub", "Procedure SUB  Line 9"},             // entering the procedure
      {"STEP x = 2", "Procedure HELLO  Line 4"},         // the first line where the condition holds
      {"STEP PROC hello 3", "Procedure HELLO  Line 3"},  // a procedure step point with its line
      {"SET STEP ON{Enter}STEP ONLY sub", "Procedure SUB  Line 9"},
  };
  for (const Case& c : cases) {
    std::string screen = run(std::string(c.set) + "{Enter}DO hello{Enter}{Wait}");
    EXPECT_TRUE(has(screen, c.stop)) << c.set << "\n" << screen;
  }
}

TEST_F(Trace, EscCancelsTheProgramAndGGoesOn) {
  std::string screen = run("STEP x = 2{Enter}DO hello{Enter}{Wait}{Esc}{Wait}? 'back'{Enter}");
  EXPECT_FALSE(std::filesystem::exists(tmp / "RAN.TXT"));
  EXPECT_TRUE(has(screen, "\nback\n")) << screen;

  screen = run("SET STEP ON{Enter}DO hello{Enter}{Wait}G{Wait}? 'done'{Enter}");
  EXPECT_TRUE(std::filesystem::exists(tmp / "RAN.TXT"));
  EXPECT_TRUE(has(screen, "\ndone\n")) << screen;
}

TEST_F(Trace, SetTraceWritesEveryLine) {
  run("SET TRACE ON{Enter}DO hello{Enter}SET TRACE OFF{Enter}");
  EXPECT_EQ(dostest::TempDir::read(tmp / "TRACE"),
            "HELLO(1)\r\nHELLO(2)\r\nHELLO(3)\r\nHELLO(4)\r\nSUB(9)\r\nSUB(10)\r\nHELLO(5)\r\nHELLO(6)\r\n");
}

TEST_F(Trace, NothingWatchesAProgramWhenNoPointIsSet) {
  run("PROC sub{Enter}DO hello{Enter}{Wait}");
  EXPECT_TRUE(host::prg::hasLineHook(s->rt()));
  run("PROC sub{Enter}PROC CLEAR{Enter}DO hello{Enter}");
  EXPECT_FALSE(host::prg::hasLineHook(s->rt()));
  EXPECT_TRUE(std::filesystem::exists(tmp / "RAN.TXT"));
}

}  // namespace
