// Interoperability with independent DBF libraries (Debian's python3-dbf and python3-dbfread): tables made by each side read by the other.
#include <cstdio>
#include <sstream>

#include "harness/interop.h"
#include "host/rdd/fieldconv.h"
#include "rdd_fixture.h"

using namespace host;
using rddtest::structure;
using V = host::Value;

namespace {

using harness::interopPython;
using harness::scriptLines;
const std::string kScripts = harness::interopScripts();

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string escaped(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '\r') o += "\\r";
    else if (c == '\n') o += "\\n";
    else o += c;
  }
  return o;
}

std::string showNumber(double v, int dec) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", dec, v);
  return b;
}

struct Interop : rddtest::RddTest {
  std::string py;
  void SetUp() override {
    RddTest::SetUp();
    py = interopPython();
    if (py.empty()) GTEST_SKIP() << "python3-dbf / python3-dbfread are not installed";
  }
};

TEST_F(Interop, TablesWrittenByPythonDbfReadFieldByField) {
  ASSERT_EQ(std::system((py + " " + kScripts + "/write_tables.py " + dir).c_str()), 0);
  std::vector<std::string> expected = scriptLines("cat " + dir + "/pymade.txt");
  ASSERT_EQ(expected.size(), 4u);
  rddtest::Station s;
  ASSERT_TRUE(s.call("DBUSEAREA", {V(false), V(), V(dir + "/PYMADE.DBF"), V(), V(true), V(true)}).logical());
  EXPECT_EQ(s.num("LASTREC"), 4);
  size_t row = 0;
  for (s.call("DBGOTOP"); !s.flag("EOF"); s.call("DBSKIP"), ++row) {
    ASSERT_LT(row, expected.size());
    V born = s.field("BORN");
    std::string got = rtrim(s.text("NAME")) + "|" + showNumber(s.field("QTY").num(), 2) + "|" +
                      rtrim(host::rdd::formatDtos(born.date())) + "|" + (s.field("OK").logical() ? "T" : "F") + "|" +
                      escaped(s.field("NOTES").str());
    EXPECT_EQ(got, expected[row]) << "record " << row + 1;
  }
  EXPECT_EQ(row, 4u);
  EXPECT_TRUE(s.errors.empty());
}

// Character fields longer than 255 are left out: neither library knows the
// platform's use of the decimals byte for them (the file-layer tests cover them).
TEST_F(Interop, TablesWrittenHereReadByBothLibraries) {
  rddtest::Station s;
  s.call("DBCREATE", {V(dir + "/OURS"), structure({{"NAME", "C", 12, 0}, {"AMT", "N", 10, 3}, {"DAY", "D", 8, 0},
                                                   {"FLAG", "L", 1, 0}, {"TEXT", "M", 10, 0}})});
  ASSERT_TRUE(s.call("DBUSEAREA", {V(false), V(), V(dir + "/OURS"), V(), V(false), V(false)}).logical());
  struct Row {
    std::string name;
    double amt;
    int y, m, d;
    bool flag;
    std::string text;
    bool del;
  } rows[] = {
      {"one", 1.5, 2020, 1, 31, true, "a memo", false},
      {"gone", 2, 2021, 2, 1, false, "deleted record", true},
      {"three", -12345.678, 1999, 12, 31, false, std::string(1200, 'z') + "\r\nend", false},
      {"", 0, 0, 0, 0, false, "", false},
  };
  for (const Row& r : rows) {
    s.call("DBAPPEND");
    s.put("NAME", V(r.name));
    s.put("AMT", V(r.amt));
    if (r.y) s.put("DAY", V(Date{host::rdd::julianDay(r.y, r.m, r.d)}));
    s.put("FLAG", V(r.flag));
    s.put("TEXT", V(r.text));
    if (r.del) s.call("DBDELETE");
  }
  // A memo rewritten in place and one moved to the end must both read back.
  s.call("DBGOTO", {V(1)});
  s.put("TEXT", V(std::string("a memo, longer now ") + std::string(600, 'q')));
  s.call("DBGOTO", {V(3)});
  s.put("TEXT", V(std::string(1000, 'y')));
  rows[0].text = std::string("a memo, longer now ") + std::string(600, 'q');
  rows[2].text = std::string(1000, 'y');
  s.call("DBCLOSEALL");
  ASSERT_TRUE(s.errors.empty()) << s.errors.front()->description << " " << s.errors.front()->operation;

  std::vector<std::string> want;
  for (const Row& r : rows) {
    if (r.del) continue;
    char day[16] = "";
    if (r.y) std::snprintf(day, sizeof day, "%04d%02d%02d", r.y, r.m, r.d);
    want.push_back(r.name + "|" + showNumber(r.amt, 3) + "|" + day + "|" + (r.flag ? "T" : "F") + "|" + escaped(r.text));
  }
  std::vector<std::string> got = scriptLines(py + " " + kScripts + "/read_table.py " + dir + "/OURS.dbf");
  std::vector<std::string> viaDbfread, viaDbf;
  for (const auto& l : got) {
    if (l.rfind("dbfread:", 0) == 0) viaDbfread.push_back(l.substr(8));
    if (l.rfind("dbf:", 0) == 0) viaDbf.push_back(l.substr(4));
  }
  // An empty logical reads as false here and as "not set" there.
  std::vector<std::string> wantUnset = want;
  wantUnset.back() = "|0.000|||";
  auto matches = [&](const std::vector<std::string>& v) { return v == want || v == wantUnset; };
  EXPECT_TRUE(matches(viaDbfread)) << ::testing::PrintToString(viaDbfread);
  EXPECT_TRUE(matches(viaDbf)) << ::testing::PrintToString(viaDbf);
}

// Every live record of a table as read_table.py prints it, read by our own driver.
std::vector<std::string> ourLines(rddtest::Station& s, const std::string& file) {
  s.call("DBUSEAREA", {V(true), V(), V(file), V(), V(true), V(true)});
  V st = s.call("DBSTRUCT");
  std::vector<std::string> out;
  for (s.call("DBGOTOP"); !s.flag("EOF"); s.call("DBSKIP")) {
    if (s.flag("DELETED")) continue;
    std::string line;
    for (size_t i = 0; i < st.arr()->items.size(); ++i) {
      const auto& f = st.arr()->items[i].arr()->items;
      V v = s.field(f[0].str());
      std::string text;
      if (v.isChar()) text = escaped(rtrim(v.str()));
      else if (v.isNum()) text = showNumber(v.num(), int(f[3].num()));
      else if (v.isDate()) text = rtrim(host::rdd::formatDtos(v.date()));
      else if (v.isLogical()) text = v.logical() ? "T" : "F";
      line += (i ? "|" : "") + text;
    }
    out.push_back(line);
  }
  s.call("DBCLOSEAREA");
  return out;
}

// The tables COPY TO, SORT, TOTAL and JOIN write hold, for both libraries, the records they hold here.
TEST_F(Interop, TablesOfCopySortTotalAndJoinReadByBothLibraries) {
  rddtest::Station s;
  s.call("DBCREATE", {V(dir + "/CUST"), structure({{"NAME", "C", 10, 0}, {"AGE", "N", 5, 1}, {"BORN", "D", 8, 0},
                                                   {"OK", "L", 1, 0}, {"NOTE", "M", 10, 0}})});
  s.call("DBCREATE", {V(dir + "/ORD"), structure({{"NUM", "N", 4, 0}, {"WHAT", "C", 6, 0}})});
  ASSERT_TRUE(s.call("DBUSEAREA", {V(true), V(), V(dir + "/ORD"), V(), V(false), V(false)}).logical());
  for (int n : {1, 2}) {
    s.call("DBAPPEND");
    s.put("NUM", V(n));
    s.put("WHAT", V(n == 1 ? "pen" : "ink"));
  }
  ASSERT_TRUE(s.call("DBUSEAREA", {V(true), V(), V(dir + "/CUST"), V(), V(false), V(false)}).logical());
  struct Row {
    const char* name;
    double age;
    int year;
    bool ok;
    const char* note;
  } rows[] = {{"Bob", 40.5, 1980, true, "likes pens"}, {"Ann", 30, 1990, false, ""},
              {"Cid", 50, 0, true, "line one\r\nline two"}, {"Ann", 12.5, 2010, true, "second Ann"}};
  for (const Row& r : rows) {
    s.call("DBAPPEND");
    s.put("NAME", V(r.name));
    s.put("AGE", V(r.age));
    if (r.year) s.put("BORN", V(Date{host::rdd::julianDay(r.year, 6, 1)}));
    s.put("OK", V(r.ok));
    s.put("NOTE", V(r.note));
  }
  auto block = [&](const char* text) { return V(s.rt.compileBlock(text)); };
  auto keys = [](std::vector<const char*> k) {
    std::vector<V> v;
    for (const char* t : k) v.push_back(V(t));
    return V::array(std::move(v));
  };
  s.call("__DBCOPY", {V(dir + "/C1"), V::array(), block("{|| AGE > 20}")});
  s.call("__DBSORT", {V(dir + "/S1"), keys({"NAME", "AGE/D"})});
  s.call("DBUSEAREA", {V(true), V(), V(dir + "/S1"), V("SORTED"), V(false), V(false)});
  s.call("__DBTOTAL", {V(dir + "/T1"), block("{|| NAME}"), keys({"AGE"})});
  s.call("DBSELECTAREA", {V("CUST")});
  s.call("__DBJOIN", {V("ORD"), V(dir + "/J1"), V::array(), block("{|| ORD->NUM == 1 .OR. CUST->AGE > 45}")});
  ASSERT_TRUE(s.errors.empty()) << s.errors.front()->description << " " << s.errors.front()->operation;
  s.call("DBCLOSEALL");

  const std::vector<std::string> expected[] = {
      {"Bob|40.5|19800601|T|likes pens", "Ann|30.0|19900601|F|", "Cid|50.0||T|line one\\r\\nline two"},
      {"Ann|30.0|19900601|F|", "Ann|12.5|20100601|T|second Ann", "Bob|40.5|19800601|T|likes pens",
       "Cid|50.0||T|line one\\r\\nline two"},
      {"Ann|42.5|19900601|F", "Bob|40.5|19800601|T", "Cid|50.0||T"},
      {"Bob|40.5|19800601|T|likes pens|1|pen", "Ann|30.0|19900601|F||1|pen", "Cid|50.0||T|line one\\r\\nline two|1|pen",
       "Cid|50.0||T|line one\\r\\nline two|2|ink", "Ann|12.5|20100601|T|second Ann|1|pen"},
  };
  const char* files[] = {"C1", "S1", "T1", "J1"};
  for (size_t k = 0; k < 4; ++k) {
    std::string file = dir + "/" + files[k] + ".dbf";
    EXPECT_EQ(ourLines(s, file), expected[k]) << files[k];
    std::vector<std::string> viaDbfread, viaDbf;
    for (const auto& l : scriptLines(py + " " + kScripts + "/read_table.py " + file)) {
      if (l.rfind("dbfread:", 0) == 0) viaDbfread.push_back(l.substr(8));
      if (l.rfind("dbf:", 0) == 0) viaDbf.push_back(l.substr(4));
    }
    EXPECT_EQ(viaDbfread, expected[k]) << files[k];
    EXPECT_EQ(viaDbf, expected[k]) << files[k];
  }
}

}  // namespace
