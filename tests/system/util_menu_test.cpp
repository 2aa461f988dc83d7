// The utilities menu and its table tools: items by letter, the open-table and protection checks, record loops under a
// condition, structure copy, replace, sort, join, count, sum and average, copy and append, the file items, INSERT, the
// memo-safe PACK, KV_ADDREC's retries, SEARCH on the screen and to the printer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "display_fixture.h"
#include "dos/drives.h"
#include "dos/file.h"
#include "dos/swap_journal.h"
#include "dos/tempdir.h"
#include "host/core/settings.h"
#include "lifecycle/xbase.h"
#include "kill_fixture.h"
#include "ui_fixture_test.h"

namespace {

using host::Value;

class Util : public ::testing::Test {
 protected:
  Util() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK");
    dos::setDriveTable("C=" + tmp.path());
  }
  ~Util() override { dos::resetDriveTable(); }
  harness::Options in() { return {.start = 0, .args = {}, .dir = tmp / "WORK"}; }
  // PEOPLE: NAME, AGE, NOTE (memo); Bob 40, Ann 30, Cy 50, each with a memo; open exclusively.
  static void people(harness::Session& s) {
    uitest::makeTable(s.rt(), "PEOPLE", {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}, {"NOTE", "M", 10, 0}},
                      {{Value("Bob"), Value(40), Value("memo of bob")},
                       {Value("Ann"), Value(30), Value("memo of ann")},
                       {Value("Cy"), Value(50), Value("memo of cy")}});
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("PEOPLE"), Value(), Value(false)});
  }
  // Field 1 of each record, "*" before the deleted ones.
  static std::string names(harness::Session& s) {
    std::string out;
    for (s.rt().call("DBGOTOP"); !s.rt().call("EOF").logical(); s.rt().call("DBSKIP", {Value(1)}))
      out += (s.rt().call("DELETED").logical() ? "*" : "") + vexor::rtrim(s.rt().call("FIELDGET", {Value(1)}).str()) + ";";
    return out;
  }
  dostest::TempDir tmp;
};

TEST_F(Util, ItemsNeedATableAndUnknownLettersRunNothing) {
  {
    harness::Session s("", in());
    uitest::call(s, "KV_UTIL", {Value("J")});
    EXPECT_NE(s.row(11).find("File must be open first.  PRESS ANY KEY..."), std::string::npos) << s.screen();
  }
  harness::Session s("Q", in());
  people(s);
  EXPECT_EQ(uitest::call(s, "_KVUTIL").str(), "X");
  EXPECT_EQ(names(s), "Bob;Ann;Cy;");
}

// Copying a structure or a file onto the table that is open would fail to create it: the item says so and stops.
TEST_F(Util, CopiesOntoTheOpenTableAreRefusedWithANotice) {
  struct Case {
    const char* item;
    const char* keys;
  } cases[] = {{"D", "people{Enter}"}, {"U", "people.dbt{Enter}PEOPLE.DBF{Enter}"}};
  for (const auto& c : cases) {
    harness::Session s(c.keys, in());
    people(s);
    uitest::call(s, "KV_UTIL", {Value(c.item)});  // waits at the notice
    EXPECT_NE(s.row(22).find(" is in use.  PRESS ANY KEY"), std::string::npos) << c.item << "\n" << s.screen();
    EXPECT_EQ(s.errors(), "") << c.item;
    EXPECT_EQ(names(s), "Bob;Ann;Cy;") << c.item;
  }
}

TEST_F(Util, DeleteAndRecallByConditionWithTheOverrideKeyOnProtectedData) {
  harness::Session s("{Wait}AGE > 35{Ctrl-W}", in());
  people(s);
  uitest::call(s, "KV_UTIL", {Value("J")});
  EXPECT_EQ(names(s), "*Bob;Ann;*Cy;");
  {
    harness::Session r("{Wait}NAME = 'Cy'{Ctrl-W}", in());
    s.rt().call("DBCLOSEALL");
    r.rt().call("DBUSEAREA", {Value(false), Value(), Value("PEOPLE"), Value(), Value(false)});
    uitest::call(r, "KV_UTIL", {Value("K")});
    EXPECT_EQ(names(r), "*Bob;Ann;Cy;");
    r.rt().call("DBCLOSEALL");
  }
  struct Case {
    const char* keys;
    const char* after;
  } cases[] = {{"{Wait}x", "Bob;Ann;Cy;"}, {"{Wait}~{Wait}.T.{Ctrl-W}", "*Bob;*Ann;*Cy;"}};
  for (const auto& c : cases) {
    harness::Session p(c.keys, in());
    people(p);
    p.rt().call("DBEVAL", {Value(p.rt().compileBlock("{|| DBRECALL()}"))});
    uitest::setPublic(p, "_prtct", Value(true));
    uitest::setPublic(p, "PRTCT_FLAG", Value(false));
    uitest::call(p, "KV_UTIL", {Value("J")});
    EXPECT_EQ(names(p), c.after) << c.keys;
    p.rt().call("DBCLOSEALL");
  }
}

TEST_F(Util, SortCopiesInKeyOrderAndLeavesNoIndexOpen) {
  // L; the target; the key builder: A, NAME, X, ascending; an empty condition.
  harness::Session s("{Wait}SORTED{Enter}{Wait}{Enter}{Enter}{Wait}{Down}{Down}{Enter}{Enter}{Wait}{Ctrl-W}", in());
  people(s);
  uitest::call(s, "KV_UTIL", {Value("L")});
  EXPECT_EQ(s.rt().call("INDEXKEY", {Value(0)}).str(), "");
  EXPECT_FALSE(s.rt().call("FILE", {Value("JUNK.NTX")}).logical());
  s.rt().call("DBCLOSEALL");
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("SORTED")});
  EXPECT_EQ(names(s), "Ann;Bob;Cy;");
  s.rt().call("DBGOTOP");
  EXPECT_EQ(s.rt().call("FIELDGET", {Value(3)}).str(), "memo of ann");
}

TEST_F(Util, CountSumAndAverageUnderACondition) {
  struct Case {
    char item;
    const char* keys;
    int row;
    const char* text;
  } cases[] = {
      {'N', "{Wait}AGE > 35{Ctrl-W}{Wait}", 3, "Total record count is:   2"},
      {'O', "{Wait}{Down}{Enter}{Wait}{Ctrl-W}{Wait}", 3, "Sum total for AGE is: 120"},
      {'P', "{Wait}{Down}{Enter}{Wait}AGE < 45{Ctrl-W}{Wait}", 3, "Average for AGE is: 35"},
  };
  for (const auto& c : cases) {
    harness::Session s(c.keys, in());
    people(s);
    // Windows stay when the keys run out at "Press any key", so that the result can be read.
    vexor::defineProc(s.rt(), "KV_IMPL", [](host::Runtime&, host::Args&) { return Value(true); });
    uitest::call(s, "KV_UTIL", {Value(std::string(1, c.item))});
    EXPECT_NE(s.row(c.row).find(c.text), std::string::npos) << c.item << "\n" << s.screen();
    s.rt().call("DBCLOSEALL");
  }
}

TEST_F(Util, CopyThenAppendCarriesRecordsAndMemos) {
  {
    harness::Session s("{Wait}OLDER{Enter}{Wait}AGE > 35{Ctrl-W}", in());
    people(s);
    uitest::call(s, "KV_UTIL", {Value("F")});
  }
  harness::Session s("{Wait}OLDER{Enter}{Wait}{Ctrl-W}", in());
  people(s);
  uitest::call(s, "KV_UTIL", {Value("E")});
  EXPECT_EQ(names(s), "Bob;Ann;Cy;Bob;Cy;");
  s.rt().call("DBGOTO", {Value(5)});
  EXPECT_EQ(s.rt().call("FIELDGET", {Value(3)}).str(), "memo of cy");
}

TEST_F(Util, InsertPutsBlankRecordsBeforeTheCurrentOne) {
  harness::Session s("{Wait}", in());
  std::vector<std::vector<Value>> rows;
  for (int i = 1; i <= 10; ++i) rows.push_back({Value("R" + std::to_string(i))});
  uitest::makeTable(s.rt(), "TEN", {{"NAME", "C", 4, 0}}, rows);
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("TEN"), Value(), Value(false)});
  s.rt().call("DBGOTO", {Value(5)});
  EXPECT_TRUE(uitest::call(s, "KV_INSERT", {Value(3)}).isNil());  // waiting at "Insert complete."
  EXPECT_EQ(names(s), "R1;R2;R3;R4;;;;R5;R6;R7;R8;R9;R10;");
  EXPECT_FALSE(s.rt().call("FILE", {Value("TEMP.DBF")}).logical());

  harness::Session shared("", in());
  shared.rt().sets().set(host::SET_EXCLUSIVE, Value(false));
  uitest::makeTable(shared.rt(), "ONE", {{"A", "C", 1, 0}}, {{Value("x")}});
  shared.rt().call("DBUSEAREA", {Value(false), Value(), Value("ONE")});
  uitest::call(shared, "KV_INSERT", {Value(1)});
  EXPECT_NE(shared.row(11).find("Exclusive USE required to insert blank records."), std::string::npos);
}

TEST_F(Util, PackOfATableWithMemosKeepsTheTextsOfTheKeptRecords) {
  harness::Session s("", in());
  people(s);
  s.rt().call("DBCREATEINDEX", {Value("BYNAME"), Value("NAME")});
  s.rt().call("DBGOTOP");  // Ann
  s.rt().call("DBDELETE");
  namespace fs = std::filesystem;
  const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  for (const char* f : {"PEOPLE.dbf", "PEOPLE.dbt"}) fs::permissions(tmp / (std::string("WORK/") + f), privateMode);
  EXPECT_TRUE(uitest::call(s, "KV_PACK").logical());
  for (const char* f : {"PEOPLE.dbf", "PEOPLE.dbt"})  // the rewritten files keep the old ones' permissions
    EXPECT_EQ(fs::status(tmp / (std::string("WORK/") + f)).permissions() & fs::perms::all, privateMode) << f;
  EXPECT_EQ(s.rt().call("LASTREC").num(), 2);
  EXPECT_EQ(s.rt().call("INDEXKEY", {Value(0)}).str(), "NAME");  // the index rebuilt for the new table
  std::string memos;
  for (s.rt().call("DBGOTOP"); !s.rt().call("EOF").logical(); s.rt().call("DBSKIP", {Value(1)}))
    memos += s.rt().call("FIELDGET", {Value(3)}).str() + ";";
  EXPECT_EQ(memos, "memo of bob;memo of cy;");
  // The new memo file holds only the kept texts: header block and two memos.
  EXPECT_EQ(s.file("PEOPLE.dbt").size(), 3u * 512u);
}

TEST_F(Util, AddRecRetriesEveryHalfSecondWhileAnotherUserHoldsTheTable) {
  harness::Session s("", in());
  uitest::makeTable(s.rt(), "SHARED", {{"A", "C", 1, 0}}, {});
  s.rt().sets().set(host::SET_EXCLUSIVE, Value(false));
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("SHARED")});
  harness::Session other("", in());
  other.rt().sets().set(host::SET_EXCLUSIVE, Value(false));
  other.rt().call("DBUSEAREA", {Value(false), Value(), Value("SHARED")});
  ASSERT_TRUE(other.rt().call("FLOCK").logical());
  double t0 = s.now();
  EXPECT_FALSE(uitest::call(s, "KV_ADDREC", {Value(2), Value(false)}).logical());
  EXPECT_DOUBLE_EQ(s.now() - t0, 2.0);  // four more tries, 0.5 seconds apart
  other.rt().call("DBUNLOCK");
  EXPECT_TRUE(uitest::call(s, "KV_ADDREC", {Value(2), Value(false)}).logical());
  EXPECT_EQ(s.rt().call("LASTREC").num(), 1);
}

TEST_F(Util, SearchListsHitsOnTheScreenAndPrintsToAFile) {
  {
    harness::Session s("", in());
    people(s);
    s.rt().call("DBCLOSEALL");
    EXPECT_FALSE(uitest::call(s, "KV_SEARCH", {Value(""), Value("ann"), Value("")}).logical());
    uitest::call(s, "KV_SEARCH", {Value("*"), Value("ann "), Value("")});  // waits at the end of the list
    EXPECT_EQ(uitest::text(s, 6, 3, 6), "PEOPLE");
    EXPECT_EQ(uitest::text(s, 6, 13, 6), "     2");
    EXPECT_EQ(uitest::text(s, 6, 23, 4), "NAME");
    EXPECT_EQ(uitest::text(s, 7, 23, 4), "NOTE");
    EXPECT_EQ(uitest::text(s, 7, 36, 3), "ann");
  }
  harness::Session s("", in());
  EXPECT_TRUE(uitest::call(s, "KV_SEARCH", {Value("PEOPLE"), Value("memo of"), Value("HITS.TXT")}).logical());
  std::string out = s.file("HITS.TXT");
  EXPECT_NE(out.find("DATABASE Search                  Page   1"), std::string::npos) << out;
  EXPECT_NE(out.find("memo of cy"), std::string::npos);
  // A mask that names the table with its extension finds it too.
  uitest::call(s, "KV_SEARCH", {Value("people.DBF"), Value("memo of"), Value("HITS2.TXT")});
  EXPECT_NE(s.file("HITS2.TXT").find("memo of cy"), std::string::npos);
}

// A table opened read-only is refused by both rewrites with the driver's error, its files untouched.
TEST_F(Util, RewritesRefuseATableOpenedReadOnly) {
  harness::Session s("x", in());
  people(s);
  s.rt().call("DBGOTO", {Value(2)});
  s.rt().call("DBDELETE");
  s.rt().call("DBCLOSEALL");
  std::string dbf = s.file("PEOPLE.dbf"), dbt = s.file("PEOPLE.dbt");
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("PEOPLE"), Value(), Value(false), Value(true)});
  for (const char* tool : {"KV_PACK", "KV_INSERT"}) {
    try {
      s.rt().call(tool, {Value(2), Value()});  // 2 blank records for INSERT; PACK takes no count
      ADD_FAILURE() << tool << " went on";
    } catch (const host::UnhandledError& e) {
      ASSERT_TRUE(e.error) << tool;
      EXPECT_EQ(e.error->genCode, host::EG_READONLY) << tool;
    }
    EXPECT_EQ(s.file("PEOPLE.dbf"), dbf) << tool;
    EXPECT_EQ(s.file("PEOPLE.dbt"), dbt) << tool;
  }
  EXPECT_EQ(names(s), "Bob;*Ann;Cy;");
}

// Esc during the copy of a memo-safe PACK stops it: no record or memo of the table changes and
// the work files go; without Esc the same table packs.
TEST_F(Util, EscDuringTheMemoCopyLeavesTheTableAsItWas) {
  constexpr int kRecords = 9000;
  auto build = [](harness::Session& s) {
    uitest::makeTable(s.rt(), "MANY", {{"NAME", "C", 10, 0}, {"NOTE", "M", 10, 0}}, {});
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("MANY"), Value(), Value(false)});
    for (int i = 1; i <= kRecords; ++i) {
      s.rt().call("DBAPPEND");
      s.rt().call("FIELDPUT", {Value(1), Value(std::to_string(i))});
      s.rt().call("FIELDPUT", {Value(2), Value("memo " + std::to_string(i))});
      if (i % 10 == 0) s.rt().call("DBDELETE");
    }
  };
  for (bool esc : {true, false}) {
    harness::Session s(esc ? "{Esc}" : "", in());
    build(s);
    EXPECT_EQ(uitest::call(s, "KV_PACK").logical(), !esc);
    EXPECT_EQ(s.rt().call("LASTREC").num(), esc ? kRecords : kRecords - kRecords / 10) << esc;
    s.rt().call("DBGOTO", {Value(esc ? 8999 : 8100)});  // the last record but one, before or after the pack
    EXPECT_EQ(s.rt().call("FIELDGET", {Value(2)}).str(), "memo 8999") << esc;
    EXPECT_FALSE(s.rt().call("FILE", {Value("KV_WORK.DBT")}).logical());
    s.rt().call("DBCLOSEALL");
    for (const char* ext : {".dbf", ".dbt"}) std::filesystem::remove(tmp / (std::string("WORK/MANY") + ext));
  }
}

// The two rewrites, the memo-safe PACK and INSERT, killed at points over their run: the table
// opens each time, either as it was or rewritten, every record with its own memo text.
TEST_F(Util, AKilledRewriteLeavesTheOldTableOrTheNewOne) {
  constexpr int kRecords = 30000, kKept = kRecords - kRecords / 10;
  {
    harness::Session s("", in());
    uitest::makeTable(s.rt(), "ORIG", {{"NAME", "C", 10, 0}, {"NOTE", "M", 10, 0}}, {});
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("ORIG"), Value(), Value(false)});
    for (int i = 1; i <= kRecords; ++i) {
      s.rt().call("DBAPPEND");
      s.rt().call("FIELDPUT", {Value(1), Value(std::to_string(i))});
      if (i % 7 == 0) s.rt().call("FIELDPUT", {Value(2), Value("memo " + std::to_string(i))});
      if (i % 10 == 0) s.rt().call("DBDELETE");
    }
  }
  const std::string work = tmp / "WORK";
  struct Op {
    const char* keys;
    const char* workFile;
    int after;  // records once rewritten
  } ops[] = {
      {"USE BIG EXCLUSIVE{Enter}{Wait}? KV_PACK(){Enter}{Wait}QUIT{Enter}", "KV_WORK.DBF", kKept},
      {"USE BIG EXCLUSIVE{Enter}{Wait}GO 15000{Enter}{Wait}? KV_INSERT(5){Enter}{Wait}x{Wait}QUIT{Enter}", "TEMP.DBF",
       kKept + 5},
  };
  auto reset = [&] {
    for (const char* f : {"KV_WORK.DBF", "KV_WORK.DBT", "TEMP.DBF"}) std::remove((work + "/" + f).c_str());
    for (const char* ext : {".dbf", ".dbt"})
      std::filesystem::copy_file(work + "/ORIG" + ext, work + "/BIG" + ext,
                                 std::filesystem::copy_options::overwrite_existing);
  };
  for (const Op& op : ops) {
    reset();
    double whole = killtest::run(work, op.keys, nullptr);
    for (const auto& point : killtest::points(work + "/" + op.workFile, whole)) {
      reset();
      killtest::run(work, op.keys, point);
      harness::Session s("", in());
      s.rt().call("DBUSEAREA", {Value(false), Value(), Value("BIG")});
      ASSERT_TRUE(s.rt().call("USED").logical()) << op.keys;
      double n = s.rt().call("LASTREC").num();
      EXPECT_TRUE(n == kRecords || n == op.after) << op.keys << " " << n;
      int checked = 0;
      for (int r = 1; r <= int(n); r += 997) {
        s.rt().call("DBGOTO", {Value(r)});
        std::string name = vexor::rtrim(s.rt().call("FIELDGET", {Value(1)}).str());
        if (name.empty()) continue;  // an inserted blank record
        int i = std::stoi(name);
        EXPECT_EQ(s.rt().call("FIELDGET", {Value(2)}).str(), i % 7 == 0 ? "memo " + std::to_string(i) : "") << r;
        ++checked;
      }
      EXPECT_GT(checked, 20);
    }
  }
}

TEST_F(Util, CopyStructureMakesAnEmptyTableOfTheSameFields) {
  {
    harness::Session s("{Wait}SHAPE{Enter}", in());
    people(s);
    uitest::call(s, "KV_UTIL", {Value("D")});
    EXPECT_EQ(names(s), "Bob;Ann;Cy;");
    s.rt().call("DBCLOSEALL");
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("SHAPE")});
    EXPECT_EQ(s.rt().call("LASTREC").num(), 0);
    EXPECT_EQ(s.rt().eval("FIELDNAME(1) + FIELDNAME(2) + FIELDNAME(3)").str(), "NAMEAGENOTE");
    EXPECT_EQ(s.rt().eval("TYPE('NOTE')").str(), "M");
  }
  // An existing table is kept unless the overwrite question is answered yes.
  harness::Session s("{Wait}OTHER{Enter}{Wait}{Enter}", in());
  uitest::makeTable(s.rt(), "OTHER", {{"X", "C", 3, 0}}, {{Value("abc")}});
  people(s);
  uitest::call(s, "KV_UTIL", {Value("D")});
  s.rt().call("DBCLOSEALL");
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("OTHER")});
  EXPECT_EQ(names(s), "abc;");
}

TEST_F(Util, ReplaceWritesTheValueIntoTheChosenFieldOfTheMatchingRecords) {
  struct Case {
    const char* keys;
    const char* expr;  // evaluated over every record after the replace
    const char* after;
  } cases[] = {
      {"{Wait}{Enter}{Wait}Zed{Enter}{Wait}AGE > 35{Ctrl-W}", "TRIM(NAME)", "Zed;Ann;Zed;"},
      {"{Wait}{Down}{Enter}{Wait}123{Enter}{Wait}NAME = 'Ann'{Ctrl-W}", "STR(AGE, 3)", " 40;123; 50;"},
      {"{Wait}{Down}{Down}{Enter}{Wait}new text{Enter}{Wait}{Ctrl-W}", "NOTE", "new text;new text;new text;"},
      {"{Wait}{Enter}{Wait}Zed{Enter}{Wait}{Esc}", "TRIM(NAME)", "Bob;Ann;Cy;"},  // Esc at the condition
      {"{Wait}{Enter}{Wait}{Esc}", "TRIM(NAME)", "Bob;Ann;Cy;"},                   // Esc at the value
  };
  for (const auto& c : cases) {
    harness::Session s(c.keys, in());
    people(s);
    uitest::call(s, "KV_UTIL", {Value("H")});
    std::string got;
    for (s.rt().call("DBGOTOP"); !s.rt().call("EOF").logical(); s.rt().call("DBSKIP", {Value(1)}))
      got += s.rt().eval(c.expr).str() + ";";
    EXPECT_EQ(got, c.after) << c.keys;
    s.rt().call("DBCLOSEALL");
  }
}

TEST_F(Util, JoinWritesTheMatchingPairsAndRefusesToJoinATableWithItself) {
  auto jobs = [](harness::Session& s) {
    uitest::makeTable(s.rt(), "JOBS", {{"WHO", "C", 10, 0}, {"JOB", "C", 8, 0}},
                      {{Value("Ann"), Value("pilot")}, {Value("Cy"), Value("cook")}, {Value("Cy"), Value("baker")}});
  };
  {
    harness::Session s("{Wait}JOBS{Enter}{Wait}PAIRS{Enter}{Wait}NAME = JOBS->WHO{Ctrl-W}", in());
    jobs(s);
    people(s);
    uitest::call(s, "KV_UTIL", {Value("M")});
    EXPECT_EQ(s.rt().call("LASTREC").num(), 3);  // the current table is unchanged
    s.rt().call("DBCLOSEALL");
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("PAIRS")});
    std::string got;
    for (s.rt().call("DBGOTOP"); !s.rt().call("EOF").logical(); s.rt().call("DBSKIP", {Value(1)}))
      got += s.rt().eval("TRIM(NAME) + '/' + TRIM(JOB)").str() + ";";
    EXPECT_EQ(got, "Ann/pilot;Cy/cook;Cy/baker;");
  }
  // Joined to the file it joins with: the overwrite question is answered yes, and still nothing is written.
  harness::Session s("{Wait}jobs{Enter}{Wait}JOBS{Enter}{Wait}Y{Enter}{Wait}.T.{Ctrl-W}", in());
  jobs(s);
  people(s);
  uitest::call(s, "KV_UTIL", {Value("M")});
  s.rt().call("DBCLOSEALL");
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("JOBS")});
  EXPECT_EQ(s.rt().call("LASTREC").num(), 3);
  EXPECT_EQ(s.rt().eval("FCOUNT()").num(), 2);
}

TEST_F(Util, FileItemsCopyRenameAndEraseByName) {
  harness::Session s("{Wait}A.TXT{Enter}{Wait}B.TXT{Enter}{Wait}x", in());
  std::ofstream(tmp / "WORK" + "/A.TXT") << "hello";
  uitest::call(s, "KV_UTIL", {Value("U")});
  EXPECT_EQ(s.file("B.TXT"), "hello");
  struct Step {
    const char* item;
    const char* keys;
    const char* gone;
    const char* kept;
  } steps[] = {
      {"T", "{Wait}B.TXT{Enter}{Wait}C.TXT{Enter}", "B.TXT", "C.TXT"},
      {"T", "{Wait}C.TXT{Enter}{Wait}{Esc}", "", "C.TXT"},          // no new name: nothing renamed
      {"T", "{Wait}C.TXT{Enter}{Wait}A.TXT{Enter}", "", "C.TXT"},  // onto an existing file: refused
      {"S", "{Wait}C.TXT{Enter}", "C.TXT", "A.TXT"},
  };
  for (const auto& st : steps) {
    harness::Session t(st.keys, in());
    uitest::call(t, "KV_UTIL", {Value(st.item)});
    if (*st.gone) {
      EXPECT_FALSE(t.rt().call("FILE", {Value(st.gone)}).logical()) << st.keys;
    }
    EXPECT_EQ(t.file(st.kept), "hello") << st.keys;
  }
  harness::Session t("", in());
  EXPECT_EQ(t.file("A.TXT"), "hello");
}

TEST_F(Util, SearchPausesTheScreenEvery18LinesAndKeepsKeysTypedAhead) {
  auto table = [](harness::Session& s) {
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 20; ++i) rows.push_back({Value("hit " + std::to_string(i))});
    uitest::makeTable(s.rt(), "MANY", {{"NAME", "C", 10, 0}}, rows);
  };
  {
    harness::Session s("", in());
    table(s);
    uitest::call(s, "KV_SEARCH", {Value("MANY"), Value("HIT"), Value("")});  // the first pause
    EXPECT_EQ(uitest::text(s, 6, 36, 5), "hit 1");
    EXPECT_EQ(uitest::text(s, 23, 36, 6), "hit 18");
    EXPECT_NE(s.row(1).find("Press any key..."), std::string::npos) << s.screen();
  }
  // A key typed while the search runs is the answer to the pause, not lost to the Esc check.
  harness::Session s("x", in());
  table(s);
  uitest::call(s, "KV_SEARCH", {Value("MANY"), Value("HIT"), Value("")});  // the pause after the last screen
  EXPECT_EQ(uitest::text(s, 6, 36, 6), "hit 19") << s.screen();
  EXPECT_EQ(uitest::text(s, 7, 36, 6), "hit 20");
  EXPECT_EQ(uitest::text(s, 8, 36, 6), "      ");
}

TEST_F(Util, SearchToThePrinterNumbersItsPagesOf55Lines) {
  harness::Session s("", in());
  std::string printed;
  host::term::terminal(s.rt()).console().setPrintSink(std::make_unique<displaytest::FakePrinter>(0, &printed));
  std::vector<std::vector<Value>> rows;
  for (int i = 1; i <= 100; ++i) rows.push_back({Value("hit " + std::to_string(i))});
  uitest::makeTable(s.rt(), "MANY", {{"NAME", "C", 10, 0}}, rows);
  EXPECT_TRUE(uitest::call(s, "KV_SEARCH", {Value("MANY"), Value("hit"), Value("PRN")}).logical());
  std::vector<std::string> pages;
  for (size_t pos = 0, ff; (ff = printed.find('\f', pos)) != std::string::npos; pos = ff + 1)
    pages.push_back(printed.substr(pos, ff - pos));
  ASSERT_EQ(pages.size(), 3u) << printed;  // 48 hits a page, the last page ejected too
  int next = 1;
  for (size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::string> ls = displaytest::lines(pages[p]);
    // Printer rows 0 to 55: the heading from row 1, hits on rows 8 to 55, 48 of them.
    EXPECT_EQ(ls.size(), p < 2 ? 56u : 12u) << p;
    ASSERT_GT(ls.size(), 8u);
    EXPECT_NE(ls[1].find("DATABASE Search                  Page   " + std::to_string(p + 1)), std::string::npos)
        << ls[1];
    EXPECT_NE(ls[3].find("Text search: hit"), std::string::npos);
    for (size_t i = 8; i < ls.size(); ++i)
      if (ls[i].size() > 36) {
        EXPECT_EQ(vexor::rtrim(ls[i].substr(36)), "hit " + std::to_string(next)) << "page " << p + 1;
        ++next;
      }
  }
  EXPECT_EQ(next, 101);
}

TEST_F(Util, StructurePrintHeadsEveryPageAndEndsWithTheRecordSize) {
  harness::Session s("{Wait}P", in());
  std::string printed;
  host::term::terminal(s.rt()).console().setPrintSink(std::make_unique<displaytest::FakePrinter>(0, &printed));
  std::vector<uitest::FieldSpec> many;
  std::vector<std::string> fields;
  for (int i = 1; i <= 60; ++i) fields.push_back("F" + std::to_string(i));
  for (const auto& n : fields) many.push_back({n.c_str(), "C", 2, 0});
  uitest::makeTable(s.rt(), "WIDE", many, {});
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("WIDE")});
  uitest::call(s, "KV_UTIL", {Value("B")});
  std::vector<std::string> pages;
  size_t pos = 0;
  for (size_t ff; (ff = printed.find('\f', pos)) != std::string::npos; pos = ff + 1)
    pages.push_back(printed.substr(pos, ff - pos));
  EXPECT_EQ(pos, printed.size()) << "nothing printed after the last eject";
  ASSERT_EQ(pages.size(), 2u) << printed;  // 51 fields on rows 5 to 55, then 9 more
  std::string all;
  for (size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::string> ls = displaytest::lines(pages[p]);
    ASSERT_GT(ls.size(), 5u);
    EXPECT_EQ(vexor::rtrim(ls[1]), "    DATABASE Structure of file: WIDE.dbf") << p;
    EXPECT_NE(ls[3].find("Field Nmbr  Field Name   Type  Length"), std::string::npos) << p;
    all += pages[p];
  }
  for (const auto& n : fields) EXPECT_NE(all.find(" " + n + " "), std::string::npos) << n;
  EXPECT_NE(pages[1].find("Field Total  121"), std::string::npos) << pages[1];  // 1 + 60 * 2
  EXPECT_EQ(s.rt().sets().get(host::SET_DEVICE).str(), "SCREEN");
}

// A work file that cannot be written (here a directory holds its name): the table stays as it
// was and the tool says it did nothing.
TEST_F(Util, PackAndInsertReportAFailedRewriteAndKeepTheTable) {
  std::filesystem::create_directory(tmp / "WORK" + "/KV_WORK.DBF");
  {
    harness::Session s("{Wait}x", in());
    people(s);
    s.rt().call("DBGOTO", {Value(2)});
    s.rt().call("DBDELETE");
    EXPECT_FALSE(uitest::call(s, "KV_PACK").logical());
    EXPECT_EQ(names(s), "Bob;*Ann;Cy;");
    s.rt().call("DBGOTO", {Value(3)});
    EXPECT_EQ(s.rt().call("FIELDGET", {Value(3)}).str(), "memo of cy");
  }
  {
    harness::Session shown("", in());  // the keys run out at the closing message
    people(shown);
    uitest::call(shown, "KV_PACK");
    EXPECT_EQ(uitest::text(shown, 19, 8, 30), "Pack failed.  Press any key...") << shown.screen();
  }
  std::filesystem::create_directory(tmp / "WORK" + "/TEMP.DBF");
  {
    harness::Session s("{Wait}x", in());
    people(s);
    s.rt().call("DBGOTO", {Value(2)});
    EXPECT_FALSE(uitest::call(s, "KV_INSERT", {Value(2)}).logical());
    EXPECT_EQ(names(s), "Bob;Ann;Cy;");
  }
  harness::Session shown("", in());  // the keys run out at the closing message
  people(shown);
  shown.rt().call("DBGOTO", {Value(2)});
  uitest::call(shown, "KV_INSERT", {Value(2)});
  EXPECT_EQ(uitest::text(shown, 17, 12, 37), "Insert failed; the file is unchanged.") << shown.screen();
}

// The state a kill leaves between the memo file's move and the table's: the old table beside the
// new memo file, the finished table still under its work name. The next open completes the move.
TEST_F(Util, OpeningATableFinishesARewriteKilledBetweenItsTwoMoves) {
  const std::string work = tmp / "WORK";
  {
    harness::Session s("", in());
    people(s);
    s.rt().call("DBGOTO", {Value(1)});
    s.rt().call("DBDELETE");
    s.rt().call("DBCLOSEALL");
    std::filesystem::copy_file(work + "/PEOPLE.dbf", work + "/OLD.DBF");
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("PEOPLE"), Value(), Value(false)});
    ASSERT_TRUE(uitest::call(s, "KV_PACK").logical());
    s.rt().call("DBCLOSEALL");
  }
  std::filesystem::rename(work + "/PEOPLE.dbf", work + "/KV_WORK.DBF");
  std::filesystem::rename(work + "/OLD.DBF", work + "/PEOPLE.dbf");
  ASSERT_EQ(dos::noteMoves(work + "/PEOPLE.dbf", {{work + "/KV_WORK.DBT", work + "/PEOPLE.dbt"},
                                                  {work + "/KV_WORK.DBF", work + "/PEOPLE.dbf"}}),
            0);
  {
    // While another open holds the table file the move cannot be made, and the table does not
    // open beside a memo file that is not its own.
    dos::File holder = dos::File::open(work + "/PEOPLE.dbf", {dos::Access::Read, dos::Share::DenyNone});
    ASSERT_TRUE(holder);
    harness::Session s("", in());
    s.rt().sets().set(host::SET_EXCLUSIVE, Value(false));
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("PEOPLE")});
    EXPECT_FALSE(s.rt().call("USED").logical());
  }
  harness::Session s("", in());
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("PEOPLE")});
  std::string got;
  for (s.rt().call("DBGOTOP"); !s.rt().call("EOF").logical(); s.rt().call("DBSKIP", {Value(1)}))
    got += s.rt().eval("TRIM(NAME) + ':' + NOTE").str() + ";";
  EXPECT_EQ(got, "Ann:memo of ann;Cy:memo of cy;");
  EXPECT_FALSE(std::filesystem::exists(work + "/KV_WORK.DBF"));
}

TEST_F(Util, DirectoryListsByMaskOrByDirectoryAndKeepsTheDefault) {
  tmp.mkdir("WORK/SUB");
  std::ofstream(tmp / "WORK" + "/NOTE.TXT") << "x";
  struct Case {
    const char* keys;
    const char* shown;
    const char* hidden;
  } cases[] = {
      {"{Wait}*.TXT{Enter}", "NOTE", "PEOPLE"},
      {"{Wait}{Enter}", "PEOPLE", "NOTE"},  // the tables of the current directory
      {"{Wait}SUB{Enter}", "INSUB", "PEOPLE"},
  };
  for (const auto& c : cases) {
    harness::Session s(c.keys, in());
    uitest::makeTable(s.rt(), "SUB/INSUB", {{"A", "C", 1, 0}}, {});
    people(s);
    s.rt().sets().set(host::SET_DEFAULT, Value(""));
    uitest::call(s, "KV_UTIL", {Value("R")});  // the keys run out at the WAIT after the listing
    std::string screen = s.screen();
    EXPECT_NE(screen.find(c.shown), std::string::npos) << c.keys << "\n" << screen;
    EXPECT_EQ(screen.find(c.hidden), std::string::npos) << c.keys << "\n" << screen;
    EXPECT_EQ(s.rt().sets().get(host::SET_DEFAULT).str(), "") << c.keys;
    s.rt().call("DBCLOSEALL");
  }
}

TEST_F(Util, MemoToolAsksFirstAndNeedsATable) {
  {
    harness::Session s("{Wait}{Enter}", in());  // the question starts as yes
    uitest::call(s, "KV_UTIL", {Value("V")});
    EXPECT_NE(s.row(11).find("File must be open first.  PRESS ANY KEY..."), std::string::npos) << s.screen();
  }
  harness::Session s("{Wait}N{Enter}", in());
  uitest::call(s, "KV_UTIL", {Value("V")});
  EXPECT_EQ(s.screen().find("File must be open first."), std::string::npos) << s.screen();
  EXPECT_EQ(s.var("_paint"), nullptr);
}

TEST_F(Util, AReplaceEndedByAnErrorLeavesTheTableUnlocked) {
  harness::Session s("{Wait}{Down}{Enter}{Wait}1234{Enter}{Wait}{Ctrl-W}", in());
  people(s);
  s.rt().call("DBCLOSEALL");
  s.rt().sets().set(host::SET_EXCLUSIVE, Value(false));
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("PEOPLE")});
  EXPECT_EQ(s.run("KV_UTIL", {Value("H")}), 1);  // 1234 does not fit AGE, N 3
  EXPECT_NE(s.errors().find("width"), std::string::npos) << s.errors();
  harness::Session other("", in());
  other.rt().sets().set(host::SET_EXCLUSIVE, Value(false));
  other.rt().call("DBUSEAREA", {Value(false), Value(), Value("PEOPLE")});
  EXPECT_TRUE(other.rt().call("FLOCK").logical());
}

}  // namespace
