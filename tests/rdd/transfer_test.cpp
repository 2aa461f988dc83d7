// Whole-table operations: COPY TO and APPEND FROM (tables, SDF, delimited), structures, CREATE FROM, SORT, TOTAL, JOIN, UPDATE.
#include "rdd_fixture.h"

using namespace host;
using rddtest::block;
using rddtest::readFile;
using rddtest::structure;
using V = host::Value;

namespace {

struct Transfer : rddtest::RddTest {
  rddtest::Station s;
  void SetUp() override {
    RddTest::SetUp();
    s.call("DBCREATE", {V(path("SRC")), structure({{"NAME", "C", 8, 0}, {"CITY", "C", 6, 0}, {"AMT", "N", 7, 2},
                                                   {"DAY", "D", 8, 0}, {"OK", "L", 1, 0}, {"MEMO", "M", 10, 0}})});
    open("SRC");
    struct Row {
      const char* name;
      const char* city;
      double amt;
      int day;
      bool ok;
    } rows[] = {{"Smith", "Rome", 10.5, 1, true}, {"Adams", "Paris", 2.25, 2, false},
                {"Jones", "Rome", 7, 3, true},    {"Baker", "Oslo", 100, 4, false}};
    for (auto& r : rows) {
      s.call("DBAPPEND");
      s.put("NAME", V(r.name));
      s.put("CITY", V(r.city));
      s.put("AMT", V(r.amt));
      s.put("DAY", V(Date{2460000 + r.day}));
      s.put("OK", V(r.ok));
      s.put("MEMO", V(std::string("memo of ") + r.name));
    }
    s.call("DBGOTO", {V(2)});
    s.call("DBDELETE");
    s.call("DBCOMMIT");
  }
  void open(const std::string& name, bool newArea = false) {
    ASSERT_TRUE(s.call("DBUSEAREA", {V(newArea), V(), V(path(name)), V(), V(false), V(false)}).logical()) << name;
  }
  std::vector<std::string> column(const std::string& field) {
    std::vector<std::string> out;
    for (s.call("DBGOTOP"); !s.flag("EOF"); s.call("DBSKIP")) {
      V v = s.field(field);
      std::string t = v.isChar() ? v.str() : v.isNum() ? std::to_string(v.num()) : v.isLogical() ? (v.logical() ? "T" : "F") : "?";
      while (!t.empty() && t.back() == ' ') t.pop_back();
      out.push_back(t);
    }
    return out;
  }
  V fields(std::vector<std::string> names) {
    std::vector<V> v;
    for (auto& n : names) v.push_back(V(n));
    return V::array(std::move(v));
  }
};

using Col = std::vector<std::string>;

TEST_F(Transfer, CopyToWithFieldsAndScopeThenAppendFrom) {
  V rome = block([&] { return V(s.text("CITY") == "Rome  "); });
  s.call("__DBCOPY", {V(path("ROME")), fields({"NAME", "MEMO"}), rome});
  s.call("__DBCOPY", {V(path("ALL"))});
  s.call("DBCLOSEAREA");
  open("ROME");
  EXPECT_EQ(s.num("FCOUNT"), 2);
  EXPECT_EQ(column("NAME"), (Col{"Smith", "Jones"}));
  EXPECT_EQ(column("MEMO"), (Col{"memo of Smith", "memo of Jones"}));
  s.call("DBCLOSEAREA");
  open("ALL");
  EXPECT_EQ(s.num("LASTREC"), 4);
  s.call("DBGOTO", {V(2)});
  EXPECT_TRUE(s.flag("DELETED")) << "the deletion mark travels with the record";

  // APPEND FROM matches fields by name and converts what differs.
  s.call("DBCREATE", {V(path("DST")), structure({{"AMT", "C", 10, 0}, {"NAME", "C", 3, 0}, {"OK", "L", 1, 0}, {"X", "N", 2, 0}})});
  s.call("DBCLOSEAREA");
  open("DST");
  V notOslo = block([&] { return V(s.text("CITY") != "Oslo  "); });
  s.call("__DBAPP", {V(path("SRC")), V(), notOslo});
  EXPECT_EQ(column("NAME"), (Col{"Smi", "Ada", "Jon"}));
  EXPECT_EQ(column("AMT"), (Col{"  10.50", "   2.25", "   7.00"})) << "as STR() of the field's width";
  EXPECT_EQ(column("OK"), (Col{"T", "F", "T"}));
  EXPECT_TRUE(s.errors.empty());
}

TEST_F(Transfer, SdfAndDelimitedRoundTrip) {
  s.call("__DBSDF", {V(true), V(path("OUT.SDF"))});
  s.call("__DBDELIM", {V(true), V(path("OUT.CSV")), V(), fields({"NAME", "AMT", "DAY", "OK"})});
  s.call("__DBDELIM", {V(true), V(path("OUT.BLK")), V("BLANK"), fields({"NAME", "AMT"})});
  std::string sdf = readFile(path("OUT.SDF"));
  EXPECT_EQ(sdf.substr(0, 32), std::string("Smith   Rome    10.5020230225T\r\n"));
  EXPECT_EQ(sdf.back(), '\x1A');
  std::string csv = readFile(path("OUT.CSV"));
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "\"Smith\",10.50,20230225,T\r\n");
  std::string blk = readFile(path("OUT.BLK"));
  EXPECT_EQ(blk.substr(0, blk.find('\n') + 1), "Smith 10.50\r\n");

  for (const char* f : {"OUT.SDF", "OUT.CSV"}) {
    s.call("__DBZAP");
    ASSERT_EQ(s.num("LASTREC"), 0);
    bool sdfFile = std::string(f) == "OUT.SDF";
    if (sdfFile)
      s.call("__DBSDF", {V(false), V(path(f))});
    else
      s.call("__DBDELIM", {V(false), V(path(f)), V(), fields({"NAME", "AMT", "DAY", "OK"})});
    EXPECT_EQ(column("NAME"), (Col{"Smith", "Adams", "Jones", "Baker"})) << f;
    EXPECT_EQ(column("AMT"), (Col{"10.500000", "2.250000", "7.000000", "100.000000"})) << f;
    EXPECT_EQ(column("OK"), (Col{"T", "F", "T", "F"})) << f;
    s.call("DBGOTO", {V(4)});
    EXPECT_EQ(s.field("DAY").date().jd, 2460004) << f;
  }
  // A FOR that fails takes the line back instead of leaving a record behind.
  s.call("__DBZAP");
  V rich = block([&] { return V(s.field("AMT").num() > 8); });
  s.call("__DBAPPSDF", {V(path("OUT.SDF")), V(), rich});
  EXPECT_EQ(column("NAME"), (Col{"Smith", "Baker"}));
  EXPECT_EQ(s.num("LASTREC"), 2);
}

TEST_F(Transfer, StructureExtendedAndCreateFrom) {
  s.call("__DBCOPYXSTRUCT", {V(path("XS"))});
  s.call("__DBCOPYSTRUCT", {V(path("EMPTY")), fields({"CITY", "NAME"})});
  s.call("__DBCREATE", {V(path("NEWT")), V(path("XS"))});
  EXPECT_EQ(s.call("DBF").str(), "NEWT");
  EXPECT_EQ(s.num("LASTREC"), 0);
  V st = s.call("DBSTRUCT");
  ASSERT_EQ(st.arr()->items.size(), 6u);
  EXPECT_EQ(st.arr()->items[2].arr()->items[2].num(), 7);
  EXPECT_EQ(st.arr()->items[2].arr()->items[3].num(), 2);
  EXPECT_EQ(st.arr()->items[5].arr()->items[1].str(), "M");
  s.call("DBCLOSEAREA");
  open("XS");
  EXPECT_EQ(column("FIELD_NAME"), (Col{"NAME", "CITY", "AMT", "DAY", "OK", "MEMO"}));
  s.call("DBCLOSEAREA");
  open("EMPTY");
  EXPECT_EQ(s.call("FIELDNAME", {V(1)}).str(), "CITY");
  EXPECT_EQ(s.num("FCOUNT"), 2);
  // CREATE with no source makes the empty structure table and opens it.
  s.call("__DBCREATE", {V(path("STRU")), V()});
  EXPECT_EQ(s.call("FIELDNAME", {V(4)}).str(), "FIELD_DEC");
  EXPECT_EQ(s.num("LASTREC"), 0);
  // A long character field survives the structure table.
  s.call("DBAPPEND");
  s.put("FIELD_NAME", V("BIG"));
  s.put("FIELD_TYPE", V("C"));
  s.put("FIELD_LEN", V(44));
  s.put("FIELD_DEC", V(1));
  s.call("DBCLOSEAREA");
  s.call("__DBCREATE", {V(path("BIG")), V(path("STRU"))});
  EXPECT_EQ(s.num("RECSIZE"), 301);
  // The structure table may still be open, with a row deleted and a change not yet written.
  open("STRU");
  s.call("DBAPPEND");
  s.put("FIELD_NAME", V("GONE"));
  s.put("FIELD_TYPE", V("L"));
  s.call("DBDELETE");
  s.call("DBAPPEND");
  s.put("FIELD_NAME", V("LAST"));
  s.put("FIELD_TYPE", V("N"));
  s.put("FIELD_LEN", V(5));
  s.call("__DBCREATE", {V(path("BIG2")), V(path("STRU"))});
  EXPECT_EQ(s.call("DBF").str(), "BIG2");
  EXPECT_EQ(s.num("FCOUNT"), 2);
  EXPECT_EQ(s.call("FIELDNAME", {V(2)}).str(), "LAST");
}

TEST_F(Transfer, SortTotalJoinUpdate) {
  s.call("__DBSORT", {V(path("BYCITY")), fields({"CITY/D", "NAME"})});
  s.call("__DBSORT", {V(path("BYNAME")), fields({"name/c"}), block([&] { return V(!s.flag("DELETED")); })});
  s.call("__DBTOTAL", {V(path("TOT")), block([&] { return s.field("CITY"); }), fields({"AMT"}), V(), V(), V(), V(), V()});
  s.call("DBCLOSEAREA");
  open("BYCITY");
  EXPECT_EQ(column("NAME"), (Col{"Jones", "Smith", "Adams", "Baker"}));
  s.call("DBCLOSEAREA");
  open("BYNAME");
  EXPECT_EQ(column("NAME"), (Col{"Baker", "Jones", "Smith"}));
  // TOTAL sums runs of equal keys (the source in key order).
  s.call("DBCLOSEAREA");
  open("BYCITY");
  s.call("__DBTOTAL", {V(path("TOT")), block([&] { return s.field("CITY"); }), fields({"AMT"})});
  s.call("DBCLOSEAREA");
  open("TOT");
  EXPECT_EQ(column("CITY"), (Col{"Rome", "Paris", "Oslo"}));
  EXPECT_EQ(column("AMT"), (Col{"17.500000", "2.250000", "100.000000"}));
  EXPECT_EQ(s.call("FIELDPOS", {V("MEMO")}).num(), 0) << "totals carry no memo fields";
  s.call("DBCLOSEAREA");
  open("BYCITY");
  s.call("__DBTOTAL", {V(path("FIRSTS")), block([&] { return s.field("CITY"); }), V::array({})});
  s.call("DBCLOSEAREA");
  open("FIRSTS");
  EXPECT_EQ(column("AMT"), (Col{"7.000000", "2.250000", "100.000000"})) << "no FIELDS: the first record of each key";
  s.call("DBCLOSEAREA");
  open("TOT");

  // JOIN: every pair for which FOR holds.
  s.call("DBCREATE", {V(path("RATES")), structure({{"CITY", "C", 6, 0}, {"RATE", "N", 3, 0}})});
  open("RATES", true);
  for (auto [c, r] : {std::pair{"Rome", 5}, {"Oslo", 9}}) {
    s.call("DBAPPEND");
    s.put("CITY", V(c));
    s.put("RATE", V(r));
  }
  int ratesArea = int(s.call("SELECT").num());
  s.call("DBSELECTAREA", {V("TOT")});
  s.call("__DBJOIN", {V("RATES"), V(path("JOINED")), fields({"CITY", "AMT", "RATES->RATE"}), block([&] {
                        std::string mine = s.text("CITY");
                        s.rt.fields()->selectArea(ratesArea);
                        std::string theirs = s.text("CITY");
                        s.rt.fields()->selectArea(int(s.call("SELECT", {V("TOT")}).num()));
                        return V(mine == theirs);
                      })});
  s.call("DBCLOSEALL");
  open("JOINED");
  EXPECT_EQ(column("CITY"), (Col{"Rome", "Oslo"}));
  EXPECT_EQ(column("RATE"), (Col{"5.000000", "9.000000"}));

  // UPDATE: each source record changes the target record with its key.
  open("TOT");
  s.call("DBCREATEINDEX", {V(path("TOTC")), V("CITY"), V(), V(false)});
  open("RATES", true);
  int tot = int(s.call("SELECT", {V("TOT")}).num());
  s.call("DBSELECTAREA", {V(tot)});
  V key = block([&] { return s.field("CITY"); });
  V repl = block([&] {
    int here = s.rt.fields()->currentArea();
    s.rt.fields()->selectArea(int(s.call("SELECT", {V("RATES")}).num()));
    double rate = s.field("RATE").num();
    s.rt.fields()->selectArea(here);
    s.put("AMT", V(s.field("AMT").num() * rate));
    return V();
  });
  s.call("__DBUPDATE", {V("RATES"), key, V(true), repl});
  s.call("DBSETORDER", {V(0)});
  EXPECT_EQ(column("AMT"), (Col{"87.500000", "2.250000", "900.000000"}));
  EXPECT_TRUE(s.errors.empty());
}

TEST_F(Transfer, SortOrdersNumbersDatesAndHidesDeleted) {
  struct Case {
    std::vector<std::string> keys;
    bool hideDeleted;
    Col names;
  };
  std::vector<Case> cases = {
      {{"AMT/D"}, false, {"Baker", "Smith", "Jones", "Adams"}},
      {{"AMT /A"}, false, {"Adams", "Jones", "Smith", "Baker"}},
      {{"DAY/D"}, false, {"Baker", "Jones", "Adams", "Smith"}},
      {{"OK", "NAME/D"}, false, {"Baker", "Adams", "Smith", "Jones"}},
      {{"NAME"}, true, {"Baker", "Jones", "Smith"}},
  };
  for (const Case& c : cases) {
    s.rt.sets().set(SET_DELETED, V(c.hideDeleted));
    s.call("DBSELECTAREA", {V("SRC")});
    s.call("__DBSORT", {V(path("OUT")), fields(c.keys)});
    open("OUT", true);
    EXPECT_EQ(column("NAME"), c.names) << c.keys[0];
    s.call("DBCLOSEAREA");
  }
  EXPECT_TRUE(s.errors.empty());
}

TEST_F(Transfer, UpdateInKeyOrderAppliesEverySourceRecordOfAKey) {
  // Target: one record per city, in city order; source: sales, also in city order.
  s.call("DBCREATE", {V(path("SUMS")), structure({{"CITY", "C", 6, 0}, {"AMT", "N", 7, 2}})});
  open("SUMS", true);
  for (const char* c : {"Oslo", "Paris", "Rome"}) {
    s.call("DBAPPEND");
    s.put("CITY", V(c));
  }
  int sums = int(s.call("SELECT").num());
  s.call("DBSELECTAREA", {V("SRC")});
  s.call("DBCREATEINDEX", {V(path("SRCC")), V("CITY"), V(), V(false)});
  s.call("DBSELECTAREA", {V(sums)});
  V key = block([&] { return s.field("CITY"); });
  V add = block([&] {
    int here = s.rt.fields()->currentArea();
    s.call("DBSELECTAREA", {V("SRC")});
    double amt = s.field("AMT").num();
    s.call("DBSELECTAREA", {V(here)});
    s.put("AMT", V(s.field("AMT").num() + amt));
    return V();
  });
  for (bool random : {false, true}) {
    if (random) {
      s.call("DBCREATEINDEX", {V(path("SUMC")), V("CITY"), V(), V(false)});
      s.call("DBSELECTAREA", {V("SRC")});
      s.call("DBSETORDER", {V(0)});
      s.call("DBSELECTAREA", {V(sums)});
    }
    s.call("__DBUPDATE", {V("SRC"), key, V(random), add});
  }
  s.call("DBSETORDER", {V(0)});
  EXPECT_EQ(column("AMT"), (Col{"200.000000", "4.500000", "35.000000"})) << "each run adds every sale once";
  EXPECT_TRUE(s.errors.empty());
}

}  // namespace
