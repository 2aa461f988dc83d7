// Work-area sessions through the platform's routines: USE, APPEND, REPLACE, INDEX, SEEK, SKIP, filters, relations, PACK.
#include "host/core/memvar.h"
#include "host/rdd/fieldconv.h"
#include "rdd_fixture.h"

using namespace host;
using rddtest::block;
using rddtest::structure;
using V = host::Value;

namespace {

struct Session : rddtest::RddTest {
  rddtest::Station s;

  void makePeople(const std::vector<std::pair<std::string, int>>& rows) {
    s.call("DBCREATE", {V(path("PEOPLE")), structure({{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}, {"NOTE", "M", 10, 0}})});
    ASSERT_TRUE(s.call("DBUSEAREA", {V(false), V(), V(path("PEOPLE")), V(), V(false), V(false)}).logical());
    for (auto& [n, a] : rows) {
      s.call("DBAPPEND");
      s.put("NAME", V(n));
      s.put("AGE", V(a));
    }
    s.call("DBCOMMIT");
  }
  // Names in the current order from the top, as SKIP visits them.
  std::vector<std::string> walk() {
    std::vector<std::string> out;
    for (s.call("DBGOTOP"); !s.flag("EOF"); s.call("DBSKIP")) out.push_back(trim(s.text("NAME")));
    return out;
  }
  std::vector<std::string> walkBack() {
    std::vector<std::string> out;
    for (s.call("DBGOBOTTOM"); !s.flag("BOF"); s.call("DBSKIP", {V(-1)})) out.push_back(trim(s.text("NAME")));
    return out;
  }
  static std::string trim(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
};

using Names = std::vector<std::string>;

TEST_F(Session, AppendReplaceIndexSeekSkipPack) {
  makePeople({{"Smith", 40}, {"Adams", 25}, {"Jones", 33}, {"Baker", 51}});
  EXPECT_EQ(s.num("LASTREC"), 4);
  EXPECT_EQ(walk(), (Names{"Smith", "Adams", "Jones", "Baker"}));

  s.call("DBCREATEINDEX", {V(path("PNAME")), V("NAME"), V(), V(false)});
  EXPECT_EQ(s.num("INDEXORD"), 1);
  EXPECT_EQ(s.call("INDEXKEY", {V(0)}).str(), "NAME");
  EXPECT_EQ(walk(), (Names{"Adams", "Baker", "Jones", "Smith"}));
  EXPECT_EQ(walkBack(), (Names{"Smith", "Jones", "Baker", "Adams"}));

  EXPECT_TRUE(s.call("DBSEEK", {V("Jon")}).logical());
  EXPECT_EQ(s.num("RECNO"), 3);
  EXPECT_TRUE(s.flag("FOUND"));
  EXPECT_FALSE(s.call("DBSEEK", {V("Carter"), V(false)}).logical());
  EXPECT_TRUE(s.flag("EOF"));
  EXPECT_FALSE(s.call("DBSEEK", {V("Carter"), V(true)}).logical());
  EXPECT_EQ(trim(s.text("NAME")), "Jones") << "a soft seek stops at the next key";
  EXPECT_FALSE(s.call("DBSEEK", {V("Zz"), V(true)}).logical());
  EXPECT_TRUE(s.flag("EOF"));

  // A changed key moves the record in the order; an appended one joins it.
  s.call("DBSEEK", {V("Smith")});
  s.put("NAME", V("Carter"));
  s.call("DBAPPEND");
  s.put("NAME", V("Able"));
  EXPECT_EQ(walk(), (Names{"Able", "Adams", "Baker", "Carter", "Jones"}));

  // Deleted records disappear with PACK; the index follows.
  s.call("DBSEEK", {V("Baker")});
  s.call("DBDELETE");
  EXPECT_TRUE(s.flag("DELETED"));
  s.call("DBSEEK", {V("Adams")});
  s.call("DBDELETE");
  s.call("__DBPACK");
  EXPECT_EQ(s.num("LASTREC"), 3);
  EXPECT_EQ(walk(), (Names{"Able", "Carter", "Jones"}));
  s.call("DBSETORDER", {V(0)});
  EXPECT_EQ(walk(), (Names{"Carter", "Jones", "Able"}));
  EXPECT_TRUE(s.errors.empty()) << s.errors.front()->description;

  // Reopened with its index, everything is as it was left.
  s.call("DBCLOSEAREA");
  s.call("DBUSEAREA", {V(false), V(), V(path("PEOPLE")), V(), V(false), V(false)});
  s.call("DBSETINDEX", {V(path("PNAME"))});
  EXPECT_EQ(walk(), (Names{"Able", "Carter", "Jones"}));
  EXPECT_TRUE(s.call("DBSEEK", {V("Carter")}).logical());
  EXPECT_EQ(s.call("FIELDGET", {V(2)}).num(), 40);
}

TEST_F(Session, NavigationEdgesInNaturalOrder) {
  makePeople({{"A", 1}, {"B", 2}, {"C", 3}});
  s.call("DBGOTOP");
  s.call("DBSKIP", {V(-1)});
  EXPECT_TRUE(s.flag("BOF"));
  EXPECT_EQ(s.num("RECNO"), 1);
  s.call("DBGOBOTTOM");
  s.call("DBSKIP");
  EXPECT_TRUE(s.flag("EOF"));
  EXPECT_EQ(s.num("RECNO"), 4) << "the phantom record is LASTREC()+1";
  EXPECT_EQ(s.call("RECNO").number().width, 7) << "RECNO() shows in 7 columns";
  EXPECT_EQ(s.text("NAME"), std::string(10, ' '));
  s.call("DBSKIP", {V(-1)});
  EXPECT_EQ(s.num("RECNO"), 3);
  s.call("DBGOTO", {V(99)});
  EXPECT_TRUE(s.flag("EOF"));
  s.call("DBGOTO", {V(2)});
  s.call("DBSKIP", {V(5)});
  EXPECT_TRUE(s.flag("EOF"));
  // Writing to the phantom record changes nothing.
  s.put("NAME", V("ghost"));
  EXPECT_EQ(s.num("LASTREC"), 3);
  EXPECT_EQ(walk(), (Names{"A", "B", "C"}));
}

TEST_F(Session, EmptyTableIsAtBothEnds) {
  makePeople({});
  s.call("DBGOTOP");
  EXPECT_TRUE(s.flag("EOF"));
  EXPECT_TRUE(s.flag("BOF"));
  EXPECT_EQ(s.num("RECNO"), 1);
  s.call("DBCREATEINDEX", {V(path("E")), V("NAME"), V(), V(false)});
  EXPECT_TRUE(s.flag("EOF"));
  EXPECT_FALSE(s.call("DBSEEK", {V("X")}).logical());
  EXPECT_TRUE(s.errors.empty());
}

TEST_F(Session, DeletedAndFilterHideRecordsFromNavigation) {
  makePeople({{"A", 10}, {"B", 20}, {"C", 30}, {"D", 40}, {"E", 50}});
  s.call("DBGOTO", {V(2)});
  s.call("DBDELETE");
  s.rt.sets().set(SET_DELETED, V(true));
  EXPECT_EQ(walk(), (Names{"A", "C", "D", "E"}));
  EXPECT_EQ(walkBack(), (Names{"E", "D", "C", "A"}));
  V filter = block([&] { return V(s.field("AGE").num() != 40); }, "AGE <> 40");
  s.call("DBSETFILTER", {filter, V("AGE <> 40")});
  EXPECT_EQ(s.call("DBFILTER").str(), "AGE <> 40");
  EXPECT_EQ(walk(), (Names{"A", "C", "E"}));
  s.call("DBCREATEINDEX", {V(path("AGE")), V("AGE"), V(), V(false)});
  s.call("DBGOBOTTOM");
  EXPECT_EQ(trim(s.text("NAME")), "E");
  EXPECT_FALSE(s.call("DBSEEK", {V(40)}).logical()) << "a hidden record is not found";
  EXPECT_TRUE(s.call("DBSEEK", {V(30)}).logical());
  s.call("DBCLEARFILTER");
  EXPECT_EQ(walk(), (Names{"A", "C", "D", "E"}));
  EXPECT_EQ(walkBack(), (Names{"E", "D", "C", "A"}));
  s.rt.sets().set(SET_DELETED, V(false));
  EXPECT_EQ(walk(), (Names{"A", "B", "C", "D", "E"}));
  s.call("DBSETORDER", {V(0)});
  s.call("__DBZAP");
  EXPECT_EQ(s.num("LASTREC"), 0);
  EXPECT_TRUE(s.flag("EOF"));
  EXPECT_EQ(std::filesystem::file_size(path("PEOPLE.dbt")), 512u) << "ZAP empties the memo file too";
  s.call("DBAPPEND");
  s.put("NAME", V("F"));
  s.put("NOTE", V("after zap"));
  EXPECT_EQ(walk(), (Names{"F"}));
  EXPECT_EQ(s.field("NOTE").str(), "");
  s.call("DBGOTOP");
  EXPECT_EQ(s.field("NOTE").str(), "after zap");
}

// Keys of one numeric, date or logical field come from the stored bytes;
// a number stored in another form than STR() still keys by its value.
TEST_F(Session, SingleFieldKeysOfEveryTypeOrderByValue) {
  s.call("DBCREATE", {V(path("T")), structure({{"NAME", "C", 4, 0}, {"AMT", "N", 8, 2}, {"DUE", "D", 8, 0},
                                              {"PAID", "L", 1, 0}})});
  ASSERT_TRUE(s.call("DBUSEAREA", {V(false), V(), V(path("T")), V(), V(false), V(false)}).logical());
  struct Row {
    const char* name;
    double amt;
    const char* due;
    bool paid;
  } rows[] = {{"A", 12.5, "19900517", true}, {"B", -3.25, "20261225", false}, {"C", 0, "", true},
              {"D", -100, "19000101", false}, {"E", 7, "19900516", true}};
  for (const Row& r : rows) {
    s.call("DBAPPEND");
    s.put("NAME", V(r.name));
    s.put("AMT", V(r.amt));
    s.put("DUE", V(rdd::parseDtos(r.due)));
    s.put("PAID", V(r.paid));
  }
  s.call("DBCOMMIT");
  s.call("DBCLOSEAREA");
  // Record F's amount written by another program, left-aligned.
  s.call("DBUSEAREA", {V(false), V(), V(path("T")), V(), V(false), V(false)});
  s.call("DBAPPEND");
  s.put("NAME", V("F"));
  s.call("DBCOMMIT");
  s.call("DBCLOSEAREA");
  {
    std::string b = rddtest::readFile(path("T.dbf"));
    size_t at = b.size() - 1 - 22 + 5;  // the last record's AMT: 22-byte records, then the end mark
    b.replace(at, 8, "2.5     ");
    rddtest::writeFile(path("T.dbf"), b);
  }
  s.call("DBUSEAREA", {V(false), V(), V(path("T")), V(), V(false), V(false)});
  struct Case {
    const char* key;
    Names order;
  } cases[] = {{"AMT", {"D", "B", "C", "F", "E", "A"}},
               {"DUE", {"C", "F", "D", "E", "A", "B"}},  // empty dates first
               {"PAID", {"B", "D", "F", "A", "C", "E"}}};
  for (const Case& c : cases) {
    s.call("DBCREATEINDEX", {V(path(c.key)), V(c.key), V(), V(false)});
    EXPECT_EQ(walk(), c.order) << c.key;
  }
  s.call("DBCREATEINDEX", {V(path("AMT")), V("AMT"), V(), V(false)});
  for (double v : {12.5, -3.25, 0.0, -100.0, 2.5, 7.0}) EXPECT_TRUE(s.call("DBSEEK", {V(v)}).logical()) << v;
}

TEST_F(Session, UniqueIndexKeepsTheFirstOfEachKey) {
  makePeople({{"X", 1}, {"Y", 2}, {"X", 3}, {"Z", 4}, {"Y", 5}});
  s.call("DBCREATEINDEX", {V(path("U")), V("NAME"), V(), V(true)});
  std::vector<long> recs;
  for (s.call("DBGOTOP"); !s.flag("EOF"); s.call("DBSKIP")) recs.push_back(s.num("RECNO"));
  EXPECT_EQ(recs, (std::vector<long>{1, 2, 4}));
}

TEST_F(Session, ScopesOfDbevalAndLocate) {
  makePeople({{"A", 10}, {"B", 20}, {"C", 30}, {"D", 40}, {"E", 50}});
  double sum = 0;
  V add = block([&] {
    sum += s.field("AGE").num();
    return V();
  });
  auto run = [&](std::vector<V> rest) {
    sum = 0;
    std::vector<V> args{add};
    args.insert(args.end(), rest.begin(), rest.end());
    s.call("DBEVAL", args);
    return sum;
  };
  V over20 = block([&] { return V(s.field("AGE").num() > 20); });
  V under40 = block([&] { return V(s.field("AGE").num() < 40); });
  s.call("DBGOTO", {V(2)});
  EXPECT_EQ(run({}), 150) << "no scope: all records from the top";
  s.call("DBGOTO", {V(2)});
  EXPECT_EQ(run({over20}), 120);
  s.call("DBGOTO", {V(2)});
  EXPECT_EQ(run({V(), under40}), 50) << "WHILE starts at the current record";
  s.call("DBGOTO", {V(2)});
  EXPECT_EQ(run({V(), V(), V(2)}), 50) << "NEXT 2";
  EXPECT_EQ(s.num("RECNO"), 4);
  EXPECT_EQ(run({V(), V(), V(), V(4)}), 40) << "RECORD 4";
  EXPECT_EQ(run({V(), under40, V(), V(4)}), 0) << "RECORD 4 WHILE a condition it fails";
  s.call("DBGOTO", {V(4)});
  EXPECT_EQ(run({V(), V(), V(), V(), V(true)}), 90) << "REST";

  s.call("__DBLOCATE", {over20});
  EXPECT_TRUE(s.flag("FOUND"));
  EXPECT_EQ(s.num("RECNO"), 3);
  s.call("__DBCONTINUE");
  EXPECT_EQ(s.num("RECNO"), 4);
  s.call("__DBCONTINUE");
  s.call("__DBCONTINUE");
  EXPECT_FALSE(s.flag("FOUND"));
  EXPECT_TRUE(s.flag("EOF"));
  s.call("DBGOTO", {V(1)});
  V under20 = block([&] { return V(s.field("AGE").num() < 20); });
  s.call("__DBLOCATE", {over20, under20});
  EXPECT_FALSE(s.flag("FOUND")) << "WHILE ends the search before a match";
  EXPECT_EQ(s.num("RECNO"), 2) << "the pointer stays where WHILE failed";
  s.call("DBGOTO", {V(1)});
  s.call("__DBLOCATE", {over20, under40});
  EXPECT_EQ(s.num("RECNO"), 3);
}

TEST_F(Session, RelationsFollowEveryMove) {
  s.call("DBCREATE", {V(path("ORDERS")), structure({{"CUST", "C", 4, 0}, {"QTY", "N", 4, 0}})});
  s.call("DBCREATE", {V(path("CUSTS")), structure({{"ID", "C", 4, 0}, {"CITY", "C", 8, 0}})});
  s.call("DBUSEAREA", {V(true), V(), V(path("CUSTS")), V("C"), V(false), V(false)});
  for (auto [id, city] : {std::pair{"K1", "Paris"}, {"K2", "Rome"}}) {
    s.call("DBAPPEND");
    s.put("ID", V(id));
    s.put("CITY", V(city));
  }
  s.call("DBCREATEINDEX", {V(path("CID")), V("ID"), V(), V(false)});
  s.call("DBUSEAREA", {V(true), V(), V(path("ORDERS")), V("O"), V(false), V(false)});
  for (auto [c, q] : {std::pair{"K2", 1}, {"K9", 2}, {"K1", 3}}) {
    s.call("DBAPPEND");
    s.put("CUST", V(c));
    s.put("QTY", V(q));
  }
  int custArea = int(s.call("SELECT", {V("C")}).num());
  V key = block([&] { return s.field("CUST"); }, "CUST");
  s.call("DBSETRELATION", {V("C"), key, V("CUST")});
  EXPECT_EQ(s.call("DBRELATION", {V(1)}).str(), "CUST");
  EXPECT_EQ(s.call("DBRSELECT", {V(1)}).num(), custArea);
  std::vector<std::string> cities;
  for (s.call("DBGOTOP"); !s.flag("EOF"); s.call("DBSKIP")) {
    s.rt.fields()->selectArea(custArea);
    cities.push_back(s.flag("EOF") ? "<eof>" : trim(s.text("CITY")));
    s.rt.fields()->selectArea(int(s.call("SELECT", {V("O")}).num()));
  }
  EXPECT_EQ(cities, (Names{"Rome", "<eof>", "Paris"}));
  EXPECT_EQ(s.call("ALIAS", {V(custArea)}).str(), "C");
}

TEST_F(Session, ErrorsComeAsTheDriversErrorObjects) {
  s.call("DBGOTOP");
  ASSERT_EQ(s.lastGenCode(), EG_NOTABLE);
  EXPECT_EQ(s.errors.back()->subSystem, "DBCMD");
  EXPECT_EQ(s.num("RECNO"), 0);
  EXPECT_FALSE(s.flag("EOF"));
  EXPECT_EQ(s.call("ALIAS").str(), "");

  s.call("DBUSEAREA", {V(false), V(), V(path("NOSUCH")), V(), V(false), V(false)});
  EXPECT_EQ(s.lastGenCode(), EG_OPEN);
  EXPECT_EQ(s.errors.back()->subSystem, "DBFNTX");
  EXPECT_EQ(s.errors.back()->subCode, 1001);
  EXPECT_FALSE(s.flag("USED"));

  makePeople({{"A", 1}});
  size_t before = s.errors.size();
  s.put("AGE", V("not a number"));
  ASSERT_EQ(s.errors.size(), before + 1);
  EXPECT_EQ(s.lastGenCode(), EG_DATATYPE);
  s.put("AGE", V(12345));
  EXPECT_EQ(s.lastGenCode(), EG_DATAWIDTH);
  EXPECT_EQ(s.field("AGE").num(), 1) << "a refused value leaves the field as it was";

  s.call("DBUSEAREA", {V(true), V(), V(path("PEOPLE")), V(), V(true), V(false)});
  EXPECT_EQ(s.lastGenCode(), EG_DUPALIAS);

  // A table opened read-only refuses changes.
  s.call("DBCLOSEALL");
  s.call("DBUSEAREA", {V(false), V(), V(path("PEOPLE")), V(), V(false), V(true)});
  s.call("DBAPPEND");
  EXPECT_EQ(s.lastGenCode(), EG_READONLY);
  EXPECT_EQ(s.num("LASTREC"), 1);
}

TEST_F(Session, OrderLimitsAndMisuse) {
  makePeople({{"A", 1}, {"B", 2}});
  s.call("DBSEEK", {V("A")});
  EXPECT_EQ(s.lastGenCode(), EG_NOORDER);
  s.call("DBSETINDEX", {V(path("MISSING"))});
  EXPECT_EQ(s.lastGenCode(), EG_OPEN);
  EXPECT_EQ(s.errors.back()->subCode, 1003);
  s.call("DBCREATEINDEX", {V(path("I1")), V("NAME"), V(), V(false)});
  for (int i = 2; i <= 15; ++i) s.call("DBSETINDEX", {V(path("I1"))});
  EXPECT_EQ(s.errors.size(), 2u);
  s.call("DBSETINDEX", {V(path("I1"))});
  EXPECT_EQ(s.lastGenCode(), EG_LIMIT) << "fifteen indexes at most";
  // Every open index follows a change.
  s.call("DBGOTO", {V(1)});
  s.put("NAME", V("Z"));
  for (int n : {1, 8, 15}) {
    s.call("DBSETORDER", {V(n)});
    s.call("DBGOTOP");
    EXPECT_EQ(trim(s.text("NAME")), "B") << "order " << n;
  }
  s.call("DBCLEARINDEX");
  EXPECT_EQ(s.num("INDEXORD"), 0);
  EXPECT_EQ(s.call("INDEXKEY", {V(0)}).str(), "");
}

TEST_F(Session, SetExclusiveDecidesThePlainOpen) {
  makePeople({{"A", 1}});
  s.call("DBCLOSEALL");
  s.rt.sets().set(SET_EXCLUSIVE, V(false));
  ASSERT_TRUE(s.call("DBUSEAREA", {V(false), V(), V(path("PEOPLE")), V(), V(), V()}).logical());
  s.put("NAME", V("X"));
  EXPECT_EQ(s.lastGenCode(), EG_UNLOCKED) << "opened shared: changes need a lock";
  s.call("DBCLOSEALL");
  s.rt.sets().set(SET_EXCLUSIVE, V(true));
  ASSERT_TRUE(s.call("DBUSEAREA", {V(false), V(), V(path("PEOPLE")), V(), V(), V()}).logical());
  size_t before = s.errors.size();
  s.put("NAME", V("X"));
  EXPECT_EQ(s.errors.size(), before);
  EXPECT_EQ(trim(s.text("NAME")), "X");
}

TEST_F(Session, DamagedMemoPointerIsACorruptionError) {
  makePeople({{"A", 1}});
  s.put("NOTE", V("text"));
  s.call("DBCLOSEALL");
  std::string dbf = rddtest::readFile(path("PEOPLE.dbf"));
  int hdr = uint8_t(dbf[8]) | uint8_t(dbf[9]) << 8;
  std::string bad = dbf;
  bad.replace(size_t(hdr + 1 + 10 + 3), 10, "      9999");
  rddtest::writeFile(path("PEOPLE.dbf"), bad);
  s.call("DBUSEAREA", {V(false), V(), V(path("PEOPLE")), V(), V(false), V(true)});
  V m = s.field("NOTE");
  EXPECT_EQ(s.lastGenCode(), EG_CORRUPTION);
  EXPECT_TRUE(m.isNil() || m.str().empty());
  bad.replace(size_t(hdr + 1 + 10 + 3), 10, "   12x4   ");
  s.call("DBCLOSEALL");
  rddtest::writeFile(path("PEOPLE.dbf"), bad);
  s.call("DBUSEAREA", {V(false), V(), V(path("PEOPLE")), V(), V(false), V(true)});
  size_t before = s.errors.size();
  s.field("NOTE");
  EXPECT_EQ(s.errors.size(), before + 1);
  EXPECT_EQ(s.lastGenCode(), EG_CORRUPTION);
  s.call("DBCLOSEALL");
  EXPECT_EQ(rddtest::readFile(path("PEOPLE.dbf")), bad) << "read-only use wrote nothing";
}

TEST_F(Session, MemoFieldsThroughTheWorkArea) {
  makePeople({{"A", 1}, {"B", 2}});
  s.call("DBGOTO", {V(1)});
  std::string longText(2000, 'm');
  s.put("NOTE", V(longText));
  s.call("DBGOTO", {V(2)});
  s.put("NOTE", V("second"));
  s.call("DBGOTO", {V(1)});
  V m = s.field("NOTE");
  EXPECT_TRUE(m.isMemo());
  EXPECT_EQ(m.str(), longText);
  s.put("NOTE", V("now short"));
  s.call("DBCLOSEALL");
  s.call("DBUSEAREA", {V(false), V(), V(path("PEOPLE")), V(), V(false), V(true)});
  EXPECT_EQ(s.field("NOTE").str(), "now short");
  s.call("DBSKIP");
  EXPECT_EQ(s.field("NOTE").str(), "second");
}

TEST_F(Session, StructureAndAreaFunctions) {
  makePeople({{"A", 1}});
  V st = s.call("DBSTRUCT");
  ASSERT_TRUE(st.isArray());
  ASSERT_EQ(st.arr()->items.size(), 3u);
  EXPECT_EQ(st.arr()->items[1].arr()->items[0].str(), "AGE");
  EXPECT_EQ(st.arr()->items[2].arr()->items[1].str(), "M");
  EXPECT_EQ(s.num("FCOUNT"), 3);
  EXPECT_EQ(s.call("FIELDNAME", {V(2)}).str(), "AGE");
  EXPECT_EQ(s.num("RECSIZE"), 1 + 10 + 3 + 10);
  EXPECT_EQ(s.num("HEADER"), 32 + 3 * 32 + 1);
  EXPECT_EQ(s.call("DBF").str(), "PEOPLE");
  EXPECT_EQ(s.call("SELECT", {V("PEOPLE")}).num(), 1);
  EXPECT_EQ(s.call("SELECT", {V("NOSUCH")}).num(), 0);
  s.call("DBSELECTAREA", {V(0)});
  EXPECT_EQ(s.call("SELECT").num(), 2) << "area 0 means the first free one";
  s.call("DBSELECTAREA", {V("PEOPLE")});
  EXPECT_EQ(s.call("SELECT").num(), 1);
  EXPECT_EQ(s.call("LUPDATE").date().jd, s.areas().today().jd);
  EXPECT_EQ(s.call("INDEXEXT").str(), ".NTX");
}

}  // namespace
