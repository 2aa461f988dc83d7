// The memo import and export tool: leaving at the pickers, import modes, export and its overwrite question, the filter.
#include <gtest/gtest.h>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "host/core/memvar.h"
#include "ui_fixture_test.h"

namespace {

using host::Value;

// Picks BODY as the memo field and NAME as the reference field.
constexpr const char* kPick = "{Down}{Enter}{Wait}{Enter}{Wait}";

class MemoImp : public ::testing::Test {
 protected:
  MemoImp() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK");
    dos::setDriveTable("C=" + tmp.path());
    tmp.write("WORK/IN.TXT", "file text\x1A");
  }
  ~MemoImp() override { dos::resetDriveTable(); }
  harness::Options in() {
    harness::Options o;
    o.dir = tmp / "WORK";
    return o;
  }
  // NOTES: NAME, BODY; two records, open in the current area.
  static void notes(harness::Session& s) {
    uitest::makeTable(s.rt(), "NOTES", {{"NAME", "C", 12, 0}, {"BODY", "M", 10, 0}},
                      {{Value("first"), Value("old")}, {Value("second"), Value("two")}});
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("NOTES")});
  }
  static std::string body(harness::Session& s, int rec) {
    s.rt().call("DBGOTO", {Value(rec)});
    return s.rt().call("FIELDGET", {Value(2)}).str();
  }
  std::string file(const std::string& name) { return dostest::TempDir::read(tmp / ("WORK/" + name)); }

  dostest::TempDir tmp;
};

TEST_F(MemoImp, LeavesWithFalseWithoutATableOrAtEitherPicker) {
  {
    harness::Session s("", in());
    Value r = uitest::call(s, "KV_MEMOIMP");
    EXPECT_TRUE(r.isLogical() && !r.logical());
  }
  for (const char* keys : {"{Esc}", "{Down}{Enter}{Wait}{Esc}"}) {
    harness::Session s(keys, in());
    notes(s);
    Value r = uitest::call(s, "KV_MEMOIMP");
    EXPECT_TRUE(r.isLogical() && !r.logical()) << keys;
  }
}

TEST_F(MemoImp, ATableWithoutAMemoFieldOffersNone) {
  for (bool leave : {false, true}) {
    harness::Session s(leave ? "{Enter}{Wait}{Enter}{Wait}{Esc}" : "{Enter}{Wait}", in());
    if (!leave) uitest::makeTable(s.rt(), "PLAIN", {{"NAME", "C", 12, 0}}, {{Value("x")}});
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("PLAIN")});
    ASSERT_TRUE(s.rt().call("USED").logical());
    Value r = uitest::call(s, "KV_MEMOIMP");
    // The character field is refused; Esc then leaves the picker and the tool.
    if (leave) EXPECT_TRUE(r.isLogical() && !r.logical());
    else EXPECT_GE(uitest::rowOf(s, "is NOT VALID for this"), 0) << s.screen();
  }
}

TEST_F(MemoImp, ImportInsertsAppendsOrReplaces) {
  struct Case {
    const char* how;
    const char* want;
  } cases[] = {{"{Enter}", "file text"}, {"A{Enter}", "oldfile text"}, {"I{Enter}", "file textold"}};
  for (const auto& c : cases) {
    harness::Session s(std::string(kPick) + "I{Wait}IN.TXT{Enter}{Wait}" + c.how + "{Wait}{Esc}", in());
    notes(s);
    Value r = uitest::call(s, "KV_MEMOIMP");
    EXPECT_TRUE(r.isLogical() && r.logical()) << c.how;
    EXPECT_EQ(body(s, 1), c.want) << c.how;
    EXPECT_EQ(body(s, 2), "two") << c.how;
  }
}

TEST_F(MemoImp, AMissingFileIsAskedForAgain) {
  harness::Session s(std::string(kPick) + "I{Wait}NOPE.TXT{Enter}{Wait}", in());
  notes(s);
  uitest::call(s, "KV_MEMOIMP");
  EXPECT_GE(uitest::rowOf(s, "File does not exist."), 0) << s.screen();
  EXPECT_EQ(body(s, 1), "old");
}

TEST_F(MemoImp, ExportAsksBeforeOverwriting) {
  {
    harness::Session s(std::string(kPick) + "{Down}E{Wait}OUT.TXT{Enter}{Wait}{Esc}", in());
    notes(s);
    uitest::call(s, "KV_MEMOIMP");
    EXPECT_EQ(file("OUT.TXT"), "two\x1A");
  }
  for (const char* answer : {"{Enter}", "Y{Enter}"}) {
    harness::Session s(std::string(kPick) + "E{Wait}OUT.TXT{Enter}{Wait}" + answer + "{Wait}{Esc}", in());
    notes(s);
    uitest::call(s, "KV_MEMOIMP");
    EXPECT_EQ(file("OUT.TXT"), std::string(answer) == "{Enter}" ? "two\x1A" : "old\x1A") << answer;
  }
}

TEST_F(MemoImp, EscClearsAFilterBeforeItLeaves) {
  harness::Session s(std::string(kPick) + "{Esc}{Wait}M{Wait}X{Ctrl-W}{Wait}{Esc}", in());
  notes(s);
  s.rt().call("DBSETFILTER", {Value(s.rt().compileBlock("NAME = 'second'")), Value("NAME = 'second'")});
  s.rt().call("DBGOTOP");
  Value r = uitest::call(s, "KV_MEMOIMP");
  EXPECT_TRUE(r.isLogical() && r.logical());
  EXPECT_EQ(s.rt().call("DBFILTER").str(), "");
  // After the filter went the chooser was still there, on the record it had, and M edited its memo.
  EXPECT_EQ(body(s, 2), "Xwo");
  EXPECT_EQ(body(s, 1), "old");
}

}  // namespace
