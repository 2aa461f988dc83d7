// The record browser in a real terminal under tmux: the keys as the terminal sends them, one field edited and kept.
#include "browse_fixture_test.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "harness/command_output.h"
#include "harness/eventually.h"
#include "host/term/keys.h"
#include "host/term/ncurses_keys.h"

namespace {

using browsetest::Value;

std::string run(const std::string& cmd) { return harness::commandOutput(cmd); }

TEST(TerminalSequences, ControlSequencesCursesLeavesUndecoded) {
  using namespace host::term;
  struct Case {
    const char* params;
    int final;
    int code;
  };
  const Case cases[] = {{"1;5", 'C', K_CTRL_RIGHT}, {"1;5", 'D', K_CTRL_LEFT}, {"", 'C', K_RIGHT},
                        {"1;5", 'H', K_CTRL_HOME}, {"1;5", 'F', K_CTRL_END},  {"6;5", '~', K_CTRL_PGDN},
                        {"5;5", '~', K_CTRL_PGUP}, {"6", '~', K_PGDN},        {"3", '~', K_DEL},
                        {"1;2", 'C', K_RIGHT},     {"9", '~', 0},             {"", 'x', 0}};
  for (const Case& c : cases) EXPECT_EQ(csiKey(c.params, c.final), c.code) << c.params << char(c.final);
}

class BrowseInTmux : public browsetest::Workbench {
 protected:
  std::string tmux;
  // Polls the pane until it shows `text` (about ten seconds at most; no result depends on timing).
  bool shows(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (pane().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string pane() { return run(tmux + "capture-pane -p 2>/dev/null"); }
  void keys(const std::string& k) { (void)!std::system((tmux + "send-keys " + k).c_str()); }

  void browseAndEdit(int cols, int rows) {
    if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    {
      harness::Session make("", in());
      cust(make.rt());
    }
    std::string sock = "vexor_browse_" + std::to_string(::getpid()) + "_" + std::to_string(cols);
    tmux = "tmux -u -L " + sock + " -f /dev/null ";
    std::string start = tmux + "new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
                        " \"cd '" + tmp / "WORK" + "' && env VEXOR5= TERM=screen-256color LC_ALL=C.UTF-8 " +
                        VEXOR_BINARY + "\"";
    ASSERT_EQ(std::system(start.c_str()), 0);
    bool ok = shows(". ");
    if (ok) {
      keys("'USE CUST' Enter 'BROWSE' Enter");
      ok = shows("DATABASE BROWSE MENU");
    }
    if (ok) {
      // Arrows, End and Home, Ctrl-arrows (the control sequences screen and
      // tmux send), then the field editor on CITY of record 2.
      keys("End");
      ok = shows("Rcrd       3/      3");
      keys("Home Down C-Right C-Left Right");
      ok = ok && shows("Rcrd       2/      3") && shows(" C2 ");
      keys("'$'");
      ok = ok && shows("ENTER = Exit   ESC = Abort edit");
      keys("Paris Enter");
      ok = ok && shows("Paris");
      keys("X");
      ok = ok && shows("CUST");
      keys("'? \"[\" + TRIM(CITY) + \"]\"' Enter");
      ok = ok && shows("[Paris]");
    }
    std::string last = pane();
    if (ok) {
      keys("QUIT Enter");
      // The table is free only once the program has gone, and its session with it.
      ok = harness::eventually([&] { return std::system((tmux + "has-session 2>/dev/null").c_str()) != 0; });
    }
    std::system((tmux + "kill-server 2>/dev/null").c_str());
    ASSERT_TRUE(ok) << last;
    EXPECT_EQ(onDisk("CUST", "(DBGOTO(2), TRIM(CITY))"), "Paris");
  }
};

TEST_F(BrowseInTmux, BrowseAndEditOneFieldAt80x25) { browseAndEdit(80, 25); }

TEST_F(BrowseInTmux, BrowseAndEditOneFieldAt132x43) { browseAndEdit(132, 43); }

}  // namespace
