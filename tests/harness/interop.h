// The independent DBF readers of the interoperability tests: Debian's python3-dbf and python3-dbfread.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/command_output.h"

namespace harness {

// The scripts sit beside the test data folder, which need not exist itself.
inline std::string interopScripts() {
  return (std::filesystem::path(VEXOR_TEST_DATA).parent_path() / "interop").string();
}

// The Debian interpreter that has the packages, else the first python3 on PATH; "" for none.
inline std::string interopPython() {
  for (const char* p : {"/usr/bin/python3", "python3"}) {
    std::string probe = std::string(p) + " -c 'import dbf, dbfread' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return p;
  }
  return {};
}

// The lines a reader script prints; the test fails unless it ends with status 0.
inline std::vector<std::string> scriptLines(const std::string& cmd) {
  int status = 0;
  std::vector<std::string> lines = commandLines(cmd, &status);
  EXPECT_EQ(status, 0) << cmd;
  return lines;
}

}  // namespace harness
