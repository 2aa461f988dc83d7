// Opening tables and indexes: KV_USE and its picker, KV_PATH, KV_DBSEL, KV_DBFILE with the path prompt, KV_DBINDEX, KV_TSTFILE.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui_fixture_test.h"

namespace {

using host::Value;

class WorkArea : public ::testing::Test {
 protected:
  WorkArea() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK/SUB");
    tmp.mkdir("WORK/EMPTY");
    dos::setDriveTable("C=" + tmp.path());
  }
  ~WorkArea() override { dos::resetDriveTable(); }
  harness::Options in() { return {.dir = tmp / "WORK"}; }
  static void tables(harness::Session& s) {
    uitest::makeTable(s.rt(), "CUST", {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}},
                      {{Value("Bob"), Value(40)}, {Value("Ann"), Value(30)}});
    uitest::makeTable(s.rt(), "ORDERS", {{"NUM", "N", 5, 0}}, {{Value(1)}});
    uitest::makeTable(s.rt(), "SUB\\PARTS", {{"PART", "C", 8, 0}}, {{Value("P1")}});
  }
  static std::string alias(harness::Session& s) { return s.rt().call("ALIAS").str(); }
  static void shareByDefault(harness::Session& s) { s.rt().sets().set(host::SET_EXCLUSIVE, Value(false)); }
  // Whether a second session can open the table shared (false while it is held exclusively).
  bool sharedOpenWorks(const char* table) {
    harness::Session other("", in());
    other.rt().call("DBUSEAREA", {Value(false), Value(), Value(table), Value(), Value(true)});
    return !other.rt().call("NETERR").logical() && other.rt().call("USED").logical();
  }
  dostest::TempDir tmp;
};

TEST_F(WorkArea, PathPartOfNames) {
  harness::Session s("", in());
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {{"C:CUST", "C:"}, {"\\X\\Y.DBF", "\\X\\"}, {"CUST", ""}, {"C:\\DATA\\", "C:\\DATA\\"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(uitest::call(s, "KV_PATH", {Value(c.name)}).str(), c.path) << c.name;
}

TEST_F(WorkArea, UseOpensAnExistingTableOrIndexDirectly) {
  harness::Session s("", in());
  tables(s);
  shareByDefault(s);
  EXPECT_EQ(uitest::call(s, "KV_USE", {Value(" cust ")}).str(), "cust");
  EXPECT_EQ(alias(s), "CUST");
  EXPECT_TRUE(sharedOpenWorks("CUST"));  // plain mode with SET EXCLUSIVE off
  s.rt().call("DBCREATEINDEX", {Value("BYNAME"), Value("NAME")});
  s.rt().call("DBCLEARINDEX");
  EXPECT_EQ(uitest::call(s, "KV_USE", {Value("byname"), Value(false)}).str(), "byname");
  EXPECT_EQ(s.rt().call("INDEXKEY", {Value(0)}).str(), "NAME");
  // A name in brackets or after an ampersand is an expression.
  uitest::setPublic(s, "FNAME", Value("ORDERS"));
  EXPECT_EQ(uitest::call(s, "KV_USE", {Value("(fname)")}).str(), "ORDERS");
  EXPECT_EQ(alias(s), "ORDERS");
  EXPECT_EQ(uitest::call(s, "KV_USE", {Value("&fname")}).str(), "ORDERS");
}

TEST_F(WorkArea, UseOfAMissingNameShowsTheDirectorysTables) {
  harness::Session s("", in());
  tables(s);
  EXPECT_TRUE(uitest::call(s, "KV_USE", {Value("nothere")}).isNil());  // waiting in the picker
  int title = uitest::rowOf(s, " Select a file ");
  EXPECT_EQ(title, 7);
  std::string list = s.row(8) + "|" + s.row(9);
  EXPECT_NE(list.find("CUST.dbf"), std::string::npos) << list;
  EXPECT_NE(list.find("ORDERS.dbf"), std::string::npos) << list;
  EXPECT_EQ(uitest::rowOf(s, "PARTS"), -1);
  EXPECT_EQ(uitest::text(s, 20, 48, 18), "ENTER = Use Shared");
  EXPECT_EQ(uitest::text(s, 21, 48, 21), "    E = Use Exclusive");
}

TEST_F(WorkArea, PickerKeysChooseTheSharingMode) {
  struct Case {
    const char* keys;
    const char* result;
    bool open, shared;
  } cases[] = {
      {"{Enter}", "CUST.DBF", true, true},
      {"{Down}E", "ORDERS.DBF", true, false},
      {"e", "CUST.DBF", true, false},
      {"{Down}{Esc}", "", false, false},
  };
  for (const auto& c : cases) {
    harness::Session s(c.keys, in());
    tables(s);
    shareByDefault(s);  // Enter opens in the SET EXCLUSIVE mode
    Value r = uitest::call(s, "KV_USE", {Value("*")});
    ASSERT_TRUE(r.isChar()) << c.keys;
    EXPECT_EQ(vexor::upper(r.str()), c.result) << c.keys;
    EXPECT_EQ(s.rt().call("USED").logical(), c.open) << c.keys;
    if (c.open) {
      EXPECT_EQ(sharedOpenWorks(c.result), c.shared) << c.keys;
    }
  }
}

TEST_F(WorkArea, UseOfADirectoryListsItsTablesOrSaysThereAreNone) {
  harness::Session s("{Enter}", in());
  tables(s);
  Value r = uitest::call(s, "KV_USE", {Value("SUB\\")});
  EXPECT_EQ(vexor::upper(r.str()), "SUB\\PARTS.DBF");
  EXPECT_EQ(alias(s), "PARTS");

  harness::Session none("", in());
  vexor::setPos(none.rt(), 10, 0);
  r = uitest::call(none, "KV_USE", {Value("EMPTY\\")});
  EXPECT_EQ(r.str(), "EMPTY\\*");
  EXPECT_EQ(none.row(11), "No data files found in EMPTY\\");
  r = uitest::call(none, "KV_USE", {Value("x"), Value(false)});
  EXPECT_EQ(none.row(12), "No index files found");
}

TEST_F(WorkArea, DbSelAndDbFileSelectAnOpenTableByItsBareName) {
  harness::Session s("", in());
  tables(s);
  s.rt().call("DBUSEAREA", {Value(true), Value(), Value("CUST")});
  s.rt().call("DBSELECTAREA", {Value(5)});
  EXPECT_FALSE(uitest::call(s, "KV_DBSEL", {Value("NOSUCH")}).logical());
  EXPECT_EQ(s.rt().call("SELECT").num(), 5);
  EXPECT_TRUE(uitest::call(s, "KV_DBFILE", {Value(""), Value("C:\\WORK\\cust")}).logical());
  EXPECT_EQ(s.rt().call("SELECT").num(), 1);
  s.rt().call("DBSELECTAREA", {Value(5)});
  EXPECT_TRUE(uitest::call(s, "KV_DBSEL", {Value("cust")}).logical());
  EXPECT_EQ(s.rt().call("SELECT").num(), 1);
  // Not found and no prompt: false; found through the directory argument: opened.
  s.rt().call("DBSELECTAREA", {Value(6)});
  EXPECT_FALSE(uitest::call(s, "KV_DBFILE", {Value(""), Value("PARTS")}).logical());
  EXPECT_TRUE(uitest::call(s, "KV_DBFILE", {Value("SUB"), Value("PARTS")}).logical());
  EXPECT_EQ(alias(s), "PARTS");
}

TEST_F(WorkArea, DbFilePromptsForAPathThatBecomesSetPath) {
  {
    // The second answer overwrites the first: its fourth letter needs a blank.
    harness::Session s("NOPE{Enter}SUB {Enter}", in());
    tables(s);
    uitest::setPublic(s, "_fopen", Value(false));
    EXPECT_TRUE(uitest::call(s, "KV_DBFILE", {Value(""), Value("PARTS"), Value(true)}).logical());
    EXPECT_EQ(alias(s), "PARTS");
    EXPECT_TRUE(s.var("_fopen")->logical());
    EXPECT_EQ(vexor::rtrim(s.var("N_P_A_T_H")->str()), "SUB");
    EXPECT_EQ(s.rt().sets().get(host::SET_PATH).str(), "SUB");
  }
  {
    harness::Session esc("{Esc}", in());
    esc.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
    EXPECT_FALSE(uitest::call(esc, "KV_DBFILE", {Value(""), Value("PARTS"), Value(true)}).logical());
    EXPECT_FALSE(esc.rt().call("USED").logical());  // Esc closes the current area
  }
  harness::Session shown("", in());
  uitest::call(shown, "KV_DBFILE", {Value(""), Value("GONE"), Value(true)});
  EXPECT_EQ(uitest::text(shown, 3, 3, 29), "Can't find Data File GONE.dbf");
  EXPECT_EQ(uitest::text(shown, 5, 3, 46), "Enter directory path to search or press ESCAPE");
}

TEST_F(WorkArea, DbIndexOpensChecksCreatesAndRebuilds) {
  harness::Session s("", in());
  tables(s);
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
  // No file, no prompt, no creation.
  EXPECT_FALSE(uitest::call(s, "KV_DBINDEX", {Value(""), Value("BYAGE")}).logical());
  EXPECT_TRUE(uitest::call(s, "KV_DBINDEX", {Value(""), Value("byage"), Value("AGE"), Value(true)}).logical());
  EXPECT_EQ(s.rt().call("INDEXKEY", {Value(0)}).str(), "AGE");
  // An existing file is not overwritten when a new one is asked for without rebuild.
  EXPECT_FALSE(uitest::call(s, "KV_DBINDEX", {Value(""), Value("BYAGE"), Value("NAME"), Value(true)}).logical());
  // Another wanted key rebuilds it.
  EXPECT_TRUE(
      uitest::call(s, "KV_DBINDEX", {Value(""), Value("BYAGE"), Value("NAME"), Value(true), Value(true)}).logical());
  EXPECT_EQ(s.rt().call("INDEXKEY", {Value(0)}).str(), "NAME");
  std::string head = s.file("BYAGE.ntx").substr(22, 4);
  EXPECT_EQ(head, "NAME");
  // A key typed in lower case never equals the stored one: rebuilt again.
  EXPECT_TRUE(uitest::call(s, "KV_DBINDEX", {Value(""), Value("BYAGE"), Value("age")}).logical());
  EXPECT_EQ(vexor::upper(s.rt().call("INDEXKEY", {Value(0)}).str()), "AGE");
}

TEST_F(WorkArea, IndexOfAnotherTableIsRefused) {
  {
    harness::Session s("", in());
    tables(s);
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("ORDERS")});
    s.rt().call("DBCREATEINDEX", {Value("BYNUM"), Value("NUM")});
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
    uitest::call(s, "KV_DBINDEX", {Value(""), Value("BYNUM")});
    EXPECT_EQ(uitest::text(s, 11, 7, 50), "The selected index file does not match the current");
    EXPECT_EQ(uitest::text(s, 12, 7, 28), "data file.  Press any key...");
  }
  harness::Session s("x", in());
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
  EXPECT_FALSE(uitest::call(s, "KV_DBINDEX", {Value(""), Value("BYNUM")}).logical());
  EXPECT_EQ(s.rt().call("INDEXORD").num(), 0);
}

TEST_F(WorkArea, TstFileAsksBeforeOverwritingAndTellsOfMissingFiles) {
  struct Case {
    const char* keys;
    const char* file;
    bool mustExist, ask, result;
  } cases[] = {
      {"Y{Enter}", "CUST.DBF", false, true, true},
      {"{Enter}", "CUST.DBF", false, true, false},  // the answer starts as N
      {"", "CUST.DBF", false, false, true},
      {"", "NEW.TXT", false, true, true},
      {"x", "NEW.TXT", true, true, false},
      {"", "NEW.TXT", true, false, false},
      {"", "CUST.DBF", true, true, true},
  };
  for (const auto& c : cases) {
    harness::Session s(c.keys, in());
    tables(s);
    Value r = uitest::call(s, "KV_TSTFILE", {Value(c.file), Value(c.mustExist), Value(c.ask)});
    ASSERT_TRUE(r.isLogical()) << c.keys << c.file;
    EXPECT_EQ(r.logical(), c.result) << c.keys << c.file;
  }
  harness::Session s("", in());
  tables(s);
  uitest::call(s, "KV_TSTFILE", {Value("CUST.DBF"), Value(false), Value(true)});
  EXPECT_EQ(uitest::text(s, 22, 7, 49), "File CUST.dbf already exists.  OVERWRITE? (Y/N) N");
  harness::Session m("", in());
  uitest::call(m, "KV_TSTFILE", {Value("NEW.TXT"), Value(true), Value(true)});
  EXPECT_EQ(uitest::text(m, 22, 7, 43), "File NEW.TXT does not exist.  PRESS ANY KEY");
  EXPECT_FALSE(uitest::call(m, "KV_TSTFILE", {Value("")}).logical());
}

}  // namespace
