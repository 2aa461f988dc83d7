// MODIFY STRUCTURE: records, deletion marks and memos carried over, conversions on a type change, refusals, abort, and kill -9 at any point.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos/drives.h"
#include "dos/file.h"
#include "dos/tempdir.h"
#include "host/core/settings.h"
#include "lifecycle/xbase.h"
#include "kill_fixture.h"
#include "ui_fixture_test.h"
#include "workbench/modstru_rebuild.h"
#include "workbench/structure_table.h"

namespace {

using host::Value;

class ModStru : public ::testing::Test {
 protected:
  ModStru() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK");
    dos::setDriveTable("C=" + tmp.path());
  }
  ~ModStru() override { dos::resetDriveTable(); }
  harness::Options in() { return {.start = 0, .args = {}, .dir = tmp / "WORK"}; }
  // PEOPLE: NAME C10, AGE N3, CODE C5, NOTES M; three records, the second deleted, each with a memo.
  static void people(harness::Session& s) {
    uitest::makeTable(s.rt(), "PEOPLE", {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}, {"CODE", "C", 5, 0}, {"NOTES", "M", 10, 0}},
                      {{Value("Ann"), Value(33), Value("12"), Value("first memo")},
                       {Value("Bob"), Value(41), Value("abc"), Value("second memo")},
                       {Value("Cy"), Value(7), Value("99999"), Value("third memo")}});
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("PEOPLE"), Value(), Value(false)});
    s.rt().call("DBGOTO", {Value(2)});
    s.rt().call("DBDELETE");
    s.rt().call("DBGOTOP");
  }
  static std::string layout(harness::Session& s) {
    std::string out;
    for (const auto& f : vexor::wb::fieldsOf(s.rt()))
      out += f.name + " " + f.type + std::to_string(f.len) + "." + std::to_string(f.dec) + ";";
    return out;
  }
  // Field values of every record, "|" between fields, "*" before a deleted record.
  static std::string records(harness::Session& s) {
    std::string out;
    for (s.rt().call("DBGOTOP"); !s.rt().call("EOF").logical(); s.rt().call("DBSKIP", {Value(1)})) {
      if (s.rt().call("DELETED").logical()) out += "*";
      int n = int(s.rt().call("FCOUNT").num());
      for (int i = 1; i <= n; ++i) {
        Value v = s.rt().call("FIELDGET", {Value(i)});
        std::string t = v.isChar() ? vexor::rtrim(v.str()) : v.isNum() ? vexor::alltrim(s.rt().call("STR", {v}).str()) : "?";
        out += t + (i < n ? "|" : ";");
      }
    }
    return out;
  }
  dostest::TempDir tmp;
};

// Keys: the editor on NAME; Enter keeps the name and type; the new length; then CITY is added.
constexpr const char* kWidenAndAdd =
    "{Wait}E{Wait}{Enter}{Enter}{Wait}20{Enter}{Wait}{End}A{Wait}CITY{Enter}C8{Enter}{Wait}{Esc}{Wait}X{Wait}{Enter}"
    "{Wait}{Enter}";

TEST_F(ModStru, WideningAndAddingCarriesEveryRecordMarkAndMemo) {
  harness::Session s(kWidenAndAdd, in());
  people(s);
  s.rt().sets().set(host::SET_DELETED, Value(true));  // hidden records are carried all the same
  Value r = uitest::call(s, "KV_MODSTRU");
  ASSERT_TRUE(r.isLogical()) << s.screen();
  EXPECT_FALSE(r.logical());
  s.rt().sets().set(host::SET_DELETED, Value(false));
  EXPECT_EQ(layout(s), "NAME C20.0;AGE N3.0;CODE C5.0;NOTES M10.0;CITY C8.0;");
  EXPECT_EQ(records(s), "Ann|33|12|first memo|;*Bob|41|abc|second memo|;Cy|7|99999|third memo|;");
  EXPECT_EQ(s.rt().call("ALIAS").str(), "PEOPLE");
  EXPECT_TRUE(s.rt().call("FILE", {Value("BAK_DATA.DBF")}).logical());  // kept: the user said no
  EXPECT_TRUE(s.rt().call("FILE", {Value("BAK_DATA.DBT")}).logical());
  EXPECT_FALSE(s.rt().call("FILE", {Value("NEW_STRU.DBF")}).logical());
  EXPECT_FALSE(s.rt().call("FILE", {Value("_KVNEWST.DBF")}).logical());
}

TEST_F(ModStru, ATypeChangeConvertsRecordByRecord) {
  // AGE N3 becomes C3; CODE C5 becomes N3 (a number that does not fit is left 0); NOTES is deleted.
  harness::Session s(
      "{Wait}{Down}E{Wait}{Enter}C{Wait}3{Enter}{Wait}{Down}E{Wait}{Enter}N{Wait}3{Enter}0{Enter}{Wait}"
      "{Down}D{Wait}X{Wait}{Enter}{Wait}{Enter}",
      in());
  people(s);
  Value r = uitest::call(s, "KV_MODSTRU");
  ASSERT_TRUE(r.isLogical()) << s.screen();
  EXPECT_FALSE(r.logical());
  EXPECT_EQ(layout(s), "NAME C10.0;AGE C3.0;CODE N3.0;");
  EXPECT_EQ(records(s), "Ann| 33|12;*Bob| 41|0;Cy|  7|0;");  // numbers as STR() writes them
}

TEST_F(ModStru, AbortLeavesTheTableAsItWasAndYesErasesTheBackup) {
  harness::Session s("{Wait}{Esc}{Wait}Y{Enter}{Wait}Y{Enter}", in());
  people(s);
  Value r = uitest::call(s, "KV_MODSTRU");
  ASSERT_TRUE(r.isLogical()) << s.screen();
  EXPECT_TRUE(r.logical());
  EXPECT_EQ(layout(s), "NAME C10.0;AGE N3.0;CODE C5.0;NOTES M10.0;");
  EXPECT_EQ(records(s), "Ann|33|12|first memo;*Bob|41|abc|second memo;Cy|7|99999|third memo;");
  EXPECT_FALSE(s.rt().call("FILE", {Value("BAK_DATA.DBF")}).logical());
  EXPECT_FALSE(s.rt().call("FILE", {Value("BAK_DATA.DBT")}).logical());
}

TEST_F(ModStru, RefusesWithoutATableOrExclusiveUse) {
  {
    harness::Session s("", in());
    uitest::call(s, "KV_MODSTRU");
    EXPECT_NE(s.row(11).find("No data file selected.  Press any key..."), std::string::npos) << s.screen();
  }
  harness::Session s("", in());
  people(s);
  s.rt().sets().set(host::SET_EXCLUSIVE, Value(false));
  uitest::call(s, "KV_MODSTRU");
  EXPECT_NE(s.row(11).find("Exclusive USE required to modify a database structure."), std::string::npos);
  EXPECT_FALSE(s.rt().call("FILE", {Value("BAK_DATA.DBF")}).logical());
}

// The new memo file is in place when the table file cannot follow (another open holds it): the
// work table stays for the journal, and the next open pairs each record with its own memo.
TEST_F(ModStru, ASwapStoppedAfterTheMemoFileFinishesAtTheNextOpen) {
  harness::Session s(kWidenAndAdd, in());
  people(s);
  s.rt().call("FIELDPUT", {Value(4), Value(std::string(600, 'A'))});  // Ann's memo moves to the end of the old file
  std::string table = vexor::wb::tableFiles(s.rt()).dbf;
  // The table file is held from the last commit of the rebuild to the next open.
  dos::File holder;
  auto& routines = s.rt().routines();
  host::RoutineFn commit = routines.find("DBCOMMIT")->fn, use = routines.find("DBUSEAREA")->fn;
  routines.add("DBCOMMIT", [&, commit](host::Runtime& rt, host::Args& a) {
    Value v = commit(rt, a);
    holder = dos::File::open(table, {dos::Access::Read, dos::Share::DenyNone});
    return v;
  });
  routines.add("DBUSEAREA", [&, use](host::Runtime& rt, host::Args& a) {
    holder.close();
    return use(rt, a);
  });
  uitest::call(s, "KV_MODSTRU");
  EXPECT_EQ(layout(s), "NAME C20.0;AGE N3.0;CODE C5.0;NOTES M10.0;CITY C8.0;") << s.screen();
  EXPECT_EQ(records(s), "Ann|33|12|" + std::string(600, 'A') + "|;*Bob|41|abc|second memo|;Cy|7|99999|third memo|;");
  EXPECT_FALSE(s.rt().call("FILE", {Value("_KVNEWST.DBF")}).logical());
}

// A separate process runs MODIFY STRUCTURE on a table of some size and is killed at points
// spread over the run; each time the table opens with every record, in the old or the new shape.
TEST_F(ModStru, AKillAtAnyPointLeavesACompleteTable) {
  constexpr int kRecords = 40000;
  // The table is made once and copied back before each run.
  {
    harness::Session s("", in());
    uitest::makeTable(s.rt(), "ORIG", {{"NAME", "C", 10, 0}, {"NOTE", "M", 10, 0}}, {});
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("ORIG"), Value(), Value(false)});
    for (int i = 1; i <= kRecords; ++i) {
      s.rt().call("DBAPPEND");
      s.rt().call("FIELDPUT", {Value(1), Value("N" + std::to_string(i))});
      if (i % 100 == 0) s.rt().call("FIELDPUT", {Value(2), Value("memo " + std::to_string(i))});
    }
  }
  auto build = [&] {
    for (const char* f : {"BAK_DATA.DBF", "BAK_DATA.DBT", "NEW_STRU.dbf", "_KVNEWST.dbf", "_KVNEWST.dbt"})
      std::remove((tmp / ("WORK/" + std::string(f))).c_str());
    for (const char* ext : {".dbf", ".dbt"})
      std::filesystem::copy_file(tmp / ("WORK/ORIG" + std::string(ext)), tmp / ("WORK/BIG" + std::string(ext)),
                                 std::filesystem::copy_options::overwrite_existing);
  };
  const std::string keys = "USE BIG EXCLUSIVE{Enter}{Wait}KV_MODSTRU(){Enter}{Wait}E{Wait}{Enter}{Enter}{Wait}30{Enter}"
                           "{Wait}X{Wait}{Enter}{Wait}{Enter}{Wait}QUIT{Enter}";
  const std::string work = tmp / "WORK";
  auto at = [&](const char* f) { return killtest::size(work + "/" + f); };
  build();
  double whole = killtest::run(work, keys, nullptr);
  {
    harness::Session s("", in());
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("BIG")});
    ASSERT_EQ(s.rt().call("DBSTRUCT").arr()->items[0].arr()->items[2].num(), 30) << "the full run did not finish";
  }
  // Points in the run: while the backup is written, as the new table starts, when it holds a
  // first run of records, when its memo file appears, and spread over the time of a whole run.
  std::vector<std::function<bool(double)>> points = killtest::points(work + "/_KVNEWST.dbf", whole);
  points.push_back([&](double) { return at("BAK_DATA.DBF") >= 0; });
  points.push_back([&](double) { return at("_KVNEWST.dbt") > 0; });
  for (size_t point = 0; point < points.size(); ++point) {
    build();
    killtest::run(work, keys, points[point]);
    harness::Session s("", in());
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("BIG")});
    ASSERT_TRUE(s.rt().call("USED").logical()) << "point " << point;
    EXPECT_EQ(s.rt().call("LASTREC").num(), kRecords) << "point " << point;
    int width = int(s.rt().call("DBSTRUCT").arr()->items[0].arr()->items[2].num());
    EXPECT_TRUE(width == 10 || width == 30) << width;
    for (int r : {100, kRecords / 2, kRecords}) {
      s.rt().call("DBGOTO", {Value(r)});
      EXPECT_EQ(s.rt().call("FIELDGET", {Value(2)}).str(), "memo " + std::to_string(r)) << "point " << point;
      EXPECT_EQ(vexor::rtrim(s.rt().call("FIELDGET", {Value(1)}).str()), "N" + std::to_string(r));
    }
  }
}

}  // namespace
