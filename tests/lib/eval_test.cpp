// The library through the expression language: the texts a user types at the dot prompt.
#include "host/core/format.h"
#include "host/expr/install.h"
#include "libtest.h"

namespace libtest {
namespace {

class ThroughEval : public LibTest {
 protected:
  ThroughEval() { host::expr::install(rt); }
  std::string shown(const char* expr) { return host::displayText(rt.eval(expr), rt.sets()); }
};

TEST_F(ThroughEval, TheDotPromptExamples) {
  struct EvalCase {
    const char* expr;
    const char* want;
  } cases[] = {
      {"TRANSFORM(1234.5,'@E 9,999.99')", "1.234,50"},
      {"DTOC(CTOD('12/25/99'))", "12/25/99"},
      {"STR(3.14159,6,2)", "  3.14"},
      {"SOUNDEX('Robert')", "R163"},
      {"TRANSFORM(-12.5, '@( 999.99')", "(12.50)"},      // "(" takes the leading blank
      {"LEN(ARRAY(3))", "         3"},
      {"ROUND(2.675, 2)", "         2.68"},
      {"VAL('12.50')", " 12.50"},
      {"STRTRAN(UPPER('a-b-c'), '-')", "ABC"},
  };
  for (auto& c : cases) EXPECT_EQ(shown(c.expr), c.want) << c.expr;
}

TEST_F(ThroughEval, TransformWithoutTemplateFollowsSetFixed) {
  rt.eval("SET(2, .T.)");
  ASSERT_TRUE(rt.sets().fixed());
  EXPECT_EQ(text("TRANSFORM", {Value(5), ""}), "         5.00");
  EXPECT_EQ(text("TRANSFORM", {Value(5), "@B"}), "5.00         ");
  EXPECT_EQ(text("STR", {Value(5)}), "         5");  // STR() keeps the number's own decimals
}

// STR() without a length: the widths of the platform's reference table.
TEST_F(ThroughEval, StrWithoutLengthTakesTheWidthOfItsSource) {
  struct StrCase {
    const char* expr;
    const char* want;
  } cases[] = {
      {"STR(5)", "         5"},                          // expressions: at least 10 digits
      {"STR(12345678901234)", "12345678901234"},        // ... growing for longer integers
      {"STR(-12345678901)", "-12345678901"},
      {"STR(2^40)", "1099511627776.00"},                // plus decimals
      {"STR(1.5)", "         1.5"},
      {"STR(DAY(CTOD('01/05/90')))", "  5"},            // DAY() and MONTH(): 3
      {"STR(MONTH(CTOD('12/05/90')))", " 12"},
      {"STR(YEAR(CTOD('01/05/90')))", " 1990"},         // YEAR(): 5
      {"STR(DAY(CTOD('')))", "  0"},
      {"STR(VAL('7'))", "  7"},                         // VAL(): at least 3 digits
      {"STR(VAL('123456'))", "123456"},
      {"STR(VAL('1.25'))", "  1.25"},
      {"STR(VAL('abc'))", "  0"},
  };
  for (auto& c : cases) EXPECT_EQ(shown(c.expr), c.want) << c.expr;
}

}  // namespace
}  // namespace libtest
