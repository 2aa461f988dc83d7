// SAVE SET and RESTORE SET: the KV_SET.MEM layout byte for byte, a round trip with changes between, and the empty or missing file.
#include <cstring>
#include <string>

#include "host/core/settings.h"
#include "nav_fixture_test.h"

namespace {

using navtest::Value;

class Snapshot : public navtest::Commands {
 protected:
  // One memory-file entry built by hand: a 32-byte header and the value.
  static std::string entry(const std::string& name, const Value& v) {
    std::string h(32, '\0');
    std::memcpy(h.data(), name.data(), name.size());
    std::string value;
    if (v.isChar()) {
      h[11] = char(0xC3);
      size_t len = v.str().size() + 1;
      h[16] = char(len & 0xFF);
      h[17] = char(len >> 8);
      value = v.str() + '\0';
    } else if (v.isNum()) {
      h[11] = char(0xCE);
      h[16] = char(v.number().width ? v.number().width : 10);
      h[17] = char(v.number().dec);
      double d = v.num();
      value.assign(reinterpret_cast<const char*>(&d), 8);
    } else {
      h[11] = char(0xCC);
      h[16] = 1;
      value = std::string(1, char(v.logical() ? 1 : 0));
    }
    return h + value;
  }
  static Value slot(harness::Session& s, const char* table, int n) {
    return s.rt().eval(std::string(table) + "[" + std::to_string(n) + "]");
  }
};

TEST_F(Snapshot, FileHoldsSeventyVariablesInTheirLayout) {
  harness::Session s("", in());
  ASSERT_TRUE(s.rt().call("KV_SETWRIT", {Value("DECI"), Value(4)}).logical());
  ASSERT_TRUE(s.rt().call("KV_SETSAVE", {Value("SNAP")}).logical());
  std::string expected;
  for (int n = 1; n <= 35; ++n)
    expected += entry("_K_V__1_" + std::to_string(n + 10), slot(s, "_K_V_SET1", n));
  for (int n = 1; n <= 35; ++n)
    expected += entry("_K_V__2_" + std::to_string(n + 10), slot(s, "_K_V_SET2", n));
  expected += '\x1A';
  EXPECT_EQ(s.file("SNAP.mem"), expected);
  // A sample of the values it carries, so the table is what it should be.
  EXPECT_EQ(slot(s, "_K_V_SET2", 8).str(), "DELIMETER");
  EXPECT_EQ(slot(s, "_K_V_SET1", 23).num(), 4);
  EXPECT_EQ(slot(s, "_K_V_SET1", 32).num(), 16);
  EXPECT_EQ(slot(s, "_K_V_SET1", 25).str(), "SCREEN");
  // The 70 variables are gone again.
  EXPECT_EQ(s.var("_K_V__1_11"), nullptr);
}

TEST_F(Snapshot, RestoreBringsBackSlotsOneToThirtyThree) {
  auto s = typed(
      "SET DATE GERMAN\nSET SOFTSEEK ON\nSET DECIMALS TO 3\nSET MARGIN TO 4\nSET PROMPT OFF\n"
      "SAVE_OK = KV_SETSAVE('MINE')\n"
      "SET DATE ANSI\nSET SOFTSEEK OFF\nSET DECIMALS TO 6\nSET MARGIN TO 0\nSET PROMPT ON\nSET BELL ON\n"
      "REST_OK = KV_SETREST('MINE')");
  EXPECT_TRUE(s->file("MINE.mem").size() > 70 * 32) << "no snapshot written";
  EXPECT_TRUE(holds(*s, "SET(4) == 'dd.mm.yy' .AND. SET(9) .AND. SET(3) == 3 .AND. SET(25) == 4"));
  EXPECT_TRUE(holds(*s, "_K_V_SET1[22] == 'GERM' .AND. _K_V_SET1[16] .AND. !_K_V_SET1[2] .AND. !SET(26)"));
  // PROMPT (slot 34) keeps the value it had before the restore.
  EXPECT_TRUE(holds(*s, "_K_V_PRMPT"));
}

TEST_F(Snapshot, TypedSaveSetAndRestoreSetKeepTheDateFormat) {
  struct Case {
    const char* before;  // settings in force when the snapshot is taken
    const char* after;   // changes made before RESTORE SET
    const char* check;
  } cases[] = {
      {"SET CENTURY ON", "SET CENTURY OFF", "SET(4) == 'mm/dd/yyyy' .AND. _K_V_SET1[3]"},
      {"SET CENTURY ON\nSET DATE GERMAN", "SET CENTURY OFF\nSET DATE ANSI", "SET(4) == 'dd.mm.yyyy'"},
      {"SET DATE BRITISH", "SET CENTURY ON\nSET DATE ITALIAN", "SET(4) == 'dd/mm/yy' .AND. !_K_V_SET1[3]"},
      {"SET EXACT ON\nSET DECIMALS TO 5", "SET EXACT OFF\nSET DECIMALS TO 1", "_K_V_SET1[10] .AND. SET(3) == 5"},
  };
  for (const auto& c : cases) {
    auto s = typed(std::string(c.before) + "\nSAVE SET TO mine\n" + c.after + "\nRESTORE SET FROM mine");
    EXPECT_FALSE(syntaxError(*s)) << c.before;
    EXPECT_TRUE(holds(*s, c.check)) << c.before << " | " << c.check << " | " << str(*s, "SET(4)");
  }
  // The name may carry its extension, as users type it.
  for (const char* name : {"snap.mem", "snap.set"}) {
    auto s = typed(std::string("SET DECIMALS TO 5\nSAVE SET TO ") + name + "\nSET DECIMALS TO 1\nRESTORE SET FROM " + name);
    EXPECT_TRUE(holds(*s, "SET(3) == 5")) << name << "\n" << s->screen();
  }
}

TEST_F(Snapshot, EmptyOrMissingFileDoesNothing) {
  harness::Session s("", in());
  EXPECT_FALSE(s.rt().call("KV_SETSAVE", {Value("")}).logical());
  EXPECT_FALSE(s.rt().call("KV_SETREST", {Value("")}).logical());
  s.rt().sets().set(host::SET_DECIMALS, Value(5));
  EXPECT_FALSE(s.rt().call("KV_SETREST", {Value("NOSUCH")}).logical());
  EXPECT_EQ(s.rt().sets().decimals(), 5);
  // The default name, in the home directory when one is set.
  s.rt().memvars().declarePublic("_K_V_ENVIR") = Value("C:\\");
  EXPECT_TRUE(s.rt().call("KV_SETSAVE").logical());
  EXPECT_FALSE(dostest::TempDir::read(tmp / "KV_SET.mem").empty());  // drive C is the scratch root
  EXPECT_TRUE(s.rt().call("KV_SETREST").logical());
}

TEST_F(Snapshot, ReadFindsTheFirstNameWithThePrefix) {
  harness::Session s("", in());
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {{"exac", "L"}, {" E ", "L"}, {"DECI", "N"}, {"COLOR", "C"}, {"XYZ", "C"}};
  for (const auto& c : cases)
    EXPECT_EQ(std::string(1, s.rt().call("KV_SETREAD", {Value(c.name)}).typeLetter()), c.type) << c.name;
  EXPECT_EQ(s.rt().call("KV_SETREAD", {Value("XYZ")}).str(), "INVALID");
  EXPECT_FALSE(s.rt().call("KV_SETWRIT", {Value("NOPE"), Value(true)}).logical());
}

}  // namespace
