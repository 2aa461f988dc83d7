// A FOR condition over fields tested on the stored records: the same records chosen, and the same walk, as evaluating the block at each record.
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/expr/field_condition.h"
#include "host/rdd/record_test.h"
#include "rdd_fixture.h"

using namespace host;
using rddtest::structure;
using V = host::Value;

namespace {

const char* kNames[] = {"CA", "C", "", "CAB", "ca", "ZZZZZZ", "CAX", " CA", "NY", "CA  X"};
const char* kCities[] = {"Springfield", "Spring", "S", "Springfields", ""};
const double kAmounts[] = {0, -1.5, 12.25, 1234.5, 12.2, 999.99};
// Stored numbers as other programs leave them, N(7,2) and N(19,0) wide.
const char* kOddAmounts[] = {"    ***", "  1e3  ", "      -", "     .5", "    12.", "    +12", "0000012",
                             "1234567", "  -0.00", "12 .5  ", "-1.5   ", "   12.2", "  0x1A ", "-.25   "};
const char* kOddBig[] = {"   9007199254740993", "1234567890123456789", " 999999999999999999", "                  -",
                         "  1.5e18           ", "0000000000000000012", "***************9999"};

struct StoredScan : rddtest::RddTest {
  // NAME C(6), CITY C(12), N N(7,2), FLAG L, NOTE M, BIG N(19,0); `count`
  // records cycling through the values above, every seventh one deleted,
  // every eleventh N blank, every fifth number stored in an odd form.
  void makeTable(rddtest::Station& s, const std::string& name, int count) {
    std::string t = path(name);
    s.call("DBCREATE", {V(t), structure({{"NAME", "C", 6, 0}, {"CITY", "C", 12, 0}, {"N", "N", 7, 2},
                                          {"FLAG", "L", 1, 0}, {"NOTE", "M", 10, 0}, {"BIG", "N", 19, 0}})});
    ASSERT_TRUE(s.call("DBUSEAREA", {V(false), V(), V(t), V(), V(false)}).logical());
    for (int r = 0; r < count; ++r) {
      s.call("DBAPPEND");
      s.put("NAME", V(std::string(kNames[r % 10])));
      s.put("CITY", V(std::string(kCities[r % 5])));
      if (r % 11) s.put("N", V(kAmounts[r % 6]));
      if (r % 3) s.put("FLAG", V(r % 2 == 0));
      if (r % 13 == 0) s.put("NOTE", V("CA"));
      s.put("BIG", V(double(r) * 4503599627370496.0 + r));
      if (r % 5 == 3) {
        rdd::WorkArea& area = s.areas().cur();
        area.putRaw(area.fieldIndex("N"), kOddAmounts[(r / 5) % std::size(kOddAmounts)]);
        area.putRaw(area.fieldIndex("BIG"), kOddBig[(r / 5) % std::size(kOddBig)]);
      }
      if (r % 7 == 0) s.call("DBDELETE");
    }
    s.call("DBCOMMIT");
  }
  static void setting(rddtest::Station& s, int which, bool on) { s.rt.sets().set(which, V(on)); }
};

// What the block answers, record by record, read the usual way.
std::vector<long> evaluatedAtEachRecord(rddtest::Station& s, const BlockRef& cond) {
  std::vector<long> out;
  bool hide = s.rt.sets().deleted();
  for (long r = 1; r <= s.num("LASTREC"); ++r) {
    s.call("DBGOTO", {V(r)});
    if (hide && s.flag("DELETED")) continue;
    V v = s.rt.evalBlock(cond);
    if (!v.isLogical() || v.logical()) out.push_back(r);
  }
  return out;
}

std::vector<long> visitedByDbeval(rddtest::Station& s, const BlockRef& cond) {
  std::vector<long> out;
  s.call("DBEVAL", {rddtest::block([&] {
                      out.push_back(s.num("RECNO"));
                      return V();
                    }),
                    V(cond)});
  return out;
}

bool testedInPlace(rddtest::Station& s, const BlockRef& cond) {
  expr::FieldCondition c;
  auto& area = s.areas().cur();
  return cond->describeFields(s.rt, c) && rdd::RecordTest::compile(c, area.table().fields(), s.rt.sets().exact());
}

// Every comparison of a field with a constant, its negations and
// combinations, under EXACT and DELETED on and off, over values at the
// edges of the rules: blanks, a text longer than the field, a field
// as wide as the text, lower case, blank numbers.
TEST_F(StoredScan, RecordsChosenInPlaceAreTheOnesTheBlockChooses) {
  rddtest::Station s;
  // Another area's field is no field of the walk.
  s.call("DBSELECTAREA", {V(2)});
  makeTable(s, "U", 1);
  s.call("DBSELECTAREA", {V(1)});
  makeTable(s, "T", 300);
  struct Case {
    const char* cond;
    bool inPlace;
  } cases[] = {
      {"NAME = \"CA\"", true},         {"NAME = \"C\"", true},           {"NAME = \"\"", true},
      {"NAME = \"CA    \"", true},     {"NAME = \"CAXXXXXX\"", true},    {"NAME == \"CA\"", true},
      {"NAME == \"ZZZZZZ\"", true},    {"NAME == \"CA    \"", true},     {"NAME <> \"CA\"", true},
      {"NAME != \"C\"", true},         {"NAME # \"\"", true},            {"NAME < \"CA\"", true},
      {"NAME >= \"C\"", true},         {"NAME > \"CAB\"", true},         {"NAME <= \"CA  X\"", true},
      {"CITY = \"Springfield\"", true}, {"CITY = \"Spring\"", true},     {"CITY = \"S\"", true},
      {"CITY == \"Springfields\"", true}, {"CITY <> \"Springfiel\"", true},
      {"N = 0", true},                 {"N > 12", true},                 {"12.25 <= N", true},
      {"N < -1", true},                {"N != 12.25", true},             {"1000 > N", true},
      {"FLAG", true},                  {".NOT. FLAG", true},             {"!FLAG .AND. NAME = \"C\"", true},
      {"NAME = \"CA\" .OR. N > 1000", true}, {"FIELD->NAME = \"CA\"", true}, {"T->NAME = \"CA\"", true},
      {"(NAME = \"NY\" .OR. FLAG) .AND. !(N = 0)", true}, {"NAME = \"CAX\"", true},
      {"CITY = \"Spr\"", true},      {"0 < N", true},                  {"U->NAME = \"CA\"", false},
      {"N = 1000", true},              {"N = 0.5", true},                {"N >= 12", true},
      {"N == 12.2", true},             {"N <= -0.25", true},             {"N = 26", true},
      {"BIG > 9007199254740992", true}, {"BIG = 1234567890123456789", true}, {"BIG < 1000000000000000000", true},
      {"BIG = 12", true},              {"BIG = 0 .OR. N = 0", true},     {"NAME <> \"CA  X\"", true},
      {"NAME # \"CAXXXXXX\"", true},
      // Not a test of stored bytes: evaluated as before.
      {"\"CA\" = NAME", false},        {"NAME + \"\" = \"CA\"", false},  {"NOTE = \"CA\"", false},
      {"NAME", false},                 {"NAME = \"CA\" .AND. RECNO() > 5", false},
  };
  for (const Case& c : cases) {
    BlockRef cond = s.rt.compileBlock(c.cond);
    for (int mode = 0; mode < 4; ++mode) {
      setting(s, SET_EXACT, mode & 1);
      setting(s, SET_DELETED, mode & 2);
      std::string what = std::string(c.cond) + (mode & 1 ? " EXACT on" : "") + (mode & 2 ? " DELETED on" : "");
      EXPECT_EQ(testedInPlace(s, cond), c.inPlace) << what;
      std::vector<long> want = evaluatedAtEachRecord(s, cond);
      EXPECT_EQ(visitedByDbeval(s, cond), want) << what;
      EXPECT_TRUE(s.flag("EOF")) << what;
    }
  }
  EXPECT_TRUE(s.errors.empty());
}

// Types the comparison rejects are left to the block, which raises the error.
TEST_F(StoredScan, AComparisonOfTheWrongTypeRaisesItsErrorAsBefore) {
  rddtest::Station s;
  makeTable(s, "T", 20);
  for (const char* text : {"NAME = 1", "N = \"1\"", "FLAG = \"T\""}) {
    BlockRef cond = s.rt.compileBlock(text);
    EXPECT_FALSE(testedInPlace(s, cond)) << text;
    s.errors.clear();
    visitedByDbeval(s, cond);
    EXPECT_EQ(s.lastGenCode(), EG_ARG) << text;
  }
}

// A visit may change anything a block can. Run with the condition tested in
// place and with the same condition behind a block the driver cannot look
// into, each on its own copy of the table: the same records visited in the
// same order, the same end, the same files.
TEST_F(StoredScan, AVisitThatChangesTheWalkLeavesItWhereTheUsualWalkGoes) {
  using Visit = std::function<void(rddtest::Station&, int)>;
  struct Scenario {
    const char* what;
    const char* cond;
    Visit visit;
  } scenarios[] = {
      {"nothing", "NAME = \"CA\"", [](rddtest::Station&, int) {}},
      {"the record changed so that it fails", "NAME = \"CA\"", [](rddtest::Station& s, int) { s.put("NAME", V("XX")); }},
      {"a record ahead changed so that it passes", "NAME = \"CA\"",
       [](rddtest::Station& s, int) {
         long here = s.num("RECNO");
         s.call("DBGOTO", {V(here + 3)});
         s.put("NAME", V("CA"));
         s.call("DBGOTO", {V(here)});
       }},
      {"a record ahead changed so that it fails", "NAME = \"C\"",
       [](rddtest::Station& s, int) {
         long here = s.num("RECNO");
         s.call("DBGOTO", {V(here + 1)});
         s.put("NAME", V("NY"));
         s.call("DBGOTO", {V(here)});
       }},
      {"a SKIP in the block", "NAME = \"CA\"",
       [](rddtest::Station& s, int n) {
         if (n % 3 == 0) s.call("DBSKIP", {V(2)});
       }},
      {"records appended", "NAME = \"CA\"",
       [](rddtest::Station& s, int n) {
         if (n % 40 != 1 || s.num("LASTREC") > 2200) return;
         s.call("DBAPPEND");
         s.put("NAME", V("CA"));
       }},
      {"SET DELETED turned on", "NAME = \"C\"",
       [](rddtest::Station& s, int n) {
         if (n == 5) setting(s, SET_DELETED, true);
       }},
      {"SET EXACT turned on", "NAME = \"C\"",
       [](rddtest::Station& s, int n) {
         if (n == 3) setting(s, SET_EXACT, true);
       }},
      {"the next record deleted under SET DELETED", "NAME <> \"NY\"",
       [](rddtest::Station& s, int) {
         setting(s, SET_DELETED, true);
         long here = s.num("RECNO");
         s.call("DBGOTO", {V(here + 1)});
         s.call("DBDELETE");
         s.call("DBGOTO", {V(here)});
       }},
      {"another area selected", "NAME = \"CA\"",
       [](rddtest::Station& s, int n) {
         if (n == 4) s.call("DBSELECTAREA", {V(2)});
       }},
      {"a filter set", "NAME = \"CA\"",
       [](rddtest::Station& s, int n) {
         if (n == 2) s.call("DBSETFILTER", {V(s.rt.compileBlock("N > 0")), V("N > 0")});
       }},
      {"an index made and ordering the walk", "NAME = \"CA\"",
       [this](rddtest::Station& s, int n) {
         if (n == 6) s.call("DBCREATEINDEX", {V(path("N" + std::to_string(s.num("LASTREC")))), V("N")});
       }},
      {"records appended, the block going back", "NAME = \"CA\"",
       [](rddtest::Station& s, int n) {
         if (n % 30 != 1 || s.num("LASTREC") > 2200) return;
         long here = s.num("RECNO");
         s.call("DBAPPEND");
         s.put("NAME", V("CA"));
         s.call("DBGOTO", {V(here)});
       }},
      {"the block walking the table itself and coming back", "N > 12",
       [](rddtest::Station& s, int n) {
         if (n % 50 != 2) return;
         long here = s.num("RECNO");
         s.call("DBEVAL", {rddtest::block([] { return V(); }), V(s.rt.compileBlock("NAME = \"NY\""))});
         s.call("DBGOTO", {V(here)});
       }},
      {"BOF and FOUND set on the only record that passes", "BIG = 0 .AND. NAME == \"CA    \"",
       [](rddtest::Station& s, int) {
         s.call("DBSKIP", {V(-1)});
         s.call("__DBSETFOUND", {V(true)});
       }},
  };
  for (const Scenario& sc : scenarios) {
    std::string results[2];
    for (int variant = 0; variant < 2; ++variant) {
      rddtest::Station s;
      std::string name = std::string("V") + char('0' + variant);
      s.call("DBSELECTAREA", {V(2)});
      makeTable(s, name + "B.DBF", 50);
      s.call("DBSELECTAREA", {V(1)});
      makeTable(s, name + ".DBF", 2000);
      BlockRef compiled = s.rt.compileBlock(sc.cond);
      BlockRef cond = compiled;
      if (variant == 1)
        cond = rddtest::block([&s, compiled] { return s.rt.evalBlock(compiled); }).block();
      ASSERT_EQ(testedInPlace(s, cond), variant == 0) << sc.what;
      std::string& out = results[variant];
      int n = 0;
      s.call("DBEVAL", {rddtest::block([&] {
                          out += std::to_string(s.num("RECNO")) + " ";
                          sc.visit(s, ++n);
                          return V();
                        }),
                        V(cond)});
      out += "| area " + std::to_string(s.num("SELECT")) + " recno " + std::to_string(s.num("RECNO")) +
             (s.flag("EOF") ? " eof" : "") + (s.flag("BOF") ? " bof" : "") +
             (s.flag("FOUND") ? " found" : "") + " errors " +
             std::to_string(s.errors.size());
      s.call("DBCLOSEALL");
      std::string bytes = rddtest::readFile(path(name + ".DBF"));
      ASSERT_GT(bytes.size(), 2000u * 26) << sc.what;
      out += " file " + std::to_string(std::hash<std::string>()(bytes));
    }
    EXPECT_EQ(results[0], results[1]) << sc.what;
  }
}

// With no record to stand on the walk leaves the area as GO TOP did: at
// the end and at the beginning both.
TEST_F(StoredScan, AWalkOverNoVisibleRecordLeavesBofAndEofAsTheUsualWalk) {
  rddtest::Station s;
  makeTable(s, "T", 0);
  BlockRef compiled = s.rt.compileBlock("NAME = \"CA\"");
  BlockRef hidden = rddtest::block([&s, compiled] { return s.rt.evalBlock(compiled); }).block();
  ASSERT_TRUE(testedInPlace(s, compiled));
  for (int deletedOnly = 0; deletedOnly < 2; ++deletedOnly) {
    if (deletedOnly) {
      for (int r = 0; r < 3; ++r) {
        s.call("DBAPPEND");
        s.put("NAME", V("CA"));
        s.call("DBDELETE");
      }
      setting(s, SET_DELETED, true);
    }
    std::string ends[2];
    for (int hide = 0; hide < 2; ++hide) {
      EXPECT_TRUE(visitedByDbeval(s, hide ? hidden : compiled).empty());
      ends[hide] = std::string(s.flag("BOF") ? "bof " : "") + (s.flag("EOF") ? "eof " : "") +
                   std::to_string(s.num("RECNO"));
    }
    EXPECT_EQ(ends[0], ends[1]) << (deletedOnly ? "all deleted" : "empty");
  }
}

// LOCATE stops on the first record that passes, and CONTINUE goes on from there.
TEST_F(StoredScan, LocateStopsOnTheFirstRecordThatPasses) {
  rddtest::Station s;
  makeTable(s, "T", 100);
  BlockRef cond = s.rt.compileBlock("NAME = \"NY\" .AND. FLAG");
  ASSERT_TRUE(testedInPlace(s, cond));
  std::vector<long> want = evaluatedAtEachRecord(s, cond);
  ASSERT_GE(want.size(), 2u);
  ASSERT_TRUE(s.call("__DBLOCATE", {V(cond)}).logical());
  EXPECT_EQ(s.num("RECNO"), want[0]);
  EXPECT_TRUE(s.flag("FOUND"));
  ASSERT_TRUE(s.call("__DBCONTINUE").logical());
  EXPECT_EQ(s.num("RECNO"), want[1]);
  EXPECT_FALSE(s.call("__DBLOCATE", {V(s.rt.compileBlock("NAME = \"QQ\""))}).logical());
  EXPECT_TRUE(s.flag("EOF"));
  EXPECT_FALSE(s.flag("FOUND"));
}

}  // namespace
