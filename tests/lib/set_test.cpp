// SET(n [, value]): defaults, old values, type checks and watchers.
#include "host/lib/compare.h"
#include "host/lib/set.h"
#include "libtest.h"

namespace libtest {
namespace {

class SetFunction : public LibTest {};

TEST_F(SetFunction, DefaultsOfAllSettings) {
  struct Default {
    int n;
    Value want;
  } cases[] = {
      {1, false}, {2, false}, {3, 2}, {4, "mm/dd/yy"}, {5, 1900}, {6, ""}, {7, ""}, {8, true},
      {9, false}, {10, false}, {11, false}, {12, true}, {13, false}, {14, 50}, {15, "W/N,N/W,N,N,N/W"},
      {16, 1}, {17, true}, {18, false}, {19, ""}, {20, "SCREEN"}, {21, false}, {22, ""}, {23, false},
      {24, ""}, {25, 0}, {26, false}, {27, false}, {28, true}, {29, false}, {30, false}, {31, true},
      {32, true}, {33, false}, {34, "::"}, {35, false}, {36, 0}, {37, false}, {38, true},
  };
  for (auto& c : cases) {
    Value got = call("SET", {c.n});
    ASSERT_EQ(got.type(), c.want.type()) << "SET(" << c.n << ")";
    if (got.isLogical()) { EXPECT_EQ(got.logical(), c.want.logical()) << c.n; }
    if (got.isNum()) { EXPECT_EQ(got.num(), c.want.num()) << c.n; }
    if (got.isChar()) { EXPECT_EQ(got.str(), c.want.str()) << c.n; }
    EXPECT_EQ(host::Settings::typeOf(c.n), got.typeLetter()) << c.n;
  }
}

TEST_F(SetFunction, ReturnsTheOldValueAndChecksTypes) {
  EXPECT_FALSE(call("SET", {1, true}).logical());
  EXPECT_TRUE(rt.sets().exact());
  EXPECT_TRUE(call("SET", {1, "off"}).logical());  // ON and OFF stand for logicals
  EXPECT_FALSE(rt.sets().exact());
  EXPECT_EQ(num("SET", {3, 4.9}), 2);
  EXPECT_EQ(rt.sets().decimals(), 4);
  EXPECT_EQ(text("SET", {20, "print"}), "SCREEN");
  EXPECT_EQ(text("SET", {20}), "PRINTER");

  EXPECT_EQ(errorOf("SET", {1, 5}), 2020);
  EXPECT_EQ(errorOf("SET", {3, "4"}), 2020);
  EXPECT_EQ(errorOf("SET", {3, -1}), 2020);
  EXPECT_EQ(errorOf("SET", {4, true}), 2020);
  EXPECT_EQ(errorOf("SET", {"1"}), 2020);
  EXPECT_EQ(rt.sets().decimals(), 4);          // a refused value changes nothing
  EXPECT_TRUE(call("SET", {0}).isNil());
  EXPECT_TRUE(call("SET", {39, true}).isNil());
}

TEST_F(SetFunction, WatchersSeeEachChange) {
  Value seenOld, seenNew, seenExtra;
  host::lib::watchSet(rt, host::SET_ALTFILE, [&](host::Runtime&, int, const Value& o, const Value& n, const Value& x) {
    seenOld = o;
    seenNew = n;
    seenExtra = x;
  });
  call("SET", {19, "LOG.TXT", true});
  EXPECT_EQ(seenOld.str(), "");
  EXPECT_EQ(seenNew.str(), "LOG.TXT");
  EXPECT_TRUE(seenExtra.logical());
}

TEST_F(SetFunction, SetcancelAndExactComparisons) {
  EXPECT_TRUE(call("SETCANCEL", {false}).logical());
  EXPECT_FALSE(call("SETCANCEL").logical());
}

// SET EXACT as "=" and ASCAN see it, and the order ASORT uses.
TEST_F(SetFunction, ExactDrivesTextEquality) {
  struct EqCase {
    const char* left;
    const char* right;
    bool off, on;  // "=" with SET EXACT off and on
  } cases[] = {
      {"apple", "app", true, false},    // a prefix is enough with EXACT off
      {"app", "apple", false, false},   // never a longer right side
      {"apple", "", true, false},       // an empty right side matches anything
      {"", "", true, true},
      {"", "  ", false, true},          // blanks at the end do not count with EXACT on
      {"ab  ", "ab", true, true},
      {"ab", "ab  ", false, true},
      {" ab", "ab", false, false},      // leading blanks do
      {"Ab", "ab", false, false},       // nor is case folded
  };
  for (const EqCase& c : cases) {
    EXPECT_EQ(host::lib::textEqual(c.left, c.right, false), c.off) << '"' << c.left << "\" = \"" << c.right << '"';
    EXPECT_EQ(host::lib::textEqual(c.left, c.right, true), c.on) << '"' << c.left << "\" = \"" << c.right << '"';
  }
  call("SET", {1, true});
  EXPECT_FALSE(host::lib::valuesEqual(rt.sets(), Value("apple"), Value("app")));
  EXPECT_TRUE(host::lib::valuesEqual(rt.sets(), Value("app  "), Value("app")));
  call("SET", {1, false});
  EXPECT_TRUE(host::lib::valuesEqual(rt.sets(), Value("apple"), Value("app")));
  EXPECT_FALSE(host::lib::valuesEqual(rt.sets(), Value("1"), Value(1)));  // other types never equal

  // ASORT: bytes as unsigned (accented letters after "z"), shorter first on a common prefix.
  EXPECT_LT(host::lib::compareValues(Value("z"), Value("\x82")), 0);
  EXPECT_LT(host::lib::compareValues(Value("ab"), Value("abc")), 0);
  EXPECT_GT(host::lib::compareValues(Value("b"), Value("abc")), 0);
  EXPECT_EQ(host::lib::compareValues(Value(2), Value(2.0)), 0);
}

}  // namespace
}  // namespace libtest
