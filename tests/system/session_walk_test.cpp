// Whole sessions as a new user types them: listings of a real table, the status screen after start-up, __DBLIST.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "harness/session.h"

namespace {

using host::Value;

class Walk : public ::testing::Test {
 protected:
  Walk() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK");
    tmp.write("WORK/VEXOR.SYS", "PROM=OFF\r\n");
    // An empty start-up batch file instead of the banner, so rows hold only prompt lines.
    tmp.write("WORK/AUTOEXEC.KVB", "");
    dos::setDriveTable("C=" + tmp.path());
    harness::Session maker("", in());
    host::Runtime& rt = maker.rt();
    rt.eval("DBCREATE('CUST', {{'NAME', 'C', 6, 0}, {'AGE', 'N', 3, 0}})");
    rt.eval("DBUSEAREA(.T., , 'CUST')");
    const char* names[] = {"Smith", "Jones", "Brown"};
    const int ages[] = {42, 7, 99};
    for (int i = 0; i < 3; ++i) {
      rt.eval("DBAPPEND()");
      rt.assign("NAME", Value(names[i]));
      rt.assign("AGE", Value(ages[i]));
    }
    rt.eval("DBCLOSEAREA()");
  }
  ~Walk() override { dos::resetDriveTable(); }
  harness::Options in() { return {.dir = tmp / "WORK"}; }

  std::unique_ptr<harness::Session> session(const std::string& keys) {
    auto s = std::make_unique<harness::Session>(keys, in());
    s->run();
    return s;
  }

  // The rows after the last row showing `line` at the prompt, up to the next prompt, joined with "|".
  static std::string outputOf(harness::Session& s, const std::string& line) {
    auto prompt = [&](int r) { return s.row(r) == "." || s.row(r).rfind(". ", 0) == 0; };
    std::string shown = ". " + line;
    int at = -1;
    for (int r = 0; r < 24; ++r)
      if (s.row(r) == shown) at = r;
    if (at < 0) return "<line not shown>";
    std::string out;
    for (int r = at + 1; r < 24 && !prompt(r); ++r) out += (out.empty() ? "" : "|") + s.row(r);
    return out;
  }

  dostest::TempDir tmp;
};

TEST_F(Walk, RecordListingsOfATable) {
  struct {
    const char* before;  // lines typed after USE, before the probe
    const char* line;
    const char* out;
  } cases[] = {
      {"", "DISPLAY", "      1 Smith   42"},
      {"GO 2{Enter}", "DISPLAY NEXT 2", "      2 Jones    7|      3 Brown   99"},
      {"GO 3{Enter}", "DISPLAY FOR AGE > 50", "      3 Brown   99"},  // only the current record
      {"", "DISPLAY FOR AGE > 50", ""},
      {"GO 2{Enter}", "DISPLAY ALL", "      1 Smith   42|      2 Jones    7|      3 Brown   99"},
      {"GO 2{Enter}", "DISPLAY ALL OFF NAME", " Syntax Error"},  // OFF stands first
      {"GO BOTTOM{Enter}SKIP{Enter}", "DISPLAY ALL NAME", "      1 Smith|      2 Jones|      3 Brown"},
      {"GO 2{Enter}", "display off all age", "  42|   7|  99"},
      {"GO 2{Enter}", "DISPLAY NAME", "      2 Jones"},
      {"", "LIST OFF NAME FOR AGE > 10", " Smith| Brown"},
      {"GO 3{Enter}", "LIST NEXT 1 AGE * 2", "      3        198"},
      {"GO BOTTOM{Enter}SKIP{Enter}", "DISPLAY", ""},  // at end of file nothing is shown
  };
  for (const auto& c : cases) {
    auto s = session(std::string("USE CUST{Enter}") + c.before + c.line + "{Enter}");
    EXPECT_EQ(outputOf(*s, c.line), c.out) << c.before << c.line;
  }
}

TEST_F(Walk, FieldsNamedLikeTheListingForms) {
  {
    harness::Session maker("", in());
    maker.rt().eval("DBCREATE('ADDR', {{'STATE', 'C', 2, 0}, {'MEMOTXT', 'C', 5, 0}, {'STRUCKEY', 'C', 3, 0}})");
    maker.rt().eval("DBUSEAREA(.T., , 'ADDR')");
    maker.rt().eval("DBAPPEND()");
    maker.rt().assign("STATE", Value("NY"));
    maker.rt().assign("MEMOTXT", Value("hello"));
    maker.rt().assign("STRUCKEY", Value("abc"));
  }
  struct {
    const char* line;
    const char* out;
  } cases[] = {
      {"LIST STATE", "      1 NY"},
      {"DISPLAY MEMOTXT", "      1 hello"},
      {"LIST STRUCKEY", "      1 abc"},
      {"DISPLAY OFF STATE, STRUCKEY", " NY abc"},
      {"DISPLAY MEMO", "Current Memvars Used:"},  // four letters still name the form
  };
  for (const auto& c : cases) {
    auto s = session(std::string("USE ADDR{Enter}") + c.line + "{Enter}");
    EXPECT_EQ(outputOf(*s, c.line).substr(0, std::string(c.out).size()), c.out) << c.line;
  }
}

TEST_F(Walk, StatusScreenRightAfterStartUp) {
  // KV_INIT leaves the settings table unbuilt; the listing builds it instead of failing on its empty slots.
  for (const char* line : {"DISPLAY STATUS", "LIST STATUS"}) {
    auto s = session(std::string("USE CUST{Enter}") + line + "{Enter}");
    std::string out = outputOf(*s, line);
    EXPECT_EQ(out.rfind("Status:||Work Area   1 = CUST      Record 1/3  ** Database Selected **||ALTERNATE", 0), 0u)
        << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
    EXPECT_NE(out.find("|UNIQUE         OFF|"), std::string::npos) << out;  // the first page of settings
  }
}

TEST_F(Walk, FileAndNameClausesThatTheLineLeavesOut) {
  // Without the name the matcher would hand on its marker, and a file named after it would be written or read.
  for (const char* line : {"SAVE TO", "SAVE SET TO", "SAVE ALL LIKE a* TO", "SAVE TO x ALL LIKE", "SAVE ALL EXCEPT a* TO",
                           "RESTORE FROM", "RESTORE SET FROM", "DISPLAY MEMORY FILE",
                           "DISPLAY MEMORY TO", "DISPLAY ARRAY", "DISPLAY ARRAY arr TO"}) {
    auto s = session(std::string(line) + "{Enter}");
    EXPECT_EQ(outputOf(*s, line), " Syntax Error") << line;
    for (const char* file : {"_k_v_dummy.MEM", "_K_V_DUMMY.MEM", "x.MEM", "X.MEM"})
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(tmp / "WORK") / file)) << line << " wrote " << file;
  }
}

TEST_F(Walk, ProgramThatClearsTheSystemsVariables) {
  // The program goes on after the line; DO then warns and the system starts again with its variables.
  for (const char* clear : {"CLEAR MEMORY", "CLEAR ALL"}) {
    tmp.write("WORK/WIPE.PRG", std::string("PROCEDURE WIPE\r\n  USE CUST\r\n  ") + clear +
                                   "\r\n  MEMOWRIT('AFTER.TXT', TYPE('_K_V_TRACE') + ALIAS())\r\nRETURN\r\n");
    auto warned = session("DO WIPE{Enter}");
    EXPECT_NE(warned->screen().find("Your application program has cleared VEXOR memvars"), std::string::npos) << clear;
    warned.reset();  // its table closes before the next session opens it
    auto s = session("DO WIPE{Enter}{Wait}{Enter}? TYPE('_K_V_TRACE'), USED(){Enter}");
    EXPECT_EQ(s->file("AFTER.TXT"), std::string(clear) == "CLEAR ALL" ? "U\x1A" : "UCUST\x1A") << clear;
    EXPECT_EQ(outputOf(*s, "? TYPE('_K_V_TRACE'), USED()"), "L .F.") << clear;  // INIT closed the tables
  }
}

// A typed line in a key script: each brace doubled.
std::string typed(const std::string& line) {
  std::string keys;
  for (char c : line) keys += c == '{' ? std::string("{{") : std::string(1, c);
  return keys;
}

TEST_F(Walk, DriverListScopesAndOutput) {
  struct {
    const char* call;  // after GO 2
    const char* out;
  } cases[] = {
      {"__DBLIST(.F., {{|| NAME}})", "      1 Smith|      2 Jones|      3 Brown"},  // no scope: from the top
      {"__DBLIST(.T., {{|| AGE}}, .F., , , 2)", "  7| 99"},
      {"__DBLIST(.T., {{|| AGE}}, .T., , , 1)", " 42|  7| 99"},  // ALL wins over NEXT
      {"__DBLIST(.T., {{|| NAME}, {|| AGE}}, .F., {|| AGE > 10})", "Smith   42|Brown   99"},
      {"__DBLIST(.T., {{|| NAME}}, .F., , {|| AGE < 50})", "Jones"},  // WHILE starts where it stands
      {"__DBLIST(.F., {{|| NAME}}, .F., , , , 3)", "      3 Brown"},
      {"__DBLIST(.T., {{|| NAME}}, .F., , , , , .T.)", "Jones|Brown"},
  };
  for (const auto& c : cases) {
    auto s = session("USE CUST{Enter}GO 2{Enter}" + typed(c.call) + "{Enter}");
    EXPECT_EQ(outputOf(*s, c.call), c.out) << c.call;
  }
}

TEST_F(Walk, DriverListToAFileKeepsTheUsersAlternate) {
  auto s = session("USE CUST{Enter}SET ALTERNATE TO MINE{Enter}SET ALTERNATE ON{Enter}" +
                   typed("__DBLIST(.T., {{|| NAME}}, .F., , , 1, , , .F., 'LST.TXT')") + "{Enter}? 'after'{Enter}");
  EXPECT_EQ(s->file("LST.TXT"), "\r\nSmith ");
  std::string mine = s->file("MINE.txt");
  EXPECT_NE(mine.find("after"), std::string::npos) << mine;
  EXPECT_EQ(mine.find("Smith"), std::string::npos) << mine;
  EXPECT_TRUE(s->rt().sets().flag(host::SET_ALTERNATE));
}

TEST_F(Walk, DriverListWithNoTableOpenListsNothing) {
  auto s = session(typed("__DBLIST(.F., {{|| 1}})") + "{Enter}? 'next'{Enter}");
  EXPECT_EQ(outputOf(*s, "__DBLIST(.F., {{|| 1}})"), "");
  EXPECT_EQ(outputOf(*s, "? 'next'"), "next");
}

}  // namespace
