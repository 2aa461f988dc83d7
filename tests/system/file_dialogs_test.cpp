// The browser's file dialogs: the work-area picker, the open dialog with its directory lists, the index options with F2.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "lifecycle/xbase.h"
#include "ui_fixture_test.h"

namespace {

using host::Value;

class FileDialogs : public ::testing::Test {
 protected:
  FileDialogs() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK/SUB");
    dos::setDriveTable("C=" + tmp.path());
  }
  ~FileDialogs() override { dos::resetDriveTable(); }
  harness::Options in() { return {.start = 0, .args = {}, .dir = tmp / "WORK"}; }
  static void tables(harness::Session& s) {
    uitest::makeTable(s.rt(), "CUST", {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}},
                      {{Value("Bob"), Value(40)}, {Value("Ann"), Value(30)}});
    uitest::makeTable(s.rt(), "SUB\\PARTS", {{"PART", "C", 8, 0}}, {{Value("P1")}});
  }
  static double area(harness::Session& s) { return s.rt().call("SELECT").num(); }
  static std::string alias(harness::Session& s) { return s.rt().call("ALIAS").str(); }
  dostest::TempDir tmp;
};

TEST_F(FileDialogs, AreaPickerSelectsUsedAreasAndOpensInEmptyOnes) {
  {
    harness::Session s("{Down}{Down}{Enter}", in());
    tables(s);
    s.rt().call("DBSELECTAREA", {Value(3)});
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
    s.rt().call("DBSELECTAREA", {Value(1)});
    uitest::setPublic(s, "_KVBROWSE", Value::array({Value(1), Value(2)}));  // the browser's
    uitest::call(s, "_K_V_FSEL");
    EXPECT_EQ(area(s), 3);
    ASSERT_NE(s.var("_KVBROWSE"), nullptr);
    EXPECT_EQ(s.var("_KVBROWSE")->arr()->items.size(), 1u);
  }
  {
    harness::Session s("{Down}{Enter}", in());  // Enter on an empty area does nothing
    uitest::call(s, "_K_V_FSEL");
    EXPECT_EQ(area(s), 1);
    EXPECT_EQ(s.var("_KVBROWSE"), nullptr);
  }
  harness::Session s("{Down}O{Wait}", in());  // O on an empty area: the open dialog in it
  EXPECT_TRUE(uitest::call(s, "_K_V_FSEL").isNil());
  EXPECT_EQ(area(s), 2);
  EXPECT_EQ(uitest::text(s, 4, 7, 8), "AREA   2");
  EXPECT_EQ(uitest::text(s, 6, 7, 25), "Enter Drive/Path/Filename");
}

TEST_F(FileDialogs, OpenDialogOpensATableAndAnIndexByName) {
  harness::Session s("CUST{Enter}{Enter}{Wait}BYNAME{Enter}", in());
  tables(s);
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
  s.rt().call("DBCREATEINDEX", {Value("BYNAME"), Value("NAME")});
  s.rt().call("DBCLOSEAREA");
  uitest::setPublic(s, "_cond", Value("OLD"));  // the browser's filter text and protection
  uitest::setPublic(s, "_prtct", Value(true));
  EXPECT_TRUE(uitest::call(s, "_K_V_FCSEL").logical());
  EXPECT_EQ(alias(s), "CUST");
  EXPECT_EQ(s.rt().call("INDEXKEY", {Value(0)}).str(), "NAME");
  EXPECT_EQ(s.var("_cond")->str(), std::string(200, ' '));
  EXPECT_FALSE(s.var("_prtct")->logical());
}

TEST_F(FileDialogs, BlankNamesPickTheTableAndTheIndexFromLists) {
  harness::Session s("{Enter}{Enter}{Wait}{Enter}{Wait}{Enter}{Wait}{Enter}", in());
  tables(s);
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
  s.rt().call("DBCREATEINDEX", {Value("BYAGE"), Value("STR(AGE)")});
  s.rt().call("DBCLOSEAREA");
  EXPECT_TRUE(uitest::call(s, "_K_V_FCSEL").logical()) << s.screen();
  EXPECT_EQ(alias(s), "CUST");
  EXPECT_EQ(s.rt().call("INDEXKEY", {Value(0)}).str(), "STR(AGE)");
}

TEST_F(FileDialogs, ADirectoryListsItsTablesAndEscOpensNothing) {
  {
    harness::Session s("SUB{Enter}{Enter}{Wait}{Enter}{Wait}{Esc}", in());
    tables(s);
    EXPECT_TRUE(uitest::call(s, "_K_V_FCSEL").logical());
    EXPECT_EQ(alias(s), "PARTS");
  }
  {
    harness::Session s("SUB{Enter}{Enter}{Wait}", in());
    tables(s);
    uitest::call(s, "_K_V_FCSEL");
    EXPECT_EQ(uitest::text(s, 11, 53, 9), "PARTS.dbf") << s.screen();
    EXPECT_EQ(uitest::text(s, 16, 13, 10), "data file.");
  }
  {
    harness::Session s("NOWHERE{Enter}{Enter}{Wait}", in());
    uitest::call(s, "_K_V_FCSEL");
    EXPECT_EQ(uitest::text(s, 9, 7, 20), "File does not exist.");
  }
  harness::Session s("{Esc}", in());
  uitest::setPublic(s, "_fileopen", Value(true));
  EXPECT_FALSE(uitest::call(s, "_K_V_FCSEL").logical());
  EXPECT_FALSE(s.var("_fileopen")->logical());
  EXPECT_FALSE(s.rt().call("USED").logical());
}

class IndexOptions : public FileDialogs {
 protected:
  // CUST open with two indexes, the second controlling.
  static void indexed(harness::Session& s) {
    tables(s);
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
    s.rt().call("DBCREATEINDEX", {Value("BYNAME"), Value("NAME")});
    s.rt().call("DBCREATEINDEX", {Value("BYAGE"), Value("STR(AGE)")});
    s.rt().call("DBCLEARINDEX");
    s.rt().call("DBSETINDEX", {Value("BYNAME")});
    s.rt().call("DBSETINDEX", {Value("BYAGE")});
    s.rt().call("DBSETORDER", {Value(2)});
  }
};

TEST_F(IndexOptions, StartOnTheControllingOrderAndEnterChoosesOne) {
  {
    harness::Session s("{Up}{Enter}", in());
    indexed(s);
    uitest::setPublic(s, "_paint", Value(false));
    uitest::call(s, "_K_V_FCIND");
    EXPECT_EQ(s.rt().call("INDEXORD").num(), 1);
    EXPECT_TRUE(s.var("_paint")->logical());
  }

  harness::Session shown("", in());
  indexed(shown);
  uitest::call(shown, "_K_V_FCIND");
  EXPECT_EQ(uitest::text(shown, 5, 23, 8), "STR(AGE)");
  EXPECT_EQ(shown.cell(5, 18).attr, shown.cell(5, 16).attr);  // the bar is on order 2
  EXPECT_NE(shown.cell(4, 18).attr, shown.cell(5, 18).attr);
}

TEST_F(IndexOptions, CreateTakesTheKeyFromTheBuilderOnF2) {
  // C; the file name; F2 runs the builder: A, NAME, X, ascending; then the form is read again.
  harness::Session s("C{Wait}NEWIDX{Enter}{F2}{Wait}{Enter}{Enter}{Wait}{Down}{Down}{Enter}{Enter}{Wait}{Enter}{Enter}",
                     in());
  indexed(s);
  uitest::call(s, "_K_V_FCIND");
  EXPECT_TRUE(s.rt().call("FILE", {Value("NEWIDX.NTX")}).logical()) << s.screen();
  EXPECT_EQ(s.rt().call("INDEXKEY", {Value(0)}).str(), "NAME");
}

TEST_F(IndexOptions, ReindexWithoutAnIndexAndOpenWithABlankName) {
  {
    harness::Session s("R", in());
    tables(s);
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
    uitest::call(s, "_K_V_FCIND");
    EXPECT_NE(uitest::rowOf(s, " Create new Index "), -1);
    EXPECT_EQ(s.row(19).find("Please wait..."), std::string::npos);
  }

  harness::Session o("O{Wait}{Enter}", in());
  indexed(o);
  uitest::call(o, "_K_V_FCIND");
  EXPECT_EQ(o.rt().call("INDEXKEY", {Value(1)}).str(), "");  // every index of the area closed
}

}  // namespace
