// Expressions and their values or errors: operators, precedence, texts, dates, arrays, blocks.
#include "exprtest.h"

namespace {

using exprtest::Case;
using exprtest::ExprTest;

void runTable(ExprTest& t, std::initializer_list<Case> cases, std::string (ExprTest::*run)(const std::string&)) {
  for (const Case& c : cases) EXPECT_EQ((t.*run)(c.text), c.want) << c.text;
}

class Eval : public ExprTest {
 protected:
  void table(std::initializer_list<Case> cases) { runTable(*this, cases, &ExprTest::run); }
};

TEST_F(Eval, NumbersShowWithThePlatformsWidthsAndDecimals) {
  table({
      {"1+1", "N:         2"},
      {"1.50", "N:         1.50"},
      {"2 * 1.5", "N:         3.0"},
      {"1.25 + 1.5", "N:         2.75"},
      {"10/4", "N:         2.50"},
      {"10/2", "N:         5.00"},
      {"1/3", "N:         0.33"},
      {"7 % 3", "N:         1"},
      {"2 ** 10", "N:      1024.00"},
      {"-2^2", "N:         4.00"},
      {"2^3^2", "N:        64.00"},
      {"1 + 2 * 3", "N:         7"},
      {"(1 + 2) * 3", "N:         9"},
      {"10 - 2 - 3", "N:         5"},
      {"-5 + 3", "N:        -2"},
      {"- (2 + 3)", "N:        -5"},
      {"12345678901", "N:12345678901"},
      {".5 + .25", "N:         0.75"},
  });
}

TEST_F(Eval, ModulusTakesTheSignOfTheDividend) {
  // Whole numbers take a shortcut; fractions and numbers past 2^53 do not.
  table({
      {"-7 % 3", "N:        -1"},
      {"7 % -3", "N:         1"},
      {"-6 % 3", "N:         0"},
      {"7.5 % 2", "N:         1.5"},
      {"-7.5 % 2", "N:        -1.5"},
      {"7 % 2.5", "N:         2.0"},
      {"100000000000000000 % 7", "N:         5"},
      {"9007199254740994 % 3", "N:         1"},
      {"(n := -7, n %= 3, n)", "N:        -1"},
  });
}

TEST_F(Eval, SetFixedAndDecimalsApplyToComputedNumbers) {
  rt.sets().set(host::SET_DECIMALS, host::Value(4));
  EXPECT_EQ(run("1/3"), "N:         0.3333");
  rt.sets().set(host::SET_FIXED, host::Value(true));
  EXPECT_EQ(run("1+1"), "N:         2.0000");
  EXPECT_EQ(run("1.5"), "N:         1.5000");
}

TEST_F(Eval, TextsConcatenateCompareAndSearch) {
  table({
      {"'ab' + \"cd\" + [ef]", "C:abcdef"},
      {"'ab  ' - 'cd'", "C:abcd  "},
      {"'   ' - 'x'", "C:x   "},
      {"'b' $ 'abc'", "L:.T."},
      {"'d' $ 'abc'", "L:.F."},
      {"'' $ 'abc'", "L:.F."},
      {"'abc' = 'ab'", "L:.T."},
      {"'ab' = 'abc'", "L:.F."},
      {"'abc' = ''", "L:.T."},
      {"'abc' == 'ab'", "L:.F."},
      {"'ab ' == 'ab'", "L:.F."},
      {"'abc' != 'ab'", "L:.F."},
      {"'abc' <> 'abd'", "L:.T."},
      {"'abc' # 'abc'", "L:.F."},
      {"'abc' < 'abd'", "L:.T."},
      {"'abc' >= 'ab'", "L:.T."},
      {"'ab' < 'abc'", "L:.T."},
      {"'B' > 'a'", "L:.F."},
  });
}

TEST_F(Eval, ExactOnComparesWholeTextsIgnoringTrailingBlanks) {
  rt.sets().set(host::SET_EXACT, host::Value(true));
  table({
      {"'abc' = 'ab'", "L:.F."},
      {"'ab  ' = 'ab'", "L:.T."},
      {"'ab' = 'ab   '", "L:.T."},
      {"'abc' = ''", "L:.F."},
      {"'ab ' == 'ab'", "L:.F."},
  });
}

TEST_F(Eval, TextsHoldAnyByteAndGrowLarge) {
  rt.memvars().assign("big", host::Value(std::string(70000, 'x')));
  rt.memvars().assign("nul", host::Value(std::string("a\0b", 3)));
  EXPECT_EQ(run("len(big + big)"), "N:    140000");
  EXPECT_EQ(run("len(nul + nul)"), "N:         6");
  EXPECT_EQ(run("nul == 'a'"), "L:.F.");
  // A text doubled without end stops at 16 MiB with the string overflow error.
  rt.memvars().assign("huge", host::Value(std::string(size_t(1) << 23, 'x')));
  EXPECT_EQ(run("len(huge + huge)"), "N:  16777216");
  EXPECT_EQ(run("len(huge + huge + 'x')"), "E:3/1209");
  EXPECT_EQ(run("len(huge + huge - 'x')"), "E:3/1209");
}

TEST_F(Eval, DatesAddSubtractAndCompare) {
  table({
      {"D('20240131') + 1", "D:02/01/24"},
      {"1 + D('20240228')", "D:02/29/24"},
      {"D('20240301') - 1", "D:02/29/24"},
      {"D('20240301') - D('20240201')", "N:        29"},
      {"D('20240301') > D('20240201')", "L:.T."},
      {"D('') + 5", "D:  /  /  "},
      {"D('') == D('')", "L:.T."},
      {"D('20240131') + 'a'", "E:1/1081"},
      {"D('20240131') * 2", "E:1/1083"},
      // Arithmetic that leaves the years 1..9999 gives the empty date.
      {"D('99991231') + 1", "D:  /  /  "},
      {"D('00010101') - 1", "D:  /  /  "},
      {"D('20240131') + 10^12", "D:  /  /  "},
      {"D('20240131') - 10^300", "D:  /  /  "},
      {"D('20240131') + 0.9", "D:01/31/24"},
      {"(d := D('99991231'), ++d)", "D:  /  /  "},
      {"(d := D('00010102'), --d, --d)", "D:  /  /  "},
  });
}

TEST_F(Eval, LogicalsShortCircuit) {
  table({
      {".T. .AND. .F.", "L:.F."},
      {".t. .or. .f.", "L:.T."},
      {".Y. .AND. !.N.", "L:.T."},
      {".NOT. .T.", "L:.F."},
      {"!1 = 2", "L:.T."},
      {".F. .AND. nosuch", "L:.F."},
      {".T. .OR. nosuch()", "L:.T."},
      {".T. .AND. nosuch", "E:14/1003"},
      {"1 .AND. .T.", "E:1/1078"},
      {".F. .OR. 'x'", "E:1/1079"},
      {".NOT. 1", "E:1/1077"},
      {".F. < .T.", "L:.T."},
  });
}

TEST_F(Eval, OperatorsOverVariablesKeepTheirResultsAndErrors) {
  // M-> names a variable without the field search: its number is read in place.
  table({
      {"(n := 7, M->n % 3 + M->n / 2)", "N:         4.50"},
      {"(n := 2, -M->n * 1.5)", "N:        -3.0"},
      {"(n := 0, 1 / M->n)", "N:         0"},
      {"(n := 10, M->n ^ 400)", "E:4/0"},
      {"(n := 2, !(M->n > 1) .OR. M->n == 2.0)", "L:.T."},
      {"(n := 1, M->n <> 1 .OR. M->n <= 0)", "L:.F."},
      {"(n := 2, M->n > 1 .AND. 'a')", "E:1/1078"},
      {"(n := 0, M->n > 1 .AND. 'a')", "L:.F."},
      {"(n := 3, IIF(M->n >= 3, 'y', 'n'))", "C:y"},
      {"(s := 'a', M->s + 1)", "E:1/1081"},
      {"(s := 'a', M->s < 1)", "E:1/1073"},
  });
}

TEST_F(Eval, MixedTypesRaiseTheOperatorsArgumentError) {
  table({
      {"1 + 'a'", "E:1/1081"},
      {"'a' - 1", "E:1/1082"},
      {"'a' * 2", "E:1/1083"},
      {"'a' / 2", "E:1/1084"},
      {"'a' % 2", "E:1/1085"},
      {"'a' ^ 2", "E:1/1088"},
      {"1 = 'a'", "E:1/1071"},
      {"1 == 'a'", "E:1/1070"},
      {"1 != 'a'", "E:1/1072"},
      {"1 < 'a'", "E:1/1073"},
      {"1 <= 'a'", "E:1/1074"},
      {"1 > 'a'", "E:1/1075"},
      {"1 >= 'a'", "E:1/1076"},
      {"1 $ 'a'", "E:1/1109"},
      {"-'a'", "E:1/1080"},
      {"{1} = {1}", "E:1/1071"},
      {"NIL = 1", "L:.F."},
      {"NIL == NIL", "L:.T."},
      {"NIL < 1", "E:1/1073"},
  });
}

TEST_F(Eval, ZeroDivideAndOverflow) {
  // Without a handler the start-up rules give zero for a zero divide.
  table({
      {"1/0", "N:         0"},
      {"5 % 0", "N:         0"},
      {"10^400", "E:4/0"},
  });
}

TEST_F(Eval, ArraysIndexAssignAndBoundErrors) {
  table({
      {"{1,2}[3]", "E:2/1132"},
      {"{1,2}[0]", "E:2/1132"},
      {"{1,2}[2]", "N:         2"},
      {"{{1,2},{3,4}}[2,1]", "N:         3"},
      {"{{1,2},{3,4}}[2][2]", "N:         4"},
      {"{}", "A:{...}"},
      {"len({1,,3})", "N:         3"},
      {"{1,,3}[2]", "U:NIL"},
      {"(a := {1,2}, a[1] := 9, a[1] + a[2])", "N:        11"},
      {"(a := {1,2}, b := a, b[1] := 7, a[1])", "N:         7"},
      {"(a := {{0}}, a[1,1] += 5, a[1][1])", "N:         5"},
      {"(a := {1}, a[1]++, a[1])", "N:         2"},
      {"(a := {1}, a[2] := 1)", "E:2/1133"},
      {"(a := {1}, a[2] += 1)", "E:2/1132"},
      {"(a := {1}, a[0]++)", "E:2/1132"},
      {"(a := 5, a[1] -= 1)", "E:1/1068"},
      {"(a := 5, a[1])", "E:1/1068"},
      {"{1}['x']", "E:1/1068"},
      {"(a := 5, a[1] := 2)", "E:1/1069"},
      {"{1,2} == {1,2}", "L:.F."},
      {"(a := {1}, a == a)", "L:.T."},
  });
}

TEST_F(Eval, AssignmentsAndSteps) {
  table({
      {"x := 5", "N:         5"},
      {"x := y := 3", "N:         3"},
      {"(x := 1, x += 4, x)", "N:         5"},
      {"(x := 10, x -= 4, x *= 2, x /= 3, x)", "N:         4.00"},
      {"(x := 7, x %= 4, x)", "N:         3"},
      {"(x := 2, x ^= 3, x)", "N:         8.00"},
      {"(s := 'a', s += 'b', s)", "C:ab"},
      {"(n := 1, n++ + n)", "N:         3"},
      {"(n := 1, ++n + n)", "N:         4"},
      {"(n := 1, n--, n)", "N:         0"},
      {"(d := D('20240131'), ++d)", "D:02/01/24"},
      {"(s := 'a', s++)", "E:1/1086"},
      {"1 := 2", "E:7/1449"},
      {"(x := 1) := 2", "E:7/1449"},
  });
}

TEST_F(Eval, IifEvaluatesOnlyTheChosenBranch) {
  table({
      {"IIF(.T., 1, nosuch)", "N:         1"},
      {"IF(.F., nosuch(), 'no')", "C:no"},
      {"IIF(1 > 2, 'a', )", "U:NIL"},
      {"IIF(1, 2, 3)", "E:1/1066"},
      {"IIF(.T., 1)", "E:7/1449"},
  });
}

TEST_F(Eval, BlocksTakeParametersAndKeepTheirFrame) {
  table({
      {"eval({|a, b| a * b}, 3, 4)", "N:        12"},
      {"eval({|a| a}, )", "U:NIL"},
      {"eval({|| })", "U:NIL"},
      {"eval({|| 1, 2, 3})", "N:         3"},
      {"eval(eval({|x| {|y| x + y}}, 10), 5)", "N:        15"},
      {"(b := {|n| n := n + 1, n}, eval(b, 1))", "N:         2"},
      {"(x := 1, eval({|x| x}, 9) + x)", "N:        10"},
      {"valtype({|| 1})", "C:B"},
      {"eval(5)", "E:13/1004"},
  });
}

TEST_F(Eval, BadTextsGiveSyntaxErrors) {
  table({
      {"", "E:7/1449"},
      {"1 +", "E:7/1449"},
      {"(1 + 2", "E:7/1449"},
      {"1 + 2)", "E:7/1449"},
      {"{1, 2", "E:7/1449"},
      {"a[1", "E:7/1449"},
      {"1 ~ 2", "E:7/1449"},
      {"1 +* 2", "E:7/1449"},
      {"'open", "E:7/1449"},
      {"f(1 2)", "E:7/1449"},
      {"{|a b| a}", "E:7/1449"},
      {"x :", "E:7/1449"},
      {".AND.", "E:7/1449"},
      {"@x", "E:7/1449"},
  });
}

TEST_F(Eval, HostileTextsAreRefusedWithoutCrashing) {
  std::string deep = std::string(10000, '(') + "1" + std::string(10000, ')');
  EXPECT_EQ(run(deep), "E:8/1450");
  std::string deepArr = std::string(10000, '{') + std::string(10000, '}');
  EXPECT_EQ(run(deepArr), "E:8/1450");
  std::string open = std::string(10000, '[') ;
  EXPECT_EQ(run("x" + open), "E:7/1449");
  std::string chain = "1";
  while (chain.size() < 100000) chain += "+1";
  EXPECT_EQ(run(chain), "E:8/1450");
  std::string ors = ".F.";
  while (ors.size() < 100000) ors += " .OR. .F.";
  EXPECT_EQ(run(ors), "L:.F.");
  EXPECT_EQ(run("len('" + std::string(100000, 'q') + "')"), "N:    100000");
  std::string unary;
  for (int i = 0; i < 5000; ++i) unary += "- ";
  EXPECT_EQ(run(unary + "1"), "E:8/1450");
  // A macro that names itself.
  rt.memvars().assign("self", host::Value("&self"));
  EXPECT_EQ(run("&self"), "E:8/1450");
  // A block that calls itself from the bottom of a tall expression takes the
  // stack in far bigger steps than the levels suggest; plain recursion still
  // goes as deep as the levels allow.
  std::string tall = "b := {|| EVAL(b)";
  for (int i = 0; i < 1400; ++i) tall += "+0";
  EXPECT_EQ(run(tall + "}")[0], 'B');
  EXPECT_EQ(run("EVAL(b)"), "E:8/1450");
  EXPECT_EQ(run("r := {|n| IIF(n > 0, EVAL(r, n - 1), n)}")[0], 'B');
  EXPECT_EQ(run("EVAL(r, 200)"), "N:         0");
  EXPECT_EQ(run("EVAL(r, 300)"), "E:8/1450");
}

}  // namespace
