// The structure tools: names and their increment, the viewer and the compact window, the editor's refusals, CREATE, MODIFY STRUCTURE.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/xbase.h"
#include "ui_fixture_test.h"
#include "workbench/structure_names.h"
#include "workbench/structure_table.h"

namespace {

using host::Value;

class Structure : public ::testing::Test {
 protected:
  Structure() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK");
    dos::setDriveTable("C=" + tmp.path());
  }
  ~Structure() override { dos::resetDriveTable(); }
  harness::Options in() { return {.start = 0, .args = {}, .dir = tmp / "WORK"}; }
  // PEOPLE: NAME C10, AGE N3, NOTES M; three records, the second deleted, each with a memo.
  static void people(harness::Session& s) {
    uitest::makeTable(s.rt(), "PEOPLE", {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}, {"NOTES", "M", 10, 0}},
                      {{Value("Ann"), Value(33), Value("first memo")},
                       {Value("Bob"), Value(41), Value("second memo")},
                       {Value("Cy"), Value(7), Value("third memo")}});
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("PEOPLE"), Value(), Value(false)});
    s.rt().call("DBGOTO", {Value(2)});
    s.rt().call("DBDELETE");
    s.rt().call("DBGOTOP");
  }
  static std::vector<vexor::wb::FieldInfo> fields(harness::Session& s) { return vexor::wb::fieldsOf(s.rt()); }
  static std::string layout(harness::Session& s) {
    std::string out;
    for (const auto& f : fields(s)) out += f.name + " " + f.type + std::to_string(f.len) + "." + std::to_string(f.dec) + ";";
    return out;
  }
  static Value get(harness::Session& s, const char* expr) { return s.rt().eval(expr); }
  dostest::TempDir tmp;
};

TEST_F(Structure, FieldNamesAreALetterThenLettersDigitsOrUnderscore) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"NAME      ", true}, {"A_1       ", true}, {"", true},          {"1ABC      ", false},
               {"_ABC      ", false}, {"AB CD     ", false}, {"AB-C      ", false}, {"ABCDEFGHIJK", false}};
  for (const auto& c : cases) EXPECT_EQ(vexor::fieldNameFault(c.name).empty(), c.ok) << c.name;
}

TEST_F(Structure, TheLastNumberInANameCountsUpInItsWidth) {
  harness::Session s("", in());
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {{"AMT01     ", "AMT02     "}, {"X099", "X100"}, {"A9", "A*"}, {"Q1B2", "Q1B3"}, {"NAME", "NAME"}};
  for (const auto& c : cases) EXPECT_EQ(uitest::call(s, "_K_V_CINCR", {Value(c.from)}).str(), c.to) << c.from;
}

TEST_F(Structure, ViewerListsTheFieldsAndReturnsThePointedOne) {
  harness::Session s("{Down}{Down}{Enter}", in());
  people(s);
  Value r = uitest::call(s, "KV_DBSTRU", {Value(2), Value(20)});
  EXPECT_EQ(r.str(), "NOTES");
  EXPECT_EQ(uitest::text(s, 3, 4, 38), "DATABASE Structure of file: PEOPLE.dbf");
  EXPECT_EQ(uitest::text(s, 5, 4, 38), "Field Nmbr  Field Name Type Length Dec");
  EXPECT_EQ(uitest::text(s, 6, 7, 35), "  1      NAME        C      10    0");
  EXPECT_EQ(uitest::text(s, 7, 16, 3), "AGE");
  EXPECT_EQ(uitest::text(s, 9, 21, 16), "Field Total   24");  // 1 + 10 + 3 + 10
  EXPECT_EQ(uitest::text(s, 8, 47, 13), "N = Numeric  ");
  // Enter without closing leaves the window on the screen.
  EXPECT_EQ(uitest::text(s, 20, 14, 22), std::string("\x18 \x19 PgUp PgDn  (P)rint"));
}

TEST_F(Structure, CompactWindowPacksFieldsIntoColumns) {
  harness::Session s("", in());
  std::vector<uitest::FieldSpec> many;
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) names.push_back("F" + std::to_string(i));
  for (const auto& n : names) many.push_back({n.c_str(), "C", 2, 0});
  uitest::makeTable(s.rt(), "WIDE", many, {});
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("WIDE")});
  uitest::call(s, "KV_DBSTRUW", {Value(7), Value(17)});
  EXPECT_NE(uitest::rowOf(s, " Database field list for WIDE.DBF "), -1);
  EXPECT_EQ(uitest::text(s, 8, 3, 10), "Field Name");
  EXPECT_EQ(uitest::text(s, 10, 3, 16), "F1         C   2");
  EXPECT_EQ(uitest::text(s, 16, 3, 2), "F7");  // rows 10 to 16 hold seven fields
  EXPECT_EQ(uitest::text(s, 10, 22, 2), "F8");
  EXPECT_EQ(s.cell(12, 20).ch, 179);  // the line between the columns
}

// Keys that answer the editor: a name, then the rest of the field. D, M and L fill their one-letter
// entry and so go on by themselves; N and C go on to the length.
TEST_F(Structure, CreateBuildsATableFieldByField) {
  harness::Session s(
      "{Wait}NAME{Enter}C20{Enter}{Wait}AGE{Enter}N5{Enter}2{Enter}{Wait}DUE{Enter}D{Wait}PAID{Enter}L{Wait}"
      "MEMO{Enter}M{Wait}{Esc}{Wait}X{Wait}{Enter}",
      in());
  s.rt().sets().set(host::SET_EXCLUSIVE, Value(false));
  Value r = uitest::call(s, "KV_CREATE", {Value("people")});
  ASSERT_TRUE(r.isLogical()) << s.screen();
  EXPECT_TRUE(r.logical());
  EXPECT_EQ(s.rt().call("ALIAS").str(), "PEOPLE");
  EXPECT_EQ(layout(s), "NAME C20.0;AGE N5.2;DUE D8.0;PAID L1.0;MEMO M10.0;");
  EXPECT_FALSE(s.rt().call("FILE", {Value("NEW_STRU.DBF")}).logical());
  EXPECT_FALSE(s.rt().sets().exclusive());  // put back as it was
}

TEST_F(Structure, CreateWithNoNameOrARefusedOverwriteDoesNothing) {
  harness::Session s("N{Enter}", in());
  EXPECT_FALSE(uitest::call(s, "KV_CREATE", {Value("  ")}).logical());
  uitest::makeTable(s.rt(), "OLD", {{"A", "C", 1, 0}}, {});
  EXPECT_FALSE(uitest::call(s, "KV_CREATE", {Value("old")}).logical());
  EXPECT_FALSE(s.rt().call("USED").logical());
}

TEST_F(Structure, EditorRefusesBadNamesAndLengthsWithItsBoxes) {
  struct Case {
    const char* keys;
    int row;
    const char* text;
  } cases[] = {
      {"{Wait}1AB{Enter}", 13, "Invalid Field Name"},
      {"{Wait}A-B{Enter}", 13, "Invalid Field Name"},
      {"{Wait}NAME{Enter}C5{Enter}{Wait}NAME{Enter}", 13, "Duplicate Field Name"},
      {"{Wait}AMT{Enter}N25{Enter}", 0, "Range: 1 - 20"},
      {"{Wait}TXT{Enter}C0{Enter}{Bs}{Bs}{Bs}", -1, ""},  // an unchanged 0 deletes the field: no box
  };
  for (const auto& c : cases) {
    harness::Session s(c.keys, in());
    EXPECT_TRUE(uitest::call(s, "KV_CREATE", {Value("t")}).isNil());
    if (c.row >= 0) {
      EXPECT_NE(s.row(c.row).find(c.text), std::string::npos) << c.keys << "\n" << s.screen();
    }
  }
}

TEST_F(Structure, ARefusedFieldLeavesTheStructureAsItWas) {
  // The duplicate is refused, Esc gives up the new field; the table gets the one field.
  harness::Session s("{Wait}NAME{Enter}C5{Enter}{Wait}NAME{Enter}{Wait} {Wait}{Esc}{Wait}X{Wait}{Enter}", in());
  EXPECT_TRUE(uitest::call(s, "KV_CREATE", {Value("t")}).logical());
  EXPECT_EQ(layout(s), "NAME C5.0;");
}

TEST_F(Structure, ReplicationAddsNumberedFieldsAndBlankingANameDeletesIt) {
  harness::Session s(
      "{Wait}KEY{Enter}C4{Enter}{Wait}{Esc}{Wait}R{Wait}AMT01{Enter}N6{Enter}2{Enter}3{Enter}{Wait}"
      "{Home}E{Wait}{Ctrl-Y}{Enter}{Enter}{Wait}X{Wait}{Enter}",
      in());
  EXPECT_TRUE(uitest::call(s, "KV_CREATE", {Value("t")}).logical()) << s.screen();
  EXPECT_EQ(layout(s), "AMT01 N6.2;AMT02 N6.2;AMT03 N6.2;");
}

TEST_F(Structure, TheEditorHoldsNoMoreFieldsThanATable) {
  harness::Session s("A{Wait}", in());
  vexor::wb::createStructureTable(s.rt(), "new_stru");
  std::vector<vexor::wb::FieldInfo> full;
  for (int i = 0; i < vexor::wb::kMaxFields; ++i) full.push_back({"F" + std::to_string(i), 'C', 1, 0});
  vexor::wb::fillStructureTable(s.rt(), full);
  uitest::setPublic(s, "_newfile", Value("T"));
  uitest::call(s, "_KVFCSTR");
  EXPECT_NE(s.row(13).find("Too many fields"), std::string::npos) << s.screen();
}

}  // namespace
