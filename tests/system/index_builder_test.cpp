// The index key builder: parts for each field type, DESCEND, the starting key on Esc, the 120-character limit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "ui_fixture_test.h"

namespace {

using host::Value;

class IndexBuilder : public ::testing::Test {
 protected:
  IndexBuilder() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK");
    dos::setDriveTable("C=" + tmp.path());
  }
  ~IndexBuilder() override { dos::resetDriveTable(); }
  harness::Options in() { return {.start = 0, .args = {}, .dir = tmp / "WORK"}; }
  static void open(harness::Session& s, std::vector<uitest::FieldSpec> fields) {
    uitest::makeTable(s.rt(), "T", fields, {});
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("T")});
  }
  dostest::TempDir tmp;
};

// Menu lines: A (first), C (second), X (third). In the field list the fields stand in table order.
TEST_F(IndexBuilder, BuildsKeysFromFieldsOfEveryType) {
  struct Case {
    const char* keys;
    const char* start;
    const char* key;
  } cases[] = {
      {"{Enter}{Enter}{Enter}{Down}{Enter}{Enter}{Down}{Down}{Enter}{Down}{Down}{Enter}{Enter}", "",
       "NAME+STR(AMOUNT)+DTOS(DUE)"},
      {"{Enter}{Down}{Down}{Down}{Enter}{Down}{Down}{Enter}{Enter}", "", "IIF(PAID,\"T\",\"F\")"},
      {"{Enter}{Enter}{Down}{Down}{Enter}{Down}{Enter}", "", "DESCEND(NAME)"},
      {"{Down}{Down}{Enter}{Down}{Enter}", " OLDKEY ", "DESCEND(OLDKEY)"},  // the key starts as the one passed in
      {"{Down}{Down}{Enter}{Down}{Enter}", "", ""},                          // X with an empty key: no DESCEND()
      {"{Enter}{Enter}{Esc}", "OLDKEY", "OLDKEY"},                           // Esc at the menu
      {"{Enter}{Enter}{Enter}{Esc}", "", ""},                                // the field list left: empty
      {"{Down}{Enter}{Down}{Down}{Enter}{Down}{Down}{Enter}{Enter}", "NAME", "DTOS(DUE)"},  // C starts again
  };
  for (const auto& c : cases) {
    harness::Session s(c.keys, in());
    open(s, {{"NAME", "C", 10, 0}, {"AMOUNT", "N", 8, 2}, {"DUE", "D", 8, 0}, {"PAID", "L", 1, 0}});
    Value r = uitest::call(s, "KV_INDEX", {Value(c.start)});
    ASSERT_TRUE(r.isChar()) << c.keys << "\n" << s.screen();
    EXPECT_EQ(r.str(), c.key) << c.keys;
  }
}

TEST_F(IndexBuilder, AFieldThatWouldPassTheLimitIsRefused) {
  // Eleven names of ten characters and their "+" make 120; the twelfth is refused.
  std::string keys;
  for (int i = 0; i < 12; ++i) keys += "{Enter}{Enter}";
  harness::Session s(keys, in());
  open(s, {{"ABCDEFGHIJ", "C", 1, 0}});
  EXPECT_TRUE(uitest::call(s, "KV_INDEX").isNil());
  EXPECT_NE(s.row(11).find("ERROR!  The Index key has exceeded length limit of "), std::string::npos) << s.screen();
  std::string shown = s.row(18) + s.row(19) + s.row(20);
  EXPECT_NE(shown.find("ABCDEFGHIJ+ABCDEFGHIJ"), std::string::npos);
}

TEST_F(IndexBuilder, NoTableNoKey) {
  harness::Session s("", in());
  EXPECT_EQ(uitest::call(s, "KV_INDEX", {Value("X")}).str(), "");
}

}  // namespace
