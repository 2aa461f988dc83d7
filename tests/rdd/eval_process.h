// Runs `vexor --eval` in a directory as a child process: its exit status (or signal), output and errors.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rddtest {

struct EvalRun {
  bool exited = false;  // false: ended by a signal
  int status = -1;      // exit status, or the signal's number
  std::string out, err;
};

inline std::string slurpFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline pid_t spawnEval(const std::string& dir, const std::vector<std::string>& texts, const std::string& outPath,
                       const std::string& errPath) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr)) _exit(126);
    std::vector<std::string> args = {VEXOR_BINARY, "--eval"};
    args.insert(args.end(), texts.begin(), texts.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

inline EvalRun finishEval(pid_t pid, const std::string& outPath, const std::string& errPath) {
  EvalRun r;
  int st = 0;
  waitpid(pid, &st, 0);
  r.exited = WIFEXITED(st);
  r.status = r.exited ? WEXITSTATUS(st) : WTERMSIG(st);
  r.out = slurpFile(outPath);
  r.err = slurpFile(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return r;
}

inline EvalRun runEval(const std::string& dir, const std::vector<std::string>& texts) {
  static int n = 0;
  std::string base = dir + "/.eval" + std::to_string(getpid()) + "_" + std::to_string(++n);
  pid_t pid = spawnEval(dir, texts, base + ".out", base + ".err");
  return finishEval(pid, base + ".out", base + ".err");
}

}  // namespace rddtest
