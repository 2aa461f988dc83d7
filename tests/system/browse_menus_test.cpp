// The browser's menus on the virtual screen: Edit, Search, Maintenance and Print, each choice with its edge cases.
#include "browse_fixture_test.h"

#include "host/core/memvar.h"

namespace {

using browsetest::Value;

class BrowseMenus : public browsetest::Workbench {
 protected:
  // The condition entry belongs to the utilities; this one leaves `text` in the caller's _cond.
  static void conditionEntry(harness::Session& s, const std::string& text) {
    vexor::defineProc(s.rt(), "_K_V_FCCON", [text](host::Runtime& rt, host::Args&) {
      vexor::setMv(rt, "_cond", Value(text));
      return Value(true);
    });
  }
  static std::string counter(harness::Session& s) { return uitest::text(s, 23, 60, 20); }
  static int recOnRow(harness::Session& s, int row = 4) { return std::atoi(uitest::text(s, row, 73, 4).c_str()); }
  static void indexOnName(host::Runtime& rt) {
    rt.call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
    rt.eval("DBCREATEINDEX('CUSTN', 'NAME', {|| NAME})");
    rt.call("DBCLOSEAREA");
  }
};

TEST_F(BrowseMenus, GoToMovesOnlyToARecordThatExists) {
  struct Case {
    const char* number;
    const char* counter;
  };
  const Case cases[] = {{"3", "Rcrd       3/      3"}, {"9", "Rcrd       2/      3"}, {"0", "Rcrd       2/      3"}};
  for (const Case& c : cases) {
    harness::Session s(std::string("USE CUST{Enter}BROWSE{Enter}{Wait}{Down}{Wait}SG{Wait}") + c.number + "{Enter}{Wait}",
                       in());
    cust(s.rt());
    s.run();
    EXPECT_EQ(counter(s), c.counter) << c.number;
  }
}

TEST_F(BrowseMenus, FindWithoutAnIndexPointsToLocateAndMovesNothing) {
  {
    harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}{Down}{Wait}SF{Wait}", in());
    cust(s.rt());
    s.run();
    EXPECT_GE(rowOf(s, "INDEX file.   Try LOCATE instead.   PRESS ANY KEY"), 0);
  }
  harness::Session t("USE CUST{Enter}BROWSE{Enter}{Wait}{Down}{Wait}SF{Wait}x{Wait}", in());
  t.run();
  EXPECT_EQ(counter(t), "Rcrd       2/      3");
}

TEST_F(BrowseMenus, AFailedFindOffersTheSoftSeekOnlyWhenItIsOff) {
  {
    harness::Session s("USE CUST INDEX CUSTN{Enter}BROWSE{Enter}{Wait}SF{Wait}N15{Enter}{Wait}", in());
    cust(s.rt());
    indexOnName(s.rt());
    s.run();
    EXPECT_GE(rowOf(s, "Not found.  Try a Soft Seek?"), 0) << s.screen();
  }
  {
    // Yes to the soft seek: the next key after "N15" is "N2".
    harness::Session s("USE CUST INDEX CUSTN{Enter}BROWSE{Enter}{Wait}SF{Wait}N15{Enter}{Wait}Y{Wait}", in());
    s.run();
    EXPECT_EQ(counter(s), "Rcrd       2/      3");
  }
  harness::Session t("SET SOFTSEEK ON{Enter}USE CUST INDEX CUSTN{Enter}BROWSE{Enter}{Wait}SF{Wait}N9{Enter}{Wait}", in());
  t.run();
  EXPECT_EQ(rowOf(t, "Try a Soft Seek?"), -1);
  EXPECT_GE(rowOf(t, "RECORD NOT FOUND.   PRESS ANY KEY"), 0);
}

TEST_F(BrowseMenus, SetFilterKeepsTheEscapeProbeAndAnEmptyOrTrueConditionClearsIt) {
  struct Case {
    const char* condition;
    const char* filter;
  };
  const Case cases[] = {{"AMT > 1", "(AMT > 1) .OR. KV_ESCAPE(23,1,.f.)"}, {"", ""}, {".T.", ""}};
  for (const Case& c : cases) {
    harness::Session s("USE CUST{Enter}SET FILTER TO AMT < 3{Enter}BROWSE{Enter}{Wait}SS{Wait}X{Wait}"
                       "? '[' + DBFILTER() + ']'{Enter}",
                       in());
    cust(s.rt());
    conditionEntry(s, c.condition);
    s.run();
    EXPECT_GE(rowOf(s, "[" + std::string(c.filter) + "]"), 0) << c.condition << s.screen();
  }
}

TEST_F(BrowseMenus, LocateAndContinueFindTheNextMatch) {
  {
    harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}SL{Wait}SC{Wait}", in());
    cust(s.rt(), 5);
    conditionEntry(s, "AMT >= 2");
    s.run();
    EXPECT_EQ(counter(s), "Rcrd       3/      5");
  }
  harness::Session t("USE CUST{Enter}BROWSE{Enter}{Wait}{Down}{Wait}SL{Wait}", in());
  conditionEntry(t, "AMT > 99");
  t.run();
  EXPECT_GE(rowOf(t, "RECORD NOT FOUND.   PRESS ANY KEY"), 0);
}

TEST_F(BrowseMenus, ZapMarksEveryRecordAndRemindsToPack) {
  {
    harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}MZ{Wait}Y{Wait}", in());
    cust(s.rt());
    s.run();
    EXPECT_GE(rowOf(s, "Don't forget to PACK the file.  PRESS ANY KEY"), 0);
  }
  EXPECT_EQ(onDisk("CUST", "STR(LASTREC(), 1) + (DBGOTO(1), IIF(DELETED(), 'd', '-')) + (DBGOTO(3), IIF(DELETED(), 'd', '-'))"),
            "3dd");
}

TEST_F(BrowseMenus, InsertingABlankRecordMovesTheRestUpByOne) {
  {
    harness::Session s("USE CUST{Enter}GO 5{Enter}BROWSE{Enter}{Wait}MB{Wait}Y{Wait}", in());
    cust(s.rt(), 10);
    s.run();
    EXPECT_EQ(counter(s), "Rcrd       5/     11");
    EXPECT_EQ(uitest::text(s, 4, 4, 10), std::string(10, ' '));
  }
  EXPECT_EQ(onDisk("CUST", "STR(LASTREC(), 2)"), "11");
  EXPECT_EQ(onDisk("CUST", "(DBGOTO(4), TRIM(NAME)) + '/' + (DBGOTO(5), TRIM(NAME)) + '/' + (DBGOTO(6), TRIM(NAME)) +"
                           " '/' + (DBGOTO(11), TRIM(NAME))"),
            "N4//N5/N10");
  bool backup = false;
  for (const auto& e : std::filesystem::directory_iterator(tmp / "WORK"))
    if (vexor::upper(e.path().filename().string()) == "BAK_DATA.DBF") backup = true;
  EXPECT_TRUE(backup);
}

TEST_F(BrowseMenus, InsertingKeepsRecordsAFilterHidesAndOtherDeletedOnes) {
  {
    harness::Session s("USE CUST{Enter}GO 2{Enter}DELETE{Enter}SET FILTER TO AMT <> 7{Enter}GO 5{Enter}"
                       "BROWSE{Enter}{Wait}MB{Wait}Y{Wait}",
                       in());
    cust(s.rt(), 8);
    s.run();
  }
  EXPECT_EQ(onDisk("CUST", "STR(LASTREC(), 1) + (DBGOTO(2), IIF(DELETED(), 'd', '-')) + (DBGOTO(8), TRIM(NAME)) +"
                           " (DBGOTO(9), TRIM(NAME))"),
            "9dN7N8");
}

TEST_F(BrowseMenus, TheVirtualRecordGoesInBeforeTheCurrentOne) {
  {
    harness::Session s("USE CUST{Enter}GO 3{Enter}BROWSE{Enter}{Wait}MS{Wait}{Up}{Wait}MV{Wait}Y{Wait}", in());
    cust(s.rt(), 4);
    s.run();
  }
  EXPECT_EQ(onDisk("CUST", "(DBGOTO(2), TRIM(NAME)) + (DBGOTO(3), TRIM(NAME)) + (DBGOTO(5), TRIM(NAME))"), "N3N2N4");
}

TEST_F(BrowseMenus, ImportAndExportWorkOnlyOnAMemoField) {
  {
    harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}ME{Wait}", in());
    cust(s.rt());
    s.run();
    EXPECT_EQ(rowOf(s, "EXPORT field"), -1);  // NAME is highlighted: nothing happens
  }
  tmp.write("WORK/IN.TXT", "imported text");
  {
    harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}{Ctrl-End}{Wait}{Right}{Wait}{Right}{Wait}{Right}{Wait}"
                       "{Right}{Wait}MI{Wait}RIN.TXT{Enter}{Wait}ME{Wait}OUT.TXT{Enter}{Wait}",
                       in());
    s.run();
  }
  EXPECT_EQ(onDisk("CUST", "(DBGOTO(1), NOTES)"), "imported text");
  EXPECT_EQ(dostest::TempDir::read(tmp / "WORK/OUT.TXT").substr(0, 13), "imported text");
}

TEST_F(BrowseMenus, TheColumnLockKeepsTheFieldFirstWhilePanning) {
  harness::Session s("USE WIDE{Enter}BROWSE{Enter}{Wait}ML{Wait}{Ctrl-Right}{Wait}{Ctrl-Right}{Wait}", in());
  wide(s.rt(), 8, 2);
  s.run();
  EXPECT_EQ(uitest::text(s, 2, 4, 12), "\xae" "F1        \xaf");
  EXPECT_EQ(vexor::rtrim(uitest::text(s, 2, 19, 4)), "F4");
  EXPECT_EQ(uitest::text(s, 4, 4, 3), "1.1");
}

TEST_F(BrowseMenus, EditMenuSavesAndReplacesWithTheVirtualRecordAndBlanks) {
  {
    harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}ES{Wait}{Down}{Wait}ER{Wait}{Down}{Wait}EB{Wait}", in());
    cust(s.rt());
    s.run();
  }
  EXPECT_EQ(onDisk("CUST", "(DBGOTO(2), TRIM(NAME)) + '/' + (DBGOTO(3), TRIM(NAME)) + '/' + (DBGOTO(1), TRIM(NAME))"),
            "N1//N1");
}

TEST_F(BrowseMenus, UpdatingTheVirtualRecordEditsTheFileNotTheTable) {
  {
    harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}ES{Wait}EU{Wait}", in());
    cust(s.rt());
    s.run();
    EXPECT_EQ(s.row(0).substr(0, 22), "CUST - VIRTUAL record/");
    EXPECT_EQ(s.row(2), "   NAME       N1");
  }
  {
    harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}EU{Wait}Virt{Ctrl-W}{Wait}", in());
    s.run();
    EXPECT_GE(rowOf(s, "DATABASE BROWSE MENU"), 0);
  }
  EXPECT_EQ(dostest::TempDir::read(tmp / "WORK/KV_VIRT.TXT").substr(0, 20), "CUST\r\nVirt      \r\nC1");
  EXPECT_EQ(onDisk("CUST", "(DBGOTO(1), TRIM(NAME))"), "N1");
}

TEST_F(BrowseMenus, EditMenuOpensTheRecordEditorAndComesBackToTheBrowser) {
  harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}{Down}{Wait}EE{Wait}Edited{Ctrl-W}{Wait}", in());
  cust(s.rt());
  s.run();
  EXPECT_GE(rowOf(s, "DATABASE BROWSE MENU"), 0);
  EXPECT_EQ(recOnRow(s), 2);
  EXPECT_EQ(uitest::text(s, 4, 4, 6), "Edited");
}

TEST_F(BrowseMenus, PrintListsTheVisibleColumnsOfEveryRecord) {
  harness::Session s("SET PRINTER TO LIST.TXT{Enter}USE CUST{Enter}BROWSE{Enter}{Wait}P{Wait}{Enter}{Wait}X{Wait}"
                     "SET PRINTER TO{Enter}",
                     in());
  cust(s.rt());
  s.run();
  std::string out = dostest::TempDir::read(tmp / "WORK/LIST.TXT");
  EXPECT_NE(out.find("NAME          CITY"), std::string::npos) << out;
  EXPECT_NE(out.find("Rec #"), std::string::npos);
  EXPECT_NE(out.find("N3"), std::string::npos);
  EXPECT_NE(out.find("    3"), std::string::npos);
}

}  // namespace
