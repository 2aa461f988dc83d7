// The vexor binary's --eval, --help and --version, run as a user runs them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the binary with these arguments (no shell, so texts pass as they are).
Outcome vexor(const std::vector<std::string>& args) {
  Outcome r;
  char outPath[] = "/tmp/vexor_cli_outXXXXXX";
  char errPath[] = "/tmp/vexor_cli_errXXXXXX";
  int out = mkstemp(outPath), err = mkstemp(errPath);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    std::string bin = VEXOR_BINARY;
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  close(out);
  close(err);
  r.out = slurp(outPath);
  r.err = slurp(errPath);
  unlink(outPath);
  unlink(errPath);
  return r;
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(VEXOR_BINARY, X_OK) != 0) GTEST_SKIP() << "vexor is not built";
  }
};

TEST_F(Cli, EvalPrintsEachValueAndReportsTheFirstError) {
  Outcome r = vexor({"--eval", "1+1", "'ab'+'cd'", ".T. .AND. .F.", "{1,2}[3]", "'never'"});
  EXPECT_EQ(r.out, "         2\nabcd\n.F.\n");
  EXPECT_EQ(r.err, "Error BASE/1132  Bound error: array access\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(Cli, EvalKeepsStateBetweenTextsAndEndsOnQuit) {
  Outcome r = vexor({"--eval", "x := 6", "x * 7", "__QUIT(3)", "'never'"});
  EXPECT_EQ(r.out, "         6\n        42\n");
  EXPECT_EQ(r.status, 3);
  r = vexor({"--eval", "1 +"});
  EXPECT_EQ(r.err, "Error BASE/1449  Syntax error: &\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(Cli, EvalFailsWhenItWaitsForAKey) {
  Outcome r = vexor({"--eval", "1", "INKEY(0)", "'never'"});
  EXPECT_EQ(r.out, "         1\n");
  EXPECT_NE(r.err.find("no keyboard"), std::string::npos);
  EXPECT_EQ(r.status, 1);
}

// Today as DTOS() gives it, from the system's clock.
std::string today() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &local);
  return buf;
}

TEST_F(Cli, EvalRunsOnTheRealClockAndHeadlessStartsAtNowUnlessClockFixesIt) {
  Outcome r = vexor({"--eval", "DTOS(DATE())"});
  EXPECT_EQ(r.out, today() + "\n");
  r = vexor({"--headless", "--keys", "? DTOS(DATE()){Enter}", "--screen"});
  EXPECT_NE(r.out.find(today()), std::string::npos) << r.out;
  r = vexor({"--headless", "--clock", "2024-02-29 13:45:10", "--keys", "? DTOS(DATE()), TIME(){Enter}", "--screen"});
  EXPECT_NE(r.out.find("20240229 13:45:10"), std::string::npos) << r.out;
  // The virtual clock moves only when the program waits.
  r = vexor({"--headless", "--clock", "2024-02-29 23:59:59", "--keys", "{Wait 2}? DTOS(DATE()){Enter}", "--screen"});
  EXPECT_NE(r.out.find("20240301"), std::string::npos) << r.out;
  for (const auto& bad : std::vector<std::vector<std::string>>{{"--headless", "--clock", "2024-02-30 10:00:00"},
                                                                {"--headless", "--clock", "yesterday"},
                                                                {"--headless", "--clock"},
                                                                {"--clock", "2024-01-01 10:00:00"},
                                                                {"--clock", "2024-01-01 10:00:00", "--eval", "1"}}) {
    r = vexor(bad);
    EXPECT_EQ(r.status, 2) << bad[1];
    EXPECT_NE(r.err.find("--clock"), std::string::npos) << r.err;
  }
}

TEST_F(Cli, HelpVersionAndBadOptions) {
  Outcome r = vexor({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--eval"), std::string::npos);
  EXPECT_NE(r.out.find("--clock"), std::string::npos);
  r = vexor({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("vexor ", 0), 0u);
  for (const auto& bad : std::vector<std::vector<std::string>>{{"--eval"}, {"--bogus"}, {"--screen"}, {"--headless", "--keys"}}) {
    r = vexor(bad);
    EXPECT_EQ(r.status, 2) << bad[0];
    EXPECT_NE(r.err.find("vexor:"), std::string::npos) << bad[0];
  }
}

}  // namespace
