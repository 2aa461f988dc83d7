// The record browser on the virtual screen: layout, moving and panning, leaving, field lists, the one-field editor, protection.
#include "browse_fixture_test.h"

#include "host/core/memvar.h"

namespace {

using browsetest::Value;

class Browse : public browsetest::Workbench {
 protected:
  // `n` times `key` each followed by {Wait}, so every key finds a painted screen.
  static std::string times(int n, const std::string& key) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key + "{Wait}";
    return s;
  }
  // The record number shown on a screen row (columns 73 to 76), 0 when blank.
  static int recOnRow(harness::Session& s, int row) { return std::atoi(uitest::text(s, row, 73, 4).c_str()); }
  static int pointerRow(harness::Session& s) {
    for (int r = 4; r <= 16; ++r)
      if (uitest::text(s, r, 1, 1) == "\x10") return r;
    return -1;
  }
};

TEST_F(Browse, FrameHeadingsRowsAndCounters) {
  harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}", in());
  cust(s.rt());
  s.run();
  EXPECT_EQ(uitest::text(s, 0, 28, 25), "\xb5 DATABASE BROWSE MENU  \xc6");
  EXPECT_EQ(uitest::text(s, 2, 5, 4), "NAME");
  EXPECT_EQ(uitest::text(s, 2, 19, 4), "CITY");
  EXPECT_EQ(uitest::text(s, 2, 61, 2), "OK");
  EXPECT_EQ(uitest::text(s, 2, 74, 3), "Rec");
  EXPECT_EQ(uitest::text(s, 4, 4, 12), "N1          ");
  EXPECT_EQ(uitest::text(s, 4, 32, 12), "  1.00      ");
  EXPECT_EQ(uitest::text(s, 4, 60, 1), "T");
  EXPECT_EQ(recOnRow(s, 6), 3);
  EXPECT_EQ(recOnRow(s, 7), 0);
  EXPECT_EQ(uitest::text(s, 4, 1, 1), "\x10");
  EXPECT_EQ(uitest::text(s, 4, 78, 1), "\x11");
  EXPECT_EQ(uitest::text(s, 23, 60, 20), "Rcrd       1/      3");
  EXPECT_EQ(uitest::text(s, 23, 1, 2), "N1");
  EXPECT_EQ(s.row(24), " E = Edit     F = File     S = Search     P = Print     M = Maint.    U = Util.");
  EXPECT_EQ(s.row(20).substr(0, 27), "║ AREA   1 File Name CUST");
  // The highlighted cell is drawn in colour entry 6, the others in entry 3.
  EXPECT_NE(s.cell(4, 4).attr, s.cell(5, 4).attr);
}

TEST_F(Browse, DownScrollsOneLineAtTheBottomAndStopsAtTheLastRecord) {
  {
    harness::Session s("USE WIDE{Enter}BROWSE{Enter}{Wait}" + times(14, "{Down}"), in());
    wide(s.rt(), 3, 20);
    s.run();
    EXPECT_EQ(pointerRow(s), 16);
    EXPECT_EQ(recOnRow(s, 4), 3);
    EXPECT_EQ(recOnRow(s, 16), 15);
  }
  {
    harness::Session t("USE WIDE{Enter}BROWSE{Enter}{Wait}{End}{Wait}{Down}{Wait}{Up}{Wait}", in());
    t.run();
    // End shows the last record on the top row; Down there does nothing; Up scrolls in the one above.
    EXPECT_EQ(recOnRow(t, 4), 19);
    EXPECT_EQ(recOnRow(t, 5), 20);
    EXPECT_EQ(pointerRow(t), 4);
  }
  harness::Session u("USE WIDE{Enter}BROWSE{Enter}{Wait}{Up}{Wait}", in());
  u.run();
  EXPECT_EQ(recOnRow(u, 4), 1);
  EXPECT_EQ(pointerRow(u), 4);
}

TEST_F(Browse, PageDownStopsAtTheLastPage) {
  {
    harness::Session s("USE WIDE{Enter}BROWSE{Enter}{Wait}{PgDn}{Wait}{PgDn}{Wait}", in());
    wide(s.rt(), 3, 20);
    s.run();
    EXPECT_EQ(recOnRow(s, 4), 14);
    EXPECT_EQ(recOnRow(s, 10), 20);
    EXPECT_EQ(recOnRow(s, 11), 0);
    EXPECT_EQ(uitest::text(s, 18, 16, 4), "    ");  // no PgDn hint
  }
  harness::Session t("USE WIDE{Enter}BROWSE{Enter}{Wait}{PgDn}{Wait}{PgUp}{Wait}{Home}{Wait}", in());
  t.run();
  EXPECT_EQ(recOnRow(t, 4), 1);
  EXPECT_EQ(uitest::text(t, 18, 10, 4), "    ");  // no PgUp hint at the top
  EXPECT_EQ(uitest::text(t, 18, 16, 4), "PgDn");
}

TEST_F(Browse, PanningOverMoreThanFiveFields) {
  struct Case {
    const char* keys;
    const char* first;  // the heading of the first column
    const char* lit;    // the long view on row 23: the highlighted field of record 1
  };
  const Case cases[] = {
      {"{Ctrl-Right}{Wait}", "F2", "1.2"},
      {"{Ctrl-PgDn}{Wait}", "F5", "1.5"},
      {"{Ctrl-End}{Wait}", "F8", "1.8"},
      {"{Ctrl-End}{Wait}{Ctrl-Home}{Wait}", "F1", "1.1"},
      {"{Right}{Wait}{Right}{Wait}{Right}{Wait}{Right}{Wait}{Right}{Wait}", "F2", "1.6"},
      {"{Ctrl-End}{Wait}{Right}{Wait}{Right}{Wait}{Right}{Wait}{Right}{Wait}{Right}{Wait}", "F8", "1.12"},
      {"{Left}{Wait}", "F1", "1.1"},
  };
  for (const Case& c : cases) {
    harness::Session s(std::string("USE WIDE{Enter}BROWSE{Enter}{Wait}") + c.keys, in());
    wide(s.rt(), 12, 3);
    s.run();
    EXPECT_EQ(vexor::rtrim(uitest::text(s, 2, 5, 4)), c.first) << c.keys;
    EXPECT_EQ(vexor::rtrim(uitest::text(s, 23, 1, 5)), c.lit) << c.keys;
  }
}

TEST_F(Browse, FewerThanFiveFieldsLeaveColumnsBlankAndRightStops) {
  harness::Session s("USE WIDE{Enter}BROWSE{Enter}{Wait}{Right}{Wait}{Right}{Wait}{Right}{Wait}{Ctrl-Right}{Wait}", in());
  wide(s.rt(), 3, 2);
  s.run();
  EXPECT_EQ(vexor::rtrim(uitest::text(s, 2, 5, 4)), "F1");
  EXPECT_EQ(vexor::rtrim(uitest::text(s, 2, 47, 4)), "");
  EXPECT_EQ(vexor::rtrim(uitest::text(s, 23, 1, 5)), "1.3");
  EXPECT_EQ(uitest::text(s, 4, 46, 12), std::string(12, ' '));
}

TEST_F(Browse, LeavingWithXGivesTheFieldAndEscGivesNothing) {
  struct Case {
    const char* keys;
    const char* result;
  };
  const Case cases[] = {{"{Right}{Wait}X", "CITY"}, {"{Right}{Wait}{Esc}", ""}, {"Q", "NAME"}};
  for (const Case& c : cases) {
    harness::Session s(std::string("USE CUST{Enter}PUBLIC f{Enter}STORE KV_BROWSE() TO f{Enter}{Wait}") + c.keys +
                           "{Wait}? '[' + f + ']'{Enter}",
                       in());
    cust(s.rt());
    s.run();
    EXPECT_GE(rowOf(s, "[" + std::string(c.result) + "]"), 0) << c.keys << s.screen();
  }
}

TEST_F(Browse, EscAfterAFilterOnlyClearsTheFilter) {
  harness::Session t("USE CUST{Enter}SET FILTER TO AMT > 1 .OR. KV_ESCAPE(23,1,.f.){Enter}GO TOP{Enter}"
                     "BROWSE{Enter}{Wait}{Esc}{Wait}",
                     in());
  cust(t.rt());
  t.run();
  // The filter is gone: record 1 lies above again, and the browser goes on.
  EXPECT_EQ(recOnRow(t, 4), 2);
  EXPECT_EQ(uitest::text(t, 18, 22, 4), "Home");
  EXPECT_GE(uitest::rowOf(t, "DATABASE BROWSE MENU"), 0);
}

TEST_F(Browse, AFieldListShowsThoseColumnsInThatOrder) {
  harness::Session s("USE CUST{Enter}BROWSE CITY, NAME{Enter}{Wait}{Right}{Wait}{Right}{Wait}", in());
  cust(s.rt());
  s.run();
  EXPECT_EQ(uitest::text(s, 2, 5, 4), "CITY");
  EXPECT_EQ(uitest::text(s, 2, 19, 4), "NAME");
  EXPECT_EQ(vexor::rtrim(uitest::text(s, 2, 33, 4)), "");
  EXPECT_EQ(uitest::text(s, 4, 4, 2), "C1");
  EXPECT_EQ(vexor::rtrim(uitest::text(s, 23, 1, 5)), "N1");  // Right stops at the last listed field
  EXPECT_EQ(s.var("_KVBROWSE"), nullptr);
}

TEST_F(Browse, CtrlUTogglesTheDeletedMark) {
  {
    harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}{Down}{Wait}{Ctrl-U}{Wait}", in());
    cust(s.rt());
    s.run();
    EXPECT_EQ(uitest::text(s, 5, 3, 1), "*");
    EXPECT_EQ(uitest::text(s, 4, 3, 1), " ");
  }
  EXPECT_EQ(onDisk("CUST", "(DBGOTO(2), IIF(DELETED(), 'd', '-'))"), "d");
}

TEST_F(Browse, TheOneFieldEditorWritesAndMovesOnWithDown) {
  {
    harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}${Wait}Ann{Down}{Wait}Bob{Enter}{Wait}", in());
    cust(s.rt());
    s.run();
    EXPECT_EQ(uitest::text(s, 4, 4, 3), "Ann");
    EXPECT_EQ(uitest::text(s, 5, 4, 3), "Bob");
    EXPECT_EQ(pointerRow(s), 5);
  }
  EXPECT_EQ(onDisk("CUST", "(DBGOTO(1), TRIM(NAME)) + (DBGOTO(2), TRIM(NAME)) + (DBGOTO(3), TRIM(NAME))"), "AnnBobN3");
}

TEST_F(Browse, EscInTheOneFieldEditorKeepsTheOldValue) {
  {
    harness::Session s("USE CUST{Enter}BROWSE{Enter}{Wait}${Wait}Zed{Esc}{Wait}", in());
    cust(s.rt());
    s.run();
    EXPECT_EQ(uitest::text(s, 4, 4, 3), "N1 ");
  }
  EXPECT_EQ(onDisk("CUST", "(DBGOTO(1), TRIM(NAME))"), "N1");
}

TEST_F(Browse, EditingAKeyFieldRepaintsTheWholeScreen) {
  struct Case {
    const char* keys;
    int pointer;  // the row of the edited record afterwards
    int top;      // the record on the top row
  };
  // Record 2 is on the second row; a changed key field brings it to the top
  // in its new place, another field leaves the rows as they were.
  const Case cases[] = {{"{Down}{Wait}$A{Enter}{Wait}", 4, 2}, {"{Down}{Wait}{Right}{Wait}$Z{Enter}{Wait}", 5, 1}};
  for (const Case& c : cases) {
    harness::Session s(std::string("USE CUST INDEX CUSTN{Enter}BROWSE{Enter}{Wait}") + c.keys, in());
    cust(s.rt());
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
    s.rt().eval("DBCREATEINDEX('CUSTN', 'NAME', {|| NAME})");
    s.rt().call("DBCLOSEAREA");
    s.run();
    EXPECT_EQ(pointerRow(s), c.pointer) << c.keys;
    EXPECT_EQ(recOnRow(s, 4), c.top) << c.keys;
  }
}

TEST_F(Browse, ProtectionRefusesTheOneFieldEditor) {
  {
    harness::Session s("USE CUST{Enter}PRTCT_FLAG := .T.{Enter}BROWSE{Enter}{Wait}$Zed{Enter}{Wait}", in());
    cust(s.rt());
    // The protection box belongs to the utilities; this one refuses like it.
    vexor::defineProc(s.rt(), "_K_V_PROTE", [](host::Runtime&, host::Args&) { return Value(false); });
    s.run();
  }
  EXPECT_EQ(onDisk("CUST", "(DBGOTO(1), TRIM(NAME))"), "N1");
}

TEST_F(Browse, AUserFunctionRunsEveryCycle) {
  harness::Session s("USE CUST{Enter}PUBLIC n{Enter}STORE 0 TO n{Enter}KV_BROWSE(.F., 'COUNTUP'){Enter}{Wait}{Down}{Wait}"
                     "{Down}{Wait}X{Wait}? '[' + STR(n, 1) + ']'{Enter}",
                     in());
  cust(s.rt());
  vexor::defineProc(s.rt(), "COUNTUP", [](host::Runtime& rt, host::Args&) {
    rt.assign("n", Value(rt.eval("n").num() + 1));
    return Value(true);
  });
  s.run();
  EXPECT_GE(rowOf(s, "[3]"), 0) << s.screen();
}

}  // namespace
