// The record editor at the prompt: EDIT, VIEW and APPEND, pages and record moves, refused values, the virtual record.
#include "browse_fixture_test.h"

#include "host/core/memvar.h"
#include "host/interact/get.h"
#include "workbench/fieldentry.h"

namespace {

using browsetest::Value;

class RecordEditor : public browsetest::Workbench {};

TEST_F(RecordEditor, EditWritesTheFieldsAndUnlockPutsThemOnDisk) {
  {
    harness::Session s("USE CUST{Enter}EDIT{Enter}{Wait}Brown{Down}{Down}42{Ctrl-W}{Wait}", in());
    cust(s.rt());
    s.run();
  }
  EXPECT_EQ(onDisk("CUST", "TRIM(NAME) + '/' + STR(AMT, 6, 2)"), "Brown/ 42.00");
  EXPECT_EQ(onDisk("CUST", "CITY"), "C1      ");
}

TEST_F(RecordEditor, ScreenShowsOneFieldPerRowAndTheRecordHeader) {
  harness::Session s("USE CUST{Enter}{Down}EDIT{Enter}{Wait}", in());
  cust(s.rt());
  s.run();
  EXPECT_EQ(s.row(0).substr(0, 15), "CUST Record 1/3");
  EXPECT_EQ(s.row(2), "   NAME       N1");
  EXPECT_EQ(s.row(7).substr(0, 25), "   NOTES      NOTES      ");
  EXPECT_NE(s.row(7).find("This is a MEMO field. Press F2 to edit"), std::string::npos);
  EXPECT_NE(s.row(24).find("CTRL-W = Save   CTRL-U = Del/Undel  ESCape = Quit"), std::string::npos);
}

TEST_F(RecordEditor, CtrlUMarksTheRecordDeletedInTheHeader) {
  {
    harness::Session s("USE CUST{Enter}EDIT{Enter}{Wait}{Ctrl-U}{Wait}", in());
    cust(s.rt());
    s.run();
    EXPECT_NE(s.row(0).find("*DELETED*"), std::string::npos);
  }
  EXPECT_EQ(onDisk("CUST", "IIF(DELETED(), 'yes', 'no')"), "yes");
}

TEST_F(RecordEditor, PageDownPastTheLastRecordShowsTheEndAndLeavingGoesBackToTheLast) {
  {
    harness::Session s("USE CUST{Enter}GO 3{Enter}EDIT{Enter}{Wait}{PgDn}{Wait}", in());
    cust(s.rt());
    s.run();
    EXPECT_EQ(s.row(0), "CUST Record ** END OF FILE **/3");
    EXPECT_EQ(s.row(2), "   NAME");
  }
  harness::Session t("USE CUST{Enter}GO 3{Enter}EDIT{Enter}{Wait}{PgDn}{Wait}{Esc}{Wait}? RECNO(), EOF(){Enter}", in());
  t.run();
  EXPECT_NE(t.screen().find("      3 .F."), std::string::npos) << t.screen();
}

TEST_F(RecordEditor, RecordMovesWithControlPageKeys) {
  harness::Session s("USE CUST{Enter}EDIT{Enter}{Wait}{Ctrl-PgDn}{Wait}{Ctrl-PgDn}{Wait}{Ctrl-PgUp}{Wait}", in());
  cust(s.rt());
  s.run();
  EXPECT_EQ(s.row(0), "CUST Record 2/3");
  EXPECT_EQ(s.row(2), "   NAME       N2");
}

TEST_F(RecordEditor, MoreThanTwentyTwoFieldsPageAndScroll) {
  struct Case {
    const char* keys;
    const char* top;     // row 2
    const char* header;  // the start of row 0
  };
  const Case cases[] = {
      {"{PgDn}{Wait}", "   F21        1.21", "WIDE Record 1/2"},
      {"{PgDn}{Wait}{PgDn}{Wait}", "   F1         2.1", "WIDE Record 2/2"},
      // Down on the last row: the fields move up by one.
      {"DOWN21{Wait}{Down}{Wait}", "   F2         1.2", "WIDE Record 1/2"},
      {"ENTER22{Wait}", "   F23        1.23", "WIDE Record 1/2"},
  };
  for (const Case& c : cases) {
    std::string keys = c.keys;
    auto expand = [&keys](const std::string& word, const std::string& key, int n) {
      size_t at = keys.find(word);
      if (at == std::string::npos) return;
      std::string many;
      for (int i = 0; i < n; ++i) many += key;
      keys.replace(at, word.size(), many);
    };
    expand("DOWN21", "{Down}", 21);
    expand("ENTER22", "{Enter}", 22);
    harness::Session s("USE WIDE{Enter}EDIT{Enter}{Wait}" + keys, in());
    wide(s.rt(), 30, 2);
    s.run();
    EXPECT_EQ(s.row(2), c.top) << c.keys;
    EXPECT_EQ(s.row(0).substr(0, 15), c.header) << c.keys;
  }
}

TEST_F(RecordEditor, ViewModeTakesOnlyMoveKeysAndTypesNothing) {
  {
    harness::Session s("USE CUST{Enter}VIEW{Enter}{Wait}xyz{Down}{Up}{Wait}", in());
    cust(s.rt());
    s.run();
    EXPECT_EQ(s.row(2), "   NAME       N1");
    EXPECT_EQ(s.row(24).find("CTRL-W"), std::string::npos);
    EXPECT_EQ(s.row(7).find("Press F2"), std::string::npos);
  }
  {
    harness::Session t("USE CUST{Enter}VIEW{Enter}{Wait}{PgDn}{Wait}", in());
    t.run();
    EXPECT_EQ(t.row(0), "CUST Record 2/3");
  }
  harness::Session u("USE CUST{Enter}VIEW x{Enter}", in());
  u.run();
  EXPECT_NE(u.screen().find("Syntax Error"), std::string::npos);
}

TEST_F(RecordEditor, AnInvalidDateIsRefusedAndTheOldValueStays) {
  {
    harness::Session s("USE CUST{Enter}EDIT{Enter}{Wait}{Down}{Down}{Down}99/99/99{Enter}{Wait}", in());
    cust(s.rt());
    s.run();
    EXPECT_NE(s.screen().find("Invalid Date"), std::string::npos) << s.screen();
  }
  {
    harness::Session t("USE CUST{Enter}EDIT{Enter}{Wait}{Down}{Down}{Down}99/99/99{Enter}{Wait}{Esc}{Wait}", in());
    t.run();
  }
  EXPECT_EQ(onDisk("CUST", "DTOC(BORN)"), "01/02/90");
}

TEST_F(RecordEditor, AppendAddsRecordsUntilTheAnswerIsNo) {
  {
    harness::Session s("USE CUST{Enter}APPEND{Enter}{Wait}New{Ctrl-W}{Wait}{Enter}{Wait}Newer{Ctrl-W}{Wait}N{Wait}", in());
    cust(s.rt());
    // The append with retries belongs to the utilities; a plain append stands in for it.
    vexor::defineProc(s.rt(), "KV_ADDREC", [](host::Runtime& rt, host::Args&) {
      rt.call("DBAPPEND");
      return Value(true);
    });
    s.run();
  }
  EXPECT_EQ(onDisk("CUST", "STR(LASTREC(), 2)"), " 5");
  EXPECT_EQ(onDisk("CUST", "(DBGOTO(4), TRIM(NAME)) + (DBGOTO(5), TRIM(NAME))"), "NewNewer");
}

TEST_F(RecordEditor, EditWithoutATableOrAtTheEndSaysSo) {
  harness::Session s("EDIT{Enter}", in());
  s.run();
  EXPECT_NE(s.screen().find("No database selected"), std::string::npos);
  harness::Session t("USE CUST{Enter}GO BOTTOM{Enter}SKIP{Enter}EDIT{Enter}", in());
  cust(t.rt());
  t.run();
  EXPECT_NE(t.screen().find("End of File"), std::string::npos);
}

TEST_F(RecordEditor, BlankEmptiesEveryField) {
  harness::Session s("", in());
  cust(s.rt());
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
  s.rt().call("DBGOTO", {Value(2)});
  EXPECT_TRUE(uitest::call(s, "KV_BLANK").logical());
  EXPECT_EQ(s.rt().eval("NAME + CITY + STR(AMT) + DTOS(BORN) + IIF(OK, 'T', 'F')").str(),
            std::string(18, ' ') + "  0.00" + std::string(8, ' ') + "F");
}

class VirtualRecord : public browsetest::Workbench {};

TEST_F(VirtualRecord, WriteAndReadKeepEveryFieldAndAMultiLineMemo) {
  harness::Session s("", in());
  cust(s.rt());
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
  s.rt().eval("NOTES := 'first line' + CHR(13) + CHR(10) + 'second' + CHR(141) + CHR(10) + 'third' + REPLICATE('x', 300)");
  s.rt().call("DBGOTO", {Value(1)});
  EXPECT_TRUE(uitest::call(s, "KV_VIRTUAL", {Value(false)}).logical());
  std::string file = s.file("KV_VIRT.TXT");
  EXPECT_EQ(file.substr(0, 30), "CUST\r\nN1        \r\nC1      \r\n  ");
  EXPECT_NE(file.find("first line\xff" "second\xff" "third"), std::string::npos);
  EXPECT_NE(file.find("\r\n01/02/90\r\nY\r\n"), std::string::npos);
  s.rt().call("DBGOTO", {Value(2)});
  EXPECT_TRUE(uitest::call(s, "KV_VIRTUAL", {Value(true)}).logical());
  EXPECT_EQ(s.rt().eval("NAME + CITY + STR(AMT, 6, 2) + DTOC(BORN) + IIF(OK, 'T', 'F')").str(),
            "N1        C1        1.0001/02/90T");
  EXPECT_EQ(s.rt().eval("NOTES").str(),
            "first line\r\nsecond\r\nthird" + std::string(300, 'x'));
}

TEST_F(VirtualRecord, AnotherTableOrNoFileIsRefusedWithABox) {
  {
    harness::Session s("", in());
    cust(s.rt());
    wide(s.rt(), 3, 1);
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("WIDE")});
    uitest::call(s, "KV_VIRTUAL", {Value(true)});  // the box waits for a key: the script ends there
    EXPECT_GE(rowOf(s, "VIRTUAL record not found."), 0);
  }
  harness::Session s("", in());
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
  uitest::call(s, "KV_VIRTUAL");
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("WIDE")});
  uitest::call(s, "KV_VIRTUAL", {Value(true)});
  EXPECT_GE(rowOf(s, "VIRTUAL record does not match current data file."), 0);
  EXPECT_EQ(s.rt().eval("F1").str(), "1.1  ");
}

TEST_F(VirtualRecord, AnArrayTakesTheRecordAndAShortArrayIsRefused) {
  harness::Session s("", in());
  cust(s.rt());
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("CUST")});
  uitest::call(s, "KV_VIRTUAL");
  Value arr = Value::array(6);
  EXPECT_TRUE(uitest::call(s, "KV_VIRTUAL", {Value(true), arr}).logical());
  EXPECT_EQ(arr.arr()->items[0].str(), "N1        ");
  EXPECT_EQ(arr.arr()->items[2].num(), 1);
  EXPECT_FALSE(uitest::call(s, "KV_VIRTUAL", {Value(true), Value::array(3)}).logical());
}

}  // namespace

namespace {

// No key a user types can overfill an entry, so the refusal is driven directly.
TEST_F(RecordEditor, AValueTooWideForItsFieldIsRefusedAndTheOldOneStays) {
  harness::Session s("x", in());
  uitest::makeTable(s.rt(), "NUM", {{"N", "N", 3, 0}}, {{Value(5)}});
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("NUM")});
  Value g = vexor::wb::fieldGet(s.rt(), 5, 5, "N", "");
  auto* get = dynamic_cast<host::interact::GetObject*>(g.object().get());
  ASSERT_NE(get, nullptr);
  get->setFocus(s.rt());
  s.rt().evalBlock(get->block.block(), {Value(12345)});
  EXPECT_EQ(s.rt().eval("N").num(), 5);
  Value ok = s.rt().evalBlock(get->postBlock.block(), {g});
  EXPECT_FALSE(ok.logical());
  s.rt().evalBlock(get->block.block(), {Value(123)});
  EXPECT_EQ(s.rt().eval("N").num(), 123);
  EXPECT_TRUE(s.rt().evalBlock(get->postBlock.block(), {g}).logical());
}

}  // namespace
