// What a shell command prints: the tests that drive tmux, a second vexor or the Python DBF readers read it whole.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace harness {

// The command's standard output; its exit status in *status when asked.
inline std::string commandOutput(const std::string& cmd, int* status = nullptr) {
  std::string out;
  int rc = -1;
  if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    rc = ::pclose(p);
  }
  if (status) *status = rc;
  return out;
}

// The same, line by line.
inline std::vector<std::string> commandLines(const std::string& cmd, int* status = nullptr) {
  std::istringstream in(commandOutput(cmd, status));
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace harness
