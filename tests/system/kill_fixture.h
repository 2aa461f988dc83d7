// Killing a headless run of the program with SIGKILL at a chosen moment, for the tests of what a crash leaves behind.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace killtest {

using Clock = std::chrono::steady_clock;

// Runs the program headless in `dir` with the key script; `when` is polled
// (with the time since the start) and the process killed once it says so;
// without it the run ends by itself. Returns the seconds the run took.
inline double run(const std::string& dir, const std::string& keys, const std::function<bool(double)>& when) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(2);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execl(VEXOR_BINARY, VEXOR_BINARY, "--headless", "--keys", keys.c_str(), static_cast<char*>(nullptr));
    _exit(3);
  }
  auto started = Clock::now();
  auto since = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
  int status = 0;
  if (when) {
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (when(since())) {
        kill(pid, SIGKILL);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  waitpid(pid, &status, 0);
  return since();
}

// The size of a file, -1 when it does not exist.
inline double size(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? -1.0 : double(n);
}

// Kill points over a run: the work file appears, it holds a first megabyte, and four moments
// spread over the time a whole run took.
inline std::vector<std::function<bool(double)>> points(const std::string& workFile, double whole) {
  std::vector<std::function<bool(double)>> p = {
      [workFile](double) { return size(workFile) >= 0; },
      [workFile](double) { return size(workFile) > 1 << 20; },
  };
  for (int i = 1; i <= 4; ++i) p.push_back([after = whole * i / 5](double t) { return t >= after; });
  return p;
}

}  // namespace killtest
