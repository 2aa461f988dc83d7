// The compiled tutor and sample tables: read alike by python3-dbfread, python3-dbf and our driver, and the same bytes on every build.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "harness/interop.h"
#include "tutor_fixture.h"

namespace {

using host::Value;

using harness::interopPython;
using harness::scriptLines;
const std::string kScripts = harness::interopScripts();

// A record as read_table.py prints it: text trimmed, numbers with their decimals, dates YYYYMMDD, T/F, memo line ends escaped.
std::string shown(host::Runtime& rt) {
  std::string line;
  Value st = rt.call("DBSTRUCT");
  int n = 0;
  for (const Value& f : st.arr()->items) {
    Value v = rt.call("FIELDGET", {Value(++n)});
    std::string s;
    if (v.isChar()) {
      s = v.str();
      while (!s.empty() && s.back() == ' ') s.pop_back();
      std::string esc;
      for (char c : s) esc += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
      s = esc;
    } else if (v.isNum()) {
      char b[64];
      std::snprintf(b, sizeof b, "%.*f", int(f.arr()->items[3].num()), v.num());
      s = b;
    } else if (v.isDate()) {
      s = rt.call("DTOS", {v}).str();
    } else if (v.isLogical()) {
      s = v.logical() ? "T" : "F";
    }
    line += (n > 1 ? "|" : "") + s;
  }
  return line;
}

class TutorTables : public tutortest::TutorTest {};

TEST_F(TutorTables, ReadAlikeByTheIndependentLibraries) {
  std::string py = interopPython();
  if (py.empty()) GTEST_SKIP() << "python3-dbf / python3-dbfread are not installed";
  harness::Session s("", here());
  for (const char* table : {"KVTUTOR", "KVHELP", "CUSTOMER", "PRODUCTS", "ORDERS"}) {
    std::vector<std::string> theirs = scriptLines(py + " " + kScripts + "/read_table.py " + tables + "/" + table + ".DBF");
    s.rt().call("DBUSEAREA", {Value(true), Value(), Value(tables + "/" + table), Value(), Value(true)});
    std::vector<std::string> ours;
    for (s.rt().call("DBGOTOP"); !s.rt().call("EOF").logical(); s.rt().call("DBSKIP")) ours.push_back(shown(s.rt()));
    EXPECT_GT(ours.size(), 0u) << table;
    s.rt().call("DBCLOSEAREA");
    ASSERT_EQ(theirs.size(), 2 * ours.size()) << table;
    for (size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(theirs[i], "dbfread:" + ours[i]) << table << " record " << i + 1;
      EXPECT_EQ(theirs[ours.size() + i], "dbf:" + ours[i]) << table << " record " << i + 1;
    }
  }
}

TEST_F(TutorTables, TheLessonCompilerWritesTheSameBytesEveryTime) {
  std::string again = tmp.mkdir("AGAIN");
  std::string samples = std::filesystem::path(VEXOR_LESSONS).parent_path() / "samples";
  ASSERT_EQ(std::system((std::string(VEXOR_MKTUTOR) + " " + VEXOR_LESSONS + " " + again + " " + samples + " >/dev/null").c_str()), 0);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(VEXOR_TUTOR_TABLES)) {
    std::string name = e.path().filename().string();
    EXPECT_EQ(dostest::TempDir::read(e.path().string()), dostest::TempDir::read(again + "/" + name)) << name;
    ++files;
  }
  EXPECT_EQ(files, 23);
}

TEST_F(TutorTables, SampleTablesHoldEnoughRowsAndTheirIndexesFindKeys) {
  harness::Session s("", here());
  auto use = [&](const char* table, const char* index) {
    s.rt().call("DBUSEAREA", {Value(true), Value(), Value(tables + "/" + table), Value(), Value(true)});
    s.rt().call("DBSETINDEX", {Value(tables + "/" + index)});
    return long(s.rt().call("LASTREC").num());
  };
  EXPECT_EQ(use("CUSTOMER", "CUSTNO"), 300);
  s.rt().call("DBSEEK", {Value("C00150")});
  EXPECT_EQ(s.rt().call("RECNO").num(), 150);
  EXPECT_EQ(use("ORDERS", "ORDCUST"), 2000);
  s.rt().call("DBSEEK", {Value("C00150")});
  EXPECT_TRUE(s.rt().call("FOUND").logical());
  EXPECT_EQ(use("PRODUCTS", "PRODNO"), 32);
}

}  // namespace
