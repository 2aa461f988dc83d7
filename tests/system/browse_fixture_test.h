// Shared pieces of the record editor and browser tests: a scratch directory, the CUST table, whole sessions at the prompt.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "harness/session.h"
#include "host/core/value.h"
#include "lifecycle/xbase.h"
#include "ui_fixture_test.h"

namespace browsetest {

using host::Value;

class Workbench : public ::testing::Test {
 protected:
  Workbench() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK");
    dos::setDriveTable("C=" + tmp.path());
  }
  ~Workbench() override { dos::resetDriveTable(); }
  harness::Options in() { harness::Options o; o.dir = tmp / "WORK"; return o; }

  // CUST: NAME C10, CITY C8, AMT N6.2, BORN D, OK L, NOTES M; `n` records
  // named N1, N2, ... with CITY C1, C2, ... and AMT equal to the record number.
  static void cust(host::Runtime& rt, int n = 3) {
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back({Value("N" + std::to_string(i)), Value("C" + std::to_string(i)), Value(i),
                      rt.call("CTOD", {Value("01/02/90")}), Value(i % 2 == 1), Value("")});
    uitest::makeTable(rt, "CUST",
                      {{"NAME", "C", 10, 0}, {"CITY", "C", 8, 0}, {"AMT", "N", 6, 2}, {"BORN", "D", 8, 0},
                       {"OK", "L", 1, 0}, {"NOTES", "M", 10, 0}},
                      rows);
  }
  // A table WIDE of `n` character fields F1, F2, ... (2 wide) with `recs` records.
  static void wide(host::Runtime& rt, int n, int recs, const std::string& file = "WIDE") {
    std::vector<uitest::FieldSpec> fields;
    static std::vector<std::string> names;
    names.clear();
    for (int i = 1; i <= n; ++i) names.push_back("F" + std::to_string(i));
    for (int i = 0; i < n; ++i) fields.push_back({names[size_t(i)].c_str(), "C", 5, 0});
    std::vector<std::vector<Value>> rows;
    for (int r = 1; r <= recs; ++r) {
      std::vector<Value> row;
      for (int i = 1; i <= n; ++i) row.push_back(Value(std::to_string(r) + "." + std::to_string(i)));
      rows.push_back(row);
    }
    uitest::makeTable(rt, file, fields, rows);
  }
  // Values of one expression evaluated over a fresh runtime on the files as they are on disk.
  std::string onDisk(const std::string& table, const std::string& expr) {
    harness::Session s("", in());
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value(table), Value(), Value(true)});
    Value v = s.rt().eval(expr);
    return v.isChar() ? v.str() : vexor::rtrim(s.rt().call("TRANSFORM", {v, Value("")}).str());
  }
  int rowOf(harness::Session& s, const std::string& text) { return uitest::rowOf(s, text); }
  dostest::TempDir tmp;
};

}  // namespace browsetest
