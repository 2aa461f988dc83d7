// The syntax matcher over real command lines and the edge cases of its expression scan.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/core/memvar.h"
#include "host/core/runtime.h"
#include "lifecycle/xbase.h"
#include "prompt/syntax.h"

namespace {

using host::Value;

class Matcher : public ::testing::Test {
 protected:
  Matcher() : rt(std::make_unique<host::VirtualClock>(0)), frame(rt.stack(), "TEST") {
    vexor::installSyntax(rt);
    // Stand-ins for the table driver: count how often the matcher goes to the top.
    rt.routines().add("USED", [](host::Runtime&, host::Args&) { return Value(true); });
    rt.routines().add("DBGOTOP", [this](host::Runtime&, host::Args&) {
      ++gotop;
      return Value();
    });
  }
  // Runs _K_V_SYNTX as a handler would: the argument text plus three blanks.
  bool run(const std::string& args, std::vector<Value> items) {
    vexor::setMv(rt, "_K_V_CMD2", Value(args + "   "));
    return rt.call("_K_V_SYNTX", std::move(items)).logical();
  }
  std::string var(const char* name) { return vexor::mvStr(rt, name, "<unset>"); }

  host::Runtime rt;
  host::FrameGuard frame;
  int gotop = 0;
};

std::vector<Value> items(std::initializer_list<const char*> xs, bool reset = true) {
  std::vector<Value> v;
  if (reset) v.push_back(Value(false));
  for (const char* x : xs) v.push_back(Value(x));
  return v;
}

const std::initializer_list<const char*> kStore = {"_K_V_EC1", "TO ", "_K_V_V1", ",", "_K_V_V2", ",", "_K_V_V3",
                                                   ",", "_K_V_V4"};
const std::initializer_list<const char*> kCount = {"NEXT ", "_K_V_ENX", "FOR ", "_K_V_EFX",
                                                   "WHIL", "_K_V_EWX", "TO ", "_K_V_EC1"};

TEST_F(Matcher, StoreCutsExpressionAndNames) {
  EXPECT_TRUE(run("5 TO a,b", items(kStore)));
  EXPECT_EQ(var("_K_V_EC1"), "5 ");
  EXPECT_EQ(var("_K_V_V1"), "a");
  EXPECT_EQ(var("_K_V_V2"), "b");
  EXPECT_EQ(var("_K_V_V3"), "_k_v_dummy");
  EXPECT_EQ(var("_K_V_EC2"), "_k_v_dummy");
  EXPECT_FALSE(vexor::mvLog(rt, "_K_V_SYNER", true));
  EXPECT_EQ(gotop, 0);
}

TEST_F(Matcher, ExpressionScanTable) {
  struct Case {
    const char* args;
    const char* ec1;
  } cases[] = {
      {"a + b TO c", "a + b "},
      {"'x y' TO c", "'x y' "},
      {"\"a b\" TO c", "\"a b\" "},
      {"f(a, b) TO c", "f(a, b) "},
      {"x .AND. y TO c", "x .AND. y "},
      {"x .and. .not. y TO c", "x .and. .not. y "},
      {"x .OR. y TO c", "x .OR. y "},
      {"x = .T. TO c", "x = .T. "},
      {"LEN( 'a' ) > 1 TO c", "LEN( 'a' ) > 1 "},
      {"a+b TO c", "a+b "},
      {"a  TO c", "a "},
      {"2 ^ 10 TO c", "2 ^ 10 "},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(run(c.args, items({"_K_V_EC1", "TO ", "_K_V_V1"}))) << c.args;
    EXPECT_EQ(var("_K_V_EC1"), c.ec1) << c.args;
    EXPECT_EQ(var("_K_V_V1"), "c") << c.args;
  }
}

TEST_F(Matcher, ScanEndsAtCommaAtDepthZeroOnly) {
  EXPECT_EQ(vexor::expressionEnd("a,b"), 1u);
  EXPECT_EQ(vexor::expressionEnd("f(a,b),c"), 6u);
  EXPECT_EQ(vexor::expressionEnd("'a,b',c"), 5u);
  // No end mark: the text ran out inside the expression.
  EXPECT_EQ(vexor::expressionEnd("abc"), std::string::npos);
  EXPECT_EQ(vexor::expressionEnd("'open quote  "), std::string::npos);
  // A name skeleton keeps * and ? as ordinary characters.
  EXPECT_EQ(vexor::expressionEnd("a* x"), std::string::npos);
  EXPECT_EQ(vexor::expressionEnd("a* x", true), 3u);
}

TEST_F(Matcher, DefaultScopeGoesToTop) {
  struct Case {
    const char* args;
    bool top;
    const char* enx;
    const char* ewx;
  } cases[] = {
      {"TO n", true, "1000000000", ".T."},
      {"ALL TO n", true, "1000000000", ".T."},
      {"NEXT 10 TO n", false, "10 ", ".T."},
      {"WHILE x > 1 TO n", false, "1000000000", "x > 1 "},
      {"WHIL x TO n", false, "1000000000", "x "},
      {"FOR y TO n", true, "1000000000", ".T."},
  };
  for (const auto& c : cases) {
    gotop = 0;
    EXPECT_TRUE(run(c.args, items(kCount))) << c.args;
    EXPECT_EQ(gotop, c.top ? 1 : 0) << c.args;
    EXPECT_EQ(var("_K_V_ENX"), c.enx) << c.args;
    EXPECT_EQ(var("_K_V_EWX"), c.ewx) << c.args;
    EXPECT_EQ(var("_K_V_EC1"), "n ") << c.args;
  }
  EXPECT_EQ(var("_K_V_EFX"), "y ");
}

TEST_F(Matcher, AllStandsForTheNextClauseOnlyAsAWord) {
  // LIST's item list: a name that begins with ALL is an expression, not the ALL scope.
  const std::initializer_list<const char*> list = {"NEXT ", "_K_V_ENX", "_K_V_EC1", ",", "_K_V_EC2", "FOR ", "_K_V_EFX"};
  struct Case {
    const char* args;
    const char* ec1;
    const char* ec2;
  } cases[] = {
      {"ALLTRIM(name)", "ALLTRIM(name) ", "_k_v_dummy"},
      {"allowed, x", "allowed", "x "},
      {"ALL name", "name ", "_k_v_dummy"},
      {"all", "_k_v_dummy", "_k_v_dummy"},
      {"ALL ALLTRIM(name) FOR x", "ALLTRIM(name) ", "_k_v_dummy"},
  };
  for (const auto& c : cases) {
    gotop = 0;
    EXPECT_TRUE(run(c.args, items(list))) << c.args;
    EXPECT_EQ(var("_K_V_EC1"), c.ec1) << c.args;
    EXPECT_EQ(var("_K_V_EC2"), c.ec2) << c.args;
    EXPECT_EQ(var("_K_V_ENX"), "1000000000") << c.args;
    EXPECT_EQ(gotop, 1) << c.args;
  }
}

TEST_F(Matcher, FailuresLeaveSynerTrue) {
  struct Case {
    const char* args;
    std::initializer_list<const char*> pattern;
  } cases[] = {
      {"1 TO a XYZ", kStore},                          // text left over
      {"5 a", kStore},                                 // mandatory TO missing
      {"x", kCount},                                   // COUNT without TO
      {"SCREEN x", {"SCRE", "FROM ", "_K_V_EC1"}},     // FROM missing
  };
  for (const auto& c : cases) {
    gotop = 0;
    EXPECT_FALSE(run(c.args, items(c.pattern))) << c.args;
    EXPECT_TRUE(vexor::mvLog(rt, "_K_V_SYNER")) << c.args;
    EXPECT_EQ(gotop, 0) << c.args;
  }
  // Targets filled before the failure keep their text.
  EXPECT_FALSE(run("1 TO a XYZ", items(kStore)));
  EXPECT_EQ(var("_K_V_V1"), "a");
}

TEST_F(Matcher, KeywordsConsumeTheirWord) {
  EXPECT_TRUE(run("SCREEN FROM img", items({"SCRE", "FROM ", "_K_V_EC1"})));
  EXPECT_EQ(var("_K_V_EC1"), "img ");
  EXPECT_TRUE(run("FROM f ADDITIVE", items({"FROM ", "_K_V_EC1", "ADDI"})));
  EXPECT_EQ(var("_K_V_EC1"), "f ");
  EXPECT_FALSE(run("FROM f", items({"FROM ", "_K_V_EC1", "ADDI"})));
  EXPECT_TRUE(run("ALL LIKE a*", items({"ALL ", "LIKE ", "_K_V_EM"})));
  EXPECT_EQ(var("_K_V_EM"), "a* ");
  // An item beginning with a blank is ignored.
  EXPECT_TRUE(run("x TO y", items({"_K_V_EC1", " ", "TO ", "_K_V_V1"})));
  // Assignment-style names end at "=".
  EXPECT_TRUE(run("abc=1", items({"_K_V_V1", "=", "_K_V_EC1"})));
  EXPECT_EQ(var("_K_V_V1"), "abc");
  EXPECT_EQ(var("_K_V_EC1"), "1 ");
}

TEST_F(Matcher, ResetFlagAndDummy) {
  vexor::setMv(rt, "_K_V_EC3", Value("old"));
  rt.call("_K_V_DUMMY", {Value(true)});
  EXPECT_EQ(var("_K_V_EC3"), "");
  EXPECT_EQ(var("_K_V_V0"), "");
  EXPECT_EQ(var("_K_V_EFX"), ".T.");
  EXPECT_EQ(var("_K_V_ENX"), "1000000000");
  // Without the reset flag old texts stay.
  vexor::setMv(rt, "_K_V_V2", Value("keep"));
  EXPECT_TRUE(run("1 TO a", items(kStore, false)));
  EXPECT_EQ(var("_K_V_V2"), "keep");
  EXPECT_FALSE(rt.sets().exact());
}

}  // namespace
