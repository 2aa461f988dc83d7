// Every way out of the system takes its screen files with it; a program that released the system's variables and failed restarts the system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dos/tempdir.h"
#include "harness/session.h"

namespace {

class ExitFiles : public ::testing::Test {
 protected:
  ExitFiles() {
    unsetenv("VEXOR5");
    tmp.write("BAD.PRG", "x := 1 / 0\r\nRETURN\r\n");
    tmp.write("LOST.PRG", "CLEAR MEMORY\r\nx := 1 / 0\r\nRETURN\r\n");
  }
  std::unique_ptr<harness::Session> run(const std::string& keys) {
    auto s = std::make_unique<harness::Session>(keys, harness::Options{.dir = tmp.path()});
    s->run();
    return s;
  }
  bool stray(const char* name) const { return std::filesystem::exists(tmp / name); }
  // What the session wrote to SEEN with MEMOWRIT (its end-of-file mark cut).
  std::string seen() const {
    std::string t = dostest::TempDir::read(tmp / "SEEN");
    if (!t.empty() && t.back() == '\x1a') t.pop_back();
    return t;
  }
  static bool has(harness::Session& s, const char* text) { return s.screen().find(text) != std::string::npos; }

  dostest::TempDir tmp;
};

TEST_F(ExitFiles, NoScreenFileOutlivesAnyWayOut) {
  const char* ways[] = {
      "RETURN{Enter}",
      "EXIT{Enter}",
      "CANCEL{Enter}",
      "QUIT{Enter}",
      "? 1{Enter}",                    // the headless script ends
      "DO bad{Enter}{Wait}Q",          // the error screen's Q
      "DO bad{Enter}{Wait}{Enter}",    // ENTER, then the script ends at the prompt
      "DO bad{Enter}{Wait}B",
  };
  for (const char* keys : ways) {
    run(keys);
    EXPECT_FALSE(stray("KVSCRN.MEM")) << keys;
    EXPECT_FALSE(stray("_KVSCRN.MEM")) << keys;
  }
}

// The prompt's screen file of DO is gone as soon as the program is left by
// the error screen, not only when the system ends.
TEST_F(ExitFiles, ErrorScreenChoicesInsideDoLeaveNoScreenFile) {
  for (const char* choice : {"{Enter}", "B"}) {
    run(std::string("DO bad{Enter}{Wait}") + choice + "{Wait}MEMOWRIT('SEEN', IIF(FILE('_KVSCRN.MEM'), 'left', 'gone')){Enter}");
    EXPECT_EQ(seen(), "gone") << choice;
  }
}

TEST_F(ExitFiles, AFailedProgramThatReleasedTheSystemVariablesRestartsTheSystem) {
  auto s = run("DO lost{Enter}{Wait}");
  EXPECT_TRUE(has(*s, "ENTER = RESTART Main Program")) << s->screen();
  for (const char* choice : {"{Enter}", "B"}) {
    s = run(std::string("DO lost{Enter}{Wait}") + choice + "{Wait}");
    EXPECT_TRUE(has(*s, "Your application program has cleared VEXOR memvars")) << choice << "\n" << s->screen();
    // A key after the warning: the system comes back with its variables.
    run(std::string("DO lost{Enter}{Wait}") + choice + "{Wait}x{Wait}MEMOWRIT('SEEN', TYPE('_K_V_PPP')){Enter}");
    EXPECT_EQ(seen(), "C") << choice;
    EXPECT_FALSE(stray("_KVSCRN.MEM")) << choice;
  }
}

}  // namespace
