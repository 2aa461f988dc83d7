// Bare names read as fields in conditions, blocks and filters: the stored bytes compared in place must answer as the values would.
#include "host/core/memvar.h"
#include "rdd_fixture.h"

using namespace host;
using rddtest::structure;
using V = host::Value;

namespace {

struct FieldNames : rddtest::RddTest {
  rddtest::Station s;

  // A table of one record in area `area`: STATE C(4), AMOUNT N(8,2), FLAG L.
  void makeTable(const std::string& name, int area, const std::string& state, double amount = 0, bool flag = false) {
    s.call("DBCREATE", {V(path(name)), structure({{"STATE", "C", 4, 0}, {"AMOUNT", "N", 8, 2}, {"FLAG", "L", 1, 0}})});
    useIn(name, area);
    s.call("DBAPPEND");
    s.put("STATE", V(state));
    s.put("AMOUNT", V(amount));
    s.put("FLAG", V(flag));
    s.call("DBCOMMIT");
  }
  void useIn(const std::string& name, int area) {
    s.call("DBSELECTAREA", {V(area)});
    ASSERT_TRUE(s.call("DBUSEAREA", {V(false), V(), V(path(name)), V(), V(false), V(false)}).logical());
  }
  V eval(const std::string& text) { return s.rt.evalBlock(s.rt.compileBlock(text)); }
  void exact(bool on) { s.rt.sets().set(SET_EXACT, V(on)); }
};

// The platform's rules for = and the other comparisons of texts, a field on
// the left: EXACT off compares only as much as the right side has; EXACT on
// ignores trailing blanks; == is always the whole text.
TEST_F(FieldNames, FieldComparedWithATextFollowsTheRulesOfTexts) {
  makeTable("T", 1, "CA");  // stored as "CA  "
  struct Case {
    const char* expr;
    bool exactOn;
    bool expected;
  } cases[] = {
      {"STATE = \"CA\"", false, true},    {"STATE = \"CA\"", true, true},
      {"STATE = \"C\"", false, true},     {"STATE = \"C\"", true, false},
      {"STATE = \"\"", false, true},      {"STATE = \"\"", true, false},
      {"STATE = \"CA    \"", false, false}, {"STATE = \"CA    \"", true, true},
      {"STATE = \"CAX\"", false, false},  {"STATE == \"CA\"", false, false},
      {"STATE == \"CA  \"", true, true},  {"STATE <> \"CA\"", false, false},
      {"STATE != \"NY\"", false, true},   {"STATE < \"NY\"", false, true},
      {"STATE > \"C\"", false, false},    {"STATE > \"C\"", true, true},
      {"STATE >= \"CB\"", false, false},  {"STATE <= \"CA\"", false, true},
      {"\"CA\" = STATE", false, false},   {"\"CA\" = STATE", true, true},
  };
  for (const Case& c : cases) {
    exact(c.exactOn);
    V v = eval(c.expr);
    ASSERT_TRUE(v.isLogical()) << c.expr;
    EXPECT_EQ(v.logical(), c.expected) << c.expr << (c.exactOn ? " with EXACT on" : "");
    // The same comparisons through values (STATE + "" is no field) and
    // through FIELD->STATE: the same answers.
    for (const char* other : {"(STATE + \"\")", "FIELD->STATE"}) {
      std::string again = c.expr;
      again.replace(again.find("STATE"), 5, other);
      EXPECT_EQ(eval(again).logical(), c.expected) << again << (c.exactOn ? " with EXACT on" : "");
    }
  }
}

TEST_F(FieldNames, NumbersAndLogicalsOfFieldsKeepTheirWidthAndMeaning) {
  makeTable("T", 1, "CA", 12.5, true);
  // Each field peeked is the value read: a number keeps the field's width and decimals.
  DataFields& fields = *s.rt.fields();
  for (int i = 0; i < 3; ++i) {
    FieldPeek p;
    ASSERT_TRUE(fields.peekField(1, i, p));
    V v = fields.getField(s.rt, 1, i);
    ASSERT_EQ(p.type, v.type()) << i;
    if (v.isChar()) {
      EXPECT_EQ(p.text, v.str());
    }
    if (v.isLogical()) {
      EXPECT_EQ(p.logical, v.logical());
    }
    if (v.isNum()) {
      EXPECT_EQ(p.number.v, v.num());
      EXPECT_EQ(p.number.width, v.number().width);
      EXPECT_EQ(p.number.dec, v.number().dec);
    }
  }
  EXPECT_DOUBLE_EQ(eval("AMOUNT + 1").num(), 13.5);
  EXPECT_TRUE(eval("AMOUNT > 12 .AND. FLAG .AND. STATE = \"CA\"").logical());
  EXPECT_FALSE(eval("!FLAG .OR. AMOUNT = 0").logical());
  // A text field against a number is the type error, not a quiet answer.
  size_t before = s.errors.size();
  eval("STATE = 1");
  ASSERT_EQ(s.errors.size(), before + 1);
  EXPECT_EQ(s.errors.back()->genCode, EG_ARG);
}

// One compiled block follows the area that is current and the table open in
// it, and reads a memory variable only where no field has the name.
TEST_F(FieldNames, ACompiledNameFollowsSelectUseAndVariables) {
  BlockRef isCa = s.rt.compileBlock("STATE = \"CA\"");
  auto holds = [&] { return s.rt.evalBlock(isCa).logical(); };
  makeTable("A", 1, "CA");
  EXPECT_TRUE(holds());
  makeTable("B", 2, "NY");
  EXPECT_FALSE(holds()) << "SELECT 2: area 2's field";
  s.call("DBSELECTAREA", {V(1)});
  EXPECT_TRUE(holds()) << "back to area 1";

  s.call("DBSELECTAREA", {V(3)});
  s.rt.memvars().declarePublic("STATE") = V("CA");
  EXPECT_TRUE(holds()) << "no table in area 3: the variable";
  makeTable("C", 3, "TX");
  EXPECT_FALSE(holds()) << "a table with the field opened in area 3 hides the variable";
  s.call("DBCREATE", {V(path("D")), structure({{"CITY", "C", 10, 0}})});
  useIn("D", 3);
  EXPECT_TRUE(holds()) << "USE of a table without the field: the variable again";
  s.rt.memvars().assign("STATE", V(5));
  size_t before = s.errors.size();
  s.rt.evalBlock(isCa);
  EXPECT_EQ(s.errors.size(), before + 1) << "a number compared with a text";
}

// A memo field is read from its file, never peeked: the variable of the same
// name stays hidden behind it.
TEST_F(FieldNames, AMemoFieldHidesAVariableOfItsName) {
  s.call("DBCREATE", {V(path("M")), structure({{"NOTE", "M", 10, 0}})});
  useIn("M", 1);
  s.call("DBAPPEND");
  s.put("NOTE", V(std::string("from the memo")));
  s.call("DBCOMMIT");
  s.rt.memvars().declarePublic("NOTE") = V("from the variable");
  EXPECT_TRUE(eval("NOTE = \"from the memo\"").logical());
  EXPECT_FALSE(eval("NOTE = \"from the variable\"").logical());
}

// DBEVAL's FOR and WHILE, and a filter, answered from the stored bytes.
TEST_F(FieldNames, ConditionsOfScopesAndFiltersOverTheStoredBytes) {
  s.call("DBCREATE", {V(path("S")), structure({{"STATE", "C", 2, 0}, {"AMOUNT", "N", 6, 1}})});
  useIn("S", 1);
  const char* states[] = {"CA", "NY", "CA", "TX", "CA", "NY"};
  for (int i = 0; i < 6; ++i) {
    s.call("DBAPPEND");
    s.put("STATE", V(std::string(states[i])));
    s.put("AMOUNT", V(double(i + 1)));
  }
  s.call("DBGOTO", {V(3)});
  s.call("DBDELETE");
  s.call("DBCOMMIT");
  double sum = 0;
  V add = rddtest::block([&] {
    sum += s.field("AMOUNT").num();
    return V();
  });
  auto dbeval = [&](std::vector<V> scope) {
    sum = 0;
    scope.insert(scope.begin(), add);
    s.call("DBEVAL", scope);
    return sum;
  };
  V isCa(s.rt.compileBlock("STATE = \"CA\""));
  EXPECT_EQ(dbeval({isCa}), 1 + 3 + 5);
  s.rt.sets().set(SET_DELETED, V(true));
  EXPECT_EQ(dbeval({isCa}), 1 + 5) << "SET DELETED hides record 3";
  s.rt.sets().set(SET_DELETED, V(false));
  s.call("DBGOTOP");
  EXPECT_EQ(dbeval({V(), V(s.rt.compileBlock("AMOUNT < 4"))}), 1 + 2 + 3) << "WHILE on a number";

  s.call("DBSETFILTER", {V(s.rt.compileBlock("STATE <> \"CA\"")), V("STATE <> \"CA\"")});
  s.call("DBGOTOP");
  std::vector<long> seen;
  for (; !s.flag("EOF"); s.call("DBSKIP")) seen.push_back(s.num("RECNO"));
  EXPECT_EQ(seen, (std::vector<long>{2, 4, 6}));
}

}  // namespace
