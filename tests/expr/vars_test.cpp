// Names: privates of framed routines, fields before memory variables, aliases, M-> and FIELD->.
#include <map>

#include "exprtest.h"

namespace {

using exprtest::ExprTest;

class Privates : public ExprTest {
 protected:
  void SetUp() override {
    // OUTER() makes a private and calls INNER(), which reads and changes it.
    rt.routines().add("OUTER", [](host::Runtime& rt, host::Args&) {
      rt.assign("shared", host::Value(1));
      return rt.eval("INNER() + shared");
    }, true);
    rt.routines().add("INNER", [](host::Runtime& rt, host::Args&) {
      return rt.eval("shared := shared + 10");
    }, true);
    rt.routines().add("WHO", [](host::Runtime& rt, host::Args&) {
      return rt.eval("PROCNAME(0) + '<' + PROCNAME(1) + '<' + PROCNAME(2)");
    }, true);
    rt.routines().add("CALLER", [](host::Runtime& rt, host::Args&) { return rt.eval("WHO()"); }, true);
  }
};

TEST_F(Privates, AreSeenByCalledRoutinesAndReleasedOnReturn) {
  EXPECT_EQ(run("OUTER()"), "N:        22");
  EXPECT_EQ(run("shared"), "E:14/1003");
}

TEST_F(Privates, ProcnameWalksTheCallStack) {
  EXPECT_EQ(run("CALLER()"), "C:WHO<CALLER<");
  EXPECT_EQ(run("PROCNAME()"), "C:");
  EXPECT_EQ(run("PROCLINE(5)"), "N:         0");
}

TEST_F(Privates, HideOuterVariablesUntilTheirRoutineEnds) {
  rt.memvars().declarePublic("v") = host::Value("public");
  rt.routines().add("HIDE", [](host::Runtime& rt, host::Args&) {
    rt.memvars().declarePrivate("v") = host::Value("private");
    return rt.eval("v");
  }, true);
  EXPECT_EQ(run("HIDE()"), "C:private");
  EXPECT_EQ(run("v"), "C:public");
}

TEST(Memvars, PublicStartsFalseAndReleaseShowsTheHiddenOne) {
  host::CallStack stack;
  host::Memvars m(stack);
  EXPECT_TRUE(m.declarePublic("gone").isLogical());
  EXPECT_FALSE(m.find("GONE")->logical());
  m.declarePublic("gone") = host::Value(5);
  EXPECT_EQ(m.declarePublic("GONE").num(), 5);  // an existing public is kept
  stack.push("P");
  m.declarePrivate("gone") = host::Value(6);
  EXPECT_EQ(m.find("gone")->num(), 6);
  EXPECT_TRUE(m.release("gone"));
  EXPECT_EQ(m.find("gone")->num(), 5);
  stack.pop();
  EXPECT_EQ(m.find("gone")->num(), 5);
}

TEST(Memvars, NamesAreCaseInsensitiveToTenCharacters) {
  host::CallStack stack;
  host::Memvars m(stack);
  m.assign("abcdefghij_1", host::Value(1));
  ASSERT_NE(m.find("ABCDEFGHIJ_2"), nullptr);
  EXPECT_EQ(m.find("abcdefghij")->num(), 1);
  EXPECT_EQ(m.find("abcdefghi"), nullptr);
}

TEST(Memvars, ReleaseAllLikeAndExceptTouchOnlyTheRunningRoutinesPrivates) {
  struct Case {
    const char* skeleton;
    bool like;
    const char* left;  // names still visible, in creation order
  };
  const Case cases[] = {
      {"", true, "PUB"},
      {"_k_v*", true, "PUB A1 A2 B1"},
      {"_k_v*", false, "PUB _K_V_X _K_V_Y"},
      {"a?", true, "PUB _K_V_X _K_V_Y B1"},
      {"?1", false, "PUB A1 B1"},
      {"*", true, "PUB"},
  };
  for (const Case& c : cases) {
    host::CallStack stack;
    host::Memvars m(stack);
    m.declarePublic("pub");
    stack.push("P");
    for (const char* n : {"_k_v_x", "_k_v_y", "a1", "a2", "b1"}) m.declarePrivate(n);
    m.releaseAll(c.skeleton, c.like);
    std::string left;
    for (const auto& v : m.visible()) left += (left.empty() ? "" : " ") + v.name;
    EXPECT_EQ(left, c.left) << c.skeleton << (c.like ? " like" : " except");
  }
}

TEST(Memvars, VisibleListsInCreationOrderAndClearEmpties) {
  host::CallStack stack;
  host::Memvars m(stack);
  for (const char* n : {"c", "a", "b"}) m.declarePublic(n);
  m.release("a");
  m.declarePublic("a");
  std::string order;
  for (const auto& v : m.visible()) order += v.name;
  EXPECT_EQ(order, "CBA");
  uint64_t gen = m.generation();
  m.clear();
  EXPECT_TRUE(m.visible().empty());
  EXPECT_NE(m.generation(), gen);
}

TEST(Memvars, SkeletonsMatchStarAndQuestionMark) {
  struct Case {
    const char* skel;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*", "ANY", true},       {"_K_V*", "_K_V_COLOR", true}, {"_k_v*", "_K_V", true},
      {"A?C", "ABC", true},     {"A?C", "AC", false},          {"*X", "ABX", true},
      {"*X", "ABXY", false},    {"A*B*C", "AXXBYC", true},     {"", "A", false},
  };
  for (const Case& c : cases) EXPECT_EQ(host::Memvars::matches(c.skel, c.name), c.match) << c.skel << " " << c.name;
}

// Two work areas: 1 "CUST" with NAME and AGE, 2 "ORD" with NAME.
class FakeFields : public host::DataFields {
 public:
  struct Area {
    std::string alias;
    std::vector<std::string> names;
    std::vector<host::Value> values;
    uint64_t stamp = 1;
  };
  std::map<int, Area> areas;
  int current = 1;
  int lookups = 0;

  int currentArea() override { return current; }
  uint64_t areaStamp(int area) override { return areas.count(area) ? areas[area].stamp : 0; }
  int areaOfAlias(std::string_view alias) override {
    for (auto& [n, a] : areas)
      if (host::Routines::key(alias) == a.alias) return n;
    return 0;
  }
  int fieldIndex(int area, std::string_view name) override {
    ++lookups;
    auto it = areas.find(area);
    if (it == areas.end()) return -1;
    for (size_t i = 0; i < it->second.names.size(); ++i)
      if (it->second.names[i] == name) return int(i);
    return -1;
  }
  host::Value getField(host::Runtime&, int area, int index) override { return areas[area].values[size_t(index)]; }
  void putField(host::Runtime&, int area, int index, const host::Value& v) override {
    areas[area].values[size_t(index)] = v;
  }
  int selectArea(int area) override {
    int old = current;
    current = area;
    return old;
  }
};

class Fields : public ExprTest {
 protected:
  void SetUp() override {
    f.areas[1] = {"CUST", {"NAME", "AGE"}, {host::Value("Ann"), host::Value(40)}};
    f.areas[2] = {"ORD", {"NAME"}, {host::Value("Order")}};
    rt.setFields(&f);
    rt.memvars().assign("name", host::Value("memvar"));
  }
  FakeFields f;
};

TEST_F(Fields, ResolveBeforeMemoryVariables) {
  const exprtest::Case cases[] = {
      {"name", "C:Ann"},
      {"M->name", "C:memvar"},
      {"MEMVAR->name", "C:memvar"},
      {"FIELD->name", "C:Ann"},
      {"_FIELD->age + 1", "N:        41"},
      {"ord->name", "C:Order"},
      {"FIELD->ord->name", "C:Order"},
      {"(2)->name", "C:Order"},
      {"('ord')->name", "C:Order"},
      {"ord->(name + '/' + cust->name)", "C:Order/Ann"},
      {"nosuch->name", "E:15/1002"},
      {"cust->nosuch", "E:14/1003"},
      {"FIELD->nosuch", "E:14/1003"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.text), c.want) << c.text;
  EXPECT_EQ(f.current, 1);  // alias->(expr) put the area back
}

TEST_F(Fields, AssignmentGoesToTheFieldAndPositionsAreCached) {
  EXPECT_EQ(run("age := age + 1"), "N:        41");
  EXPECT_EQ(f.areas[1].values[1].num(), 41);
  EXPECT_EQ(run("M->name := 'changed'"), "C:changed");
  EXPECT_EQ(f.areas[1].values[0].str(), "Ann");
  EXPECT_EQ(run("ord->name := 'x'"), "C:x");
  EXPECT_EQ(f.areas[2].values[0].str(), "x");

  host::BlockRef b = rt.compileBlock("name");
  rt.evalBlock(b);
  int before = f.lookups;
  for (int i = 0; i < 5; ++i) rt.evalBlock(b);
  EXPECT_EQ(f.lookups, before);
  // A table opened in the area changes its stamp: the name is looked up again.
  f.areas[1] = {"CUST", {"AGE"}, {host::Value(3)}, 2};
  EXPECT_EQ(rt.evalBlock(b).str(), "changed");
  EXPECT_GT(f.lookups, before);
  f.current = 2;
  EXPECT_EQ(rt.evalBlock(b).str(), "x");
}

TEST_F(Fields, StepsAndCompoundAssignmentsGoToAFieldThatHidesAVariable) {
  rt.memvars().assign("age", host::Value(1));
  EXPECT_EQ(run("(age++, ++age, age += 2, age)"), "N:        44");
  EXPECT_EQ(f.areas[1].values[1].num(), 44);
  EXPECT_EQ(run("M->age"), "N:         1");
  EXPECT_EQ(run("(M->age++, M->age *= 3, M->age)"), "N:         6");
}

}  // namespace
