// VEXOR on a real terminal ended by a signal or a closed pane: the pending record and its memo reach the file, as QUIT writes them.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "harness/command_output.h"
#include "eval_process.h"
#include "rdd_fixture.h"
#include "harness/eventually.h"

namespace {

std::string shell(const std::string& cmd) { return harness::commandOutput(cmd); }

using harness::eventually;

struct SignalExit : rddtest::RddTest {};

TEST_F(SignalExit, PendingChangeIsWrittenOnTermHupIntAndKillPane) {
  if (shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  for (const char* how : {"TERM", "HUP", "INT", "kill-pane"}) {
    auto made = rddtest::runEval(dir, {"DBCREATE(\"t\",{{\"A\",\"C\",5,0},{\"M\",\"M\",10,0}})",
                                       "DBUSEAREA(.T.,,\"t\")", "DBAPPEND()", "DBCLOSEALL()"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::string tmux = "tmux -u -L vexor_sig_" + std::to_string(getpid()) + " -f /dev/null ";
    ASSERT_EQ(std::system((tmux + "new-session -d -x 80 -y 25 -c " + dir + " \"env TERM=screen-256color " +
                           "LC_ALL=C.UTF-8 " + VEXOR_BINARY + "\"")
                              .c_str()),
              0);
    auto pane = [&] { return shell(tmux + "capture-pane -p 2>/dev/null"); };
    // The banner waits for a key of its own; the prompt follows it.
    eventually([&] { return pane().find("QUIT ends") != std::string::npos; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::system((tmux + "send-keys Escape").c_str());
    bool ready = eventually([&] { return pane().find(" .\n") != std::string::npos; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::system((tmux + "send-keys 'USE t' Enter").c_str());
    std::system((tmux + "send-keys '? FIELDPUT(1,\"new\"), FIELDPUT(2,\"memo text\")' Enter").c_str());
    std::string seen;
    bool changed = eventually([&] { return (seen = pane()).find("memo text\n") != std::string::npos; });
    std::string pid = shell(tmux + "list-panes -F '#{pane_pid}'");
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    if (std::string(how) == "kill-pane")
      std::system((tmux + "kill-pane").c_str());
    else
      std::system(("kill -" + std::string(how) + " " + pid).c_str());
    bool gone = eventually([&] {
      std::string stat = shell("ps -o stat= -p " + pid);
      return stat.empty() || stat[0] == 'Z';
    });
    std::system((tmux + "kill-server 2>/dev/null").c_str());
    ASSERT_TRUE(ready && changed) << how << "\n" << seen;
    EXPECT_TRUE(gone) << how;
    auto after = rddtest::runEval(dir, {"DBUSEAREA(.T.,,\"t\")", "A", "M"});
    EXPECT_EQ(after.out, ".T.\nnew  \nmemo text\n") << how << ": " << after.err;
  }
}

}  // namespace
