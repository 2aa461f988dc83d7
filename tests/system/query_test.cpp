// The query builder: condition texts, building and counting at the prompt, the query directory, KV_TSTCOND.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "harness/session.h"
#include "host/core/memvar.h"
#include "workbench/query_condition.h"

namespace {

using host::Value;
using vexor::QueryTerm;

class Query : public ::testing::Test {
 protected:
  Query() { dos::setDriveTable("C=" + tmp.path()); }
  ~Query() override { dos::resetDriveTable(); }

  harness::Session& session(const std::string& keys) {
    s.reset();  // the old session gives the working directory back first
    s = std::make_unique<harness::Session>(keys, harness::Options{.dir = tmp.path()});
    return *s;
  }
  Value eval(const std::string& text) {
    host::FrameGuard frame(s->rt().stack(), "TEST");
    return s->rt().eval(text);
  }
  // PEOPLE.DBF: 300 records cycling through five names and four cities.
  void people() {
    session("");
    eval("DBCREATE('PEOPLE', {{'NAME','C',12,0},{'CITY','C',12,0},{'AGE','N',3,0},{'DUE','D',8,0},"
         "{'PAID','L',1,0},{'NOTE','M',10,0}})");
    eval("DBUSEAREA(.T., NIL, 'PEOPLE')");
    const char* names[] = {"Smith", "Jones", "smithers", "Brown", "SMITH"};
    const char* cities[] = {"Rome", "Paris", "Romeville", "Oslo"};
    for (int i = 0; i < 300; ++i) {
      eval("DBAPPEND()");
      eval(std::string("FIELDPUT(1, '") + names[i % 5] + "')");
      eval(std::string("FIELDPUT(2, '") + cities[i % 4] + "')");
      eval("FIELDPUT(3, " + std::to_string(i % 90) + ")");
    }
    eval("DBCLOSEALL()");
  }
  // The record numbers a condition keeps, walked through a filter.
  std::vector<int> matches(const std::string& condition) {
    eval("DBCLOSEALL()");
    eval("DBUSEAREA(.T., NIL, 'PEOPLE')");
    eval("DBSETFILTER({|| " + condition + "}, '" + condition + "')");
    std::vector<int> out;
    for (eval("DBGOTOP()"); !eval("EOF()").logical(); eval("DBSKIP()")) out.push_back(int(eval("RECNO()").num()));
    return out;
  }
  bool screenHas(const std::string& text) { return s->screen().find(text) != std::string::npos; }

  dostest::TempDir tmp;
  std::unique_ptr<harness::Session> s;
};

TEST_F(Query, ConditionTextsOfEachFieldType) {
  session("");
  host::FrameGuard frame(s->rt().stack(), "TEST");
  Value may = s->rt().eval("CTOD('05/17/90')");
  struct Case {
    QueryTerm term;
    const char* want;
  } cases[] = {
      {{"NAME", 'C', "=", Value(" smith "), {}, 0, 0}, "(UPPER(NAME)=\"SMITH\")"},
      {{"NAME", 'C', ">=", Value("b"), {}, 0, 0}, "(UPPER(NAME)>=\"B\")"},
      {{"NAME", 'C', "=", Value("   "), {}, 0, 0}, "(EMPTY(NAME))"},
      {{"NAME", 'C', "#", Value(""), {}, 0, 0}, "(!EMPTY(NAME))"},
      {{"NAME", 'C', "R", Value("a"), Value("m "), 0, 0}, "(NAME>=\"A\".AND.NAME<=\"M\")"},
      {{"CITY", 'C', "$", Value("rome"), {}, 0, 0}, "(\"ROME\"$UPPER(CITY))"},
      {{"CITY", 'C', "!$", Value("rome"), {}, 0, 0}, "!(\"ROME\"$UPPER(CITY))"},
      {{"NAME", 'C', "QL", Value("smyth"), {}, 0, 0}, "(_KVLIKE(UPPER(NAME),\"SMYTH\"))"},
      {{"NAME", 'C', "=", Value("o\"neil"), {}, 0, 0}, "(UPPER(NAME)='O\"NEIL')"},
      {{"AGE", 'N', ">", Value(12.5), {}, 0, 0}, "(AGE>12.50)"},
      {{"AGE", 'N', "R", Value(1), Value(30), 0, 0}, "(AGE>=1.00.AND.AGE<=30.00)"},
      {{"DUE", 'D', "<", Value(s->rt().eval("CTOD('')")), {}, 0, 0}, "(DUE<DATE())"},
      {{"DUE", 'D', "=", may, {}, 0, 0}, "(DUE=CTOD(\"05/17/90\"))"},
      {{"DUE", 'D', "R", may, may, 0, 0}, "(DUE>=CTOD(\"05/17/90\").AND.DUE<=CTOD(\"05/17/90\"))"},
      {{"DUE", 'D', "$", {}, {}, 'M', 5}, "(MONTH(DUE)= 5)"},
      {{"DUE", 'D', "$", {}, {}, 'Y', 1990}, "(YEAR(DUE)=1990)"},
      {{"DUE", 'D', "$", {}, {}, 'W', 3}, "(DOW(DUE)=3)"},
      {{"DUE", 'D', "$", {}, {}, 'C', 0}, "(DUE=DATE())"},
      {{"PAID", 'L', "=", Value(true), {}, 0, 0}, "(PAID)"},
      {{"PAID", 'L', "=", Value(false), {}, 0, 0}, "(!PAID)"},
      {{"NOTE", 'M', "$", Value("late "), {}, 0, 0}, "(UPPER(\"LATE\")$UPPER(NOTE))"},
  };
  for (const Case& c : cases) EXPECT_EQ(vexor::conditionText(s->rt(), c.term), c.want) << c.want;
  EXPECT_EQ(vexor::comparisonOfLine(5), "<=");
  EXPECT_EQ(vexor::comparisonOfLine(10), "QL");
  EXPECT_EQ(vexor::comparisonOfLine(11), "");
}

// B, a description, NAME = "smith", OR, CITY contains "rome", DONE.
const char* const kBuild =
    "B{Wait}Smiths{Enter}{Wait}{Enter}{Wait}{Enter}{Wait}smith{Enter}{Wait}O{Wait}{Down}{Enter}{Wait}C{Wait}rome{Enter}"
    "{Wait}D{Wait}";

TEST_F(Query, ABuiltQueryFiltersAsTheTypedCondition) {
  people();
  session(std::string("USE people{Enter}QUERY q{Enter}{Wait}") + kBuild + "X{Wait}? '[' + q + ']'{Enter}");
  s->run();
  const std::string want = "(UPPER(NAME)=\"SMITH\").OR.(\"ROME\"$UPPER(CITY))";
  ASSERT_TRUE(screenHas("\n[" + want + "]\n")) << s->screen();
  std::vector<int> built = matches(want);
  std::vector<int> typed = matches("UPPER(NAME) = \"SMITH\" .OR. \"ROME\" $ UPPER(CITY)");
  EXPECT_EQ(built, typed);
  // SMITH, Smith and smithers (= compares as a prefix): 180; Jones and Brown in Rome or Romeville: 60.
  EXPECT_EQ(built.size(), 240u);
}

TEST_F(Query, CountingShowsTheMatchesAndEscGivesNothing) {
  people();
  session(std::string("USE people{Enter}QUERY q{Enter}{Wait}") + kBuild + "C{Wait}");
  s->run();
  EXPECT_TRUE(screenHas("     300 records counted")) << s->screen();
  EXPECT_TRUE(screenHas("     240 matches found")) << s->screen();

  session(std::string("USE people{Enter}QUERY q{Enter}{Wait}") + kBuild + "{Esc}{Wait}? '[' + q + ']'{Enter}");
  s->run();
  EXPECT_TRUE(screenHas("\n[]\n")) << s->screen();
}

TEST_F(Query, SavedQueriesAreUsedAgainAndRemovedSlotsReused) {
  ::unsetenv("VEXOR");
  people();
  session(std::string("USE people{Enter}QUERY q{Enter}{Wait}") + kBuild + "S{Wait}");
  s->run();
  eval("DBCLOSEALL()");
  EXPECT_EQ(eval("DBUSEAREA(.T., NIL, 'KVQUERY'), TRIM(DBF_NAME) + '|' + TRIM(DESC) + '|' + TRIM(QUERY)").str(),
            "PEOPLE|Smiths|(UPPER(NAME)=\"SMITH\").OR.(\"ROME\"$UPPER(CITY))");
  eval("DBCLOSEALL()");

  // A later run takes it from the directory.
  session("USE people{Enter}QUERY q{Enter}{Wait}U{Wait}{Enter}{Wait}X{Wait}? '[' + q + ']'{Enter}");
  s->run();
  EXPECT_TRUE(screenHas("\n[(UPPER(NAME)=\"SMITH\").OR.(\"ROME\"$UPPER(CITY))]\n")) << s->screen();

  // Removing blanks the record; the next save takes that record again.
  session(std::string("USE people{Enter}QUERY q{Enter}{Wait}R{Wait}{Enter}{Wait}") + kBuild + "S{Wait}{Enter}X{Wait}");
  s->run();
  eval("DBCLOSEALL()");
  EXPECT_EQ(eval("DBUSEAREA(.T., NIL, 'KVQUERY'), LASTREC()").num(), 1);
  EXPECT_EQ(eval("TRIM(DESC)").str(), "Smiths");
  EXPECT_EQ(eval("TRIM(DBF_NAME)").str(), "PEOPLE");
}

TEST_F(Query, ConditionsThatCannotRunAreRefusedWithABox) {
  people();
  // Counting with nothing built, and a stored query of another table's field.
  // The box closes after its three seconds, which pass at once on the virtual clock.
  session("USE people{Enter}QUERY q{Enter}{Wait}C{Wait}");
  s->run();
  EXPECT_FALSE(screenHas("records counted")) << s->screen();

  eval("DBCREATE('KVQUERY', {{'DBF_NAME','C',10,0},{'DESC','C',30,0},{'QUERY','C',500,0}})");
  eval("DBUSEAREA(.T., NIL, 'KVQUERY'), DBAPPEND(), FIELDPUT(1, 'PEOPLE'), FIELDPUT(2, 'Old'), "
       "FIELDPUT(3, '(SALARY>10)'), DBCLOSEALL()");
  session("USE people{Enter}QUERY q{Enter}{Wait}U{Wait}{Enter}{Wait}");
  s->run();
  EXPECT_TRUE(screenHas("does not match the selected data file.")) << s->screen();
  session("USE people{Enter}QUERY q{Enter}{Wait}U{Wait}{Enter}{Wait}{Enter}{Wait}C{Wait}{Enter}X{Wait}"
          "? '[' + q + ']'{Enter}? KV_TSTCOND(''), KV_TSTCOND('AGE > 3'){Enter}? KV_TSTCOND('AGE +'){Enter}{Wait}");
  s->run();
  EXPECT_FALSE(screenHas("records counted")) << s->screen();  // the foreign condition was not kept
  EXPECT_TRUE(screenHas("\n[]\n")) << s->screen();
  EXPECT_TRUE(screenHas(".T. .T.")) << s->screen();
  EXPECT_TRUE(screenHas("Invalid condition expression.  Press any key...")) << s->screen();
  EXPECT_FALSE(screenHas("Error")) << s->screen();
}

}  // namespace
