// Macros (&name, &name.suffix, &(expr)), the compiled-text cache, and TYPE().
#include "exprtest.h"
#include "host/expr/compiler.h"
#include "host/expr/typeof.h"

namespace {

using exprtest::ExprTest;

class Macro : public ExprTest {
 protected:
  void SetUp() override {
    auto& m = rt.memvars();
    m.assign("expr", host::Value("1+2"));
    m.assign("name", host::Value("abc"));
    m.assign("abc", host::Value(7));
    m.assign("abc5", host::Value(50));
    m.assign("fn", host::Value("LEN"));
    m.assign("num", host::Value(3));
  }
};

TEST_F(Macro, ExpandsNamesSuffixesAndExpressions) {
  const exprtest::Case cases[] = {
      {"&expr", "N:         3"},
      {"&expr * 2", "N:         6"},  // the text is one operand: (1+2) * 2
      {"&expr. * 2", "N:         6"},
      {"&name", "N:         7"},
      {"&name.5", "N:        50"},
      {"&('ab' + 'c')", "N:         7"},
      {"&fn('abcd')", "N:         4"},
      {"&num", "E:1/1065"},
      {"&nosuch", "E:14/1003"},
      {"&('1 +')", "E:7/1449"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.text), c.want) << c.text;
}

TEST_F(Macro, AssignsThroughTheMacroAndCreatesPrivates) {
  EXPECT_EQ(run("&name := 9"), "N:         9");
  EXPECT_EQ(run("abc"), "N:         9");
  rt.memvars().assign("target", host::Value("fresh"));
  EXPECT_EQ(run("&target := 'new'"), "C:new");
  ASSERT_NE(rt.memvars().find("FRESH"), nullptr);
  rt.assign("made", host::Value(1));
  EXPECT_EQ(run("made"), "N:         1");
  rt.memvars().assign("arr", host::Value::array(2));
  rt.assign("arr[2]", host::Value("two"));
  EXPECT_EQ(run("arr[2]"), "C:two");
}

TEST_F(Macro, CompiledTextsAreCachedAndReused) {
  host::expr::CompiledRef a = host::expr::compileCached(rt, "abc + 1");
  host::expr::CompiledRef b = host::expr::compileCached(rt, "abc + 1");
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), host::expr::compileCached(rt, "abc + 2").get());
  // A cached text still sees the variables as they are now.
  EXPECT_EQ(run("abc + 1"), "N:         8");
  rt.memvars().assign("abc", host::Value(100));
  EXPECT_EQ(run("abc + 1"), "N:       101");
}

TEST_F(Macro, MacrosDoNotSeeBlockParameters) {
  rt.memvars().assign("p", host::Value("memvar"));
  EXPECT_EQ(run("eval({|p| &('p')}, 'param')"), "C:memvar");
  EXPECT_EQ(run("eval({|p| p}, 'param')"), "C:param");
}

class TypeOf : public ExprTest {
 protected:
  void SetUp() override {
    auto& m = rt.memvars();
    m.assign("n", host::Value(1));
    m.assign("s", host::Value("x"));
    m.assign("memo", host::Value::memo("long text"));
    m.assign("d", host::Value(host::Date{host::date::fromYmd(2024, 1, 31)}));
    m.assign("a", host::Value::array(1));
    m.assign("t", host::Value("n"));
    calls = 0;
    rt.routines().add("MYPROC", [this](host::Runtime&, host::Args&) { ++calls; return host::Value(1); }, true);
    rt.routines().add("SIDEFX", [this](host::Runtime&, host::Args&) { ++calls; return host::Value(1); });
    // A pure built-in that refuses a call without its argument.
    rt.routines().add("STR", [](host::Runtime& rt, host::Args& a) {
      if (!a[0].isNum()) rt.raise(host::makeError(host::EG_ARG, 1099, "STR"));
      return host::Value("5");
    });
  }
  std::string type(const std::string& s) { return host::expr::typeOf(rt, s); }
  int calls = 0;
};

TEST_F(TypeOf, GivesTheTypeLetterOrWhyNot) {
  const exprtest::Case cases[] = {
      {"n", "N"},
      {"s", "C"},
      {"memo", "M"},
      {"d", "D"},
      {"a", "A"},
      {"{|| 1}", "B"},
      {".T.", "L"},
      {"NIL", "U"},
      {"n + 1", "N"},
      {"s + 'y'", "C"},
      {"a[1]", "U"},
      {"&t", "N"},
      {"LEN(s)", "N"},
      {"ERRORNEW()", "UI"},
      {"nosuch", "U"},
      {"n + s", "U"},
      {"a[5]", "U"},
      {"nosuch()", "U"},
      {"MYPROC()", "UI"},
      {"myproc ( )", "UI"},
      {"SIDEFX()", "UI"},
      {"STR()", "UI"},  // a known routine's name and "()": whatever its arguments would be
      {"STR ( )", "UI"},
      {"STR(5)", "C"},
      {"STR('a')", "U"},
      {"1 +", "UE"},
      {"(", "UE"},
      {"", "U"},
      {"n := 'text'", "C"},
      {"s += 'z'", "C"},
      {"n++", "N"},
      {"IIF(.T., 1, MYPROC())", "N"},
      {"IIF(.F., 1, MYPROC())", "UI"},
      // An IIF whose condition or chosen branch fails is in error.
      {"IIF(nosuch, 1, 2)", "UE"},
      {"IIF(.T., nosuch, 1)", "UE"},
      {"IF(1, 2, 3)", "UE"},
      {"IIF(.F., nosuch, 's')", "C"},
      {"IIF(.T., IIF(n + s, 1, 2), 3)", "UE"},
      {"nosuch + IIF(.T., 1, 2)", "U"},
  };
  for (const auto& c : cases) EXPECT_EQ(type(c.text), c.want) << c.text;
}

TEST_F(TypeOf, HasNoSideEffects) {
  rt.setErrorBlock(host::Value(rt.compileBlock("{|e| BREAK(e)}")));
  type("n := 'text'");
  type("n++");
  type("fresh := 1");
  type("MYPROC() + SIDEFX()");
  type("1 + 'a'");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(run("n"), "N:         1");
  EXPECT_EQ(rt.memvars().find("FRESH"), nullptr);
  EXPECT_EQ(run("TYPE('s')"), "C:C");
  EXPECT_EQ(run("TYPE(5)"), "C:U");
}

}  // namespace
