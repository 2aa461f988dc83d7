// READ over GET entries driven by key scripts: values put back, the READ keys, WHEN, VALID, RANGE.
#include <gtest/gtest.h>

#include "host/interact/get.h"
#include "host/interact/read.h"
#include "host/lib/fmt.h"
#include "session.h"

using namespace host;
using namespace interact_test;

namespace {

Value makeGet(Session& s, int row, int col, const char* name, const char* picture = nullptr) {
  Args a({Value(row), Value(col), Value(), Value(name), picture ? Value(picture) : Value()});
  return s.rt.call("GETNEW", a);
}

bool read(Session& s, std::vector<Value> gets) { return interact::readModal(s.rt, Value::array(std::move(gets))); }

}  // namespace

TEST(Read, EntriesPutTheirValueBackWithItsType) {
  struct Case { const char* keys; Value start; const char* pic; Value want; };
  const Date xmas{lib::dayNumber(1999, 12, 25)};
  const Case cases[] = {
      {"J{Enter}", Value("hello"), nullptr, Value("Jello")},
      {"{Ins}ab{Enter}", Value("xyz "), nullptr, Value("abxy")},
      {"{End}{Bs}x{Enter}", Value("help"), nullptr, Value("hex ")},
      {"xyz", Value("abc"), "@!", Value("XYZ")},  // typing past the end ends the entry
      {"123456", Value("      "), "@R 999-999", Value("123456")},
      {"12.5{Enter}", Value(0), "999.99", Value(12.5)},
      {"-7{Enter}", Value(3), nullptr, Value(-7)},
      {"1.5{Enter}", Value(0), nullptr, Value(1)},  // no decimals: the point ends the typing
      {"1.5{Enter}", Value(0), "99.9", Value(1.5)},
      {"{Right}5{Enter}", Value(123), "999", Value(153)},  // a cursor key first keeps the number
      {"122599", Value(Date{}), nullptr, Value(xmas)},
      {"y", Value(false), nullptr, Value(true)},
      {"n", Value(true), "Y", Value(false)},
      {"abc{Esc}", Value("hello"), nullptr, Value("hello")},
      {"{Ctrl-Y}{Enter}", Value("hello"), nullptr, Value("     ")},
      {"ab{Ctrl-U}{Enter}", Value("hello"), nullptr, Value("hello")},
      {"ABCD{Enter}", Value("abcdefgh"), "XXXX", Value("ABCDefgh")},  // the tail beyond the template stays
  };
  for (const auto& c : cases) {
    Session s(c.keys);
    s.var("X", c.start);
    read(s, {makeGet(s, 5, 10, "x", c.pic)});
    const Value& got = s.var("X");
    ASSERT_EQ(got.type(), c.want.type()) << c.keys;
    if (got.isChar()) { EXPECT_EQ(got.str(), c.want.str()) << c.keys; }
    if (got.isNum()) { EXPECT_DOUBLE_EQ(got.num(), c.want.num()) << c.keys; }
    if (got.isDate()) { EXPECT_EQ(got.date().jd, c.want.date().jd) << c.keys; }
    if (got.isLogical()) { EXPECT_EQ(got.logical(), c.want.logical()) << c.keys; }
  }
}

TEST(Read, MovesBetweenEntriesAndEndsOnTheReadKeys) {
  struct Case { const char* keys; const char* a; const char* b; int last; };
  const Case cases[] = {
      {"x{Down}y{Up}z{Ctrl-W}", "za", "yb", 23},
      {"x{Enter}y{Enter}", "xa", "yb", 13},
      {"x{PgDn}", "xa", "bb", 3},
      {"x{Tab}y{Shift-Tab}z{PgUp}", "za", "yb", 18},
      {"{Down}{Down}q{Enter}", "aa", "qb", 13},  // Down on the last entry stays (SET EXIT off)
      {"{Up}q{Enter}{Enter}", "qa", "bb", 13},   // so does Up on the first
      {"x{Down}y{Esc}", "xa", "bb", 27},         // Esc keeps what was already left
  };
  for (const auto& c : cases) {
    Session s(c.keys);
    s.var("A", Value("aa"));
    s.var("B", Value("bb"));
    read(s, {makeGet(s, 1, 0, "a"), makeGet(s, 2, 0, "b")});
    EXPECT_EQ(s.var("A").str(), c.a) << c.keys;
    EXPECT_EQ(s.var("B").str(), c.b) << c.keys;
    EXPECT_EQ(s.lastKey(), c.last) << c.keys;
  }
}

TEST(Read, SetExitLetsUpAndDownLeaveAtTheEnds) {
  Session s("{Up}x{Enter}");
  s.rt.sets().set(SET_EXIT, Value(true));
  s.var("A", Value("aa"));
  EXPECT_FALSE(read(s, {makeGet(s, 1, 0, "a")}));
  EXPECT_EQ(s.var("A").str(), "aa");
  EXPECT_EQ(s.pending(), 2);  // the rest of the script waits for whoever reads next
}

TEST(Read, ConfirmHoldsAFullEntryUntilEnter) {
  Session s("abcd{Down}z{Enter}");
  s.rt.sets().set(SET_CONFIRM, Value(true));
  s.var("A", Value("xxx"));
  s.var("B", Value("yy"));
  read(s, {makeGet(s, 1, 0, "a"), makeGet(s, 2, 0, "b")});
  EXPECT_EQ(s.var("A").str(), "abc");  // "d" found the entry full
  EXPECT_EQ(s.var("B").str(), "zy");
}

TEST(Read, WhenSkipsAndValidHolds) {
  Session s("5{Enter}{Home}{Ctrl-Y}20{Enter}c{Enter}");
  s.var("N", Value(0));
  s.var("SKIP", Value("ss"));
  s.var("C", Value("zz"));
  Value n = makeGet(s, 1, 0, "n", "999");
  static_cast<interact::GetObject*>(n.object().get())->postBlock =
      block([](Runtime& rt, Args&) { return Value(rt.memvars().find("N")->num() > 10); });
  Value skip = makeGet(s, 2, 0, "skip");
  static_cast<interact::GetObject*>(skip.object().get())->preBlock = block([](Runtime&, Args&) { return Value(false); });
  EXPECT_TRUE(read(s, {n, skip, makeGet(s, 3, 0, "c")}));
  EXPECT_DOUBLE_EQ(s.var("N").num(), 20);
  EXPECT_EQ(s.var("SKIP").str(), "ss");
  EXPECT_EQ(s.var("C").str(), "cz");
  EXPECT_TRUE(s.rt.call("UPDATED").logical());
}

TEST(Read, RangeShowsItsMessageAndRefusesTheValue) {
  Session s("50");
  s.var("N", Value(5));
  Value g = makeGet(s, 4, 0, "n", "99");
  static_cast<interact::GetObject*>(g.object().get())->postBlock = block([](Runtime& rt, Args& a) {
    return rt.call("RANGECHECK", {a[0], Value(), Value(1), Value(10)});
  });
  EXPECT_TRUE(s.runsOut([&] { read(s, {g}); }));
  EXPECT_NE(s.row(0).find("Range: 1 - 10"), std::string::npos) << s.row(0);
}

// Esc after a turned-down value leaves the variable as it was on entry.
TEST(Read, EscapeAfterARejectedValuePutsTheEntryValueBack) {
  struct Case {
    const char* what;
    std::function<Value(Runtime&, Args&)> check;
  } cases[] = {
      {"VALID", [](Runtime& rt, Args&) { return Value(rt.memvars().find("K")->num() > 3); }},
      {"RANGE", [](Runtime& rt, Args& a) { return rt.call("RANGECHECK", {a[0], Value(), Value(3), Value(9)}); }},
  };
  for (auto& c : cases) {
    Session s("2{Enter}{Esc}");
    s.var("K", Value(5));
    Value g = makeGet(s, 10, 5, "k");
    static_cast<interact::GetObject*>(g.object().get())->postBlock = block(c.check);
    read(s, {g});
    EXPECT_DOUBLE_EQ(s.var("K").num(), 5) << c.what;
  }
}

TEST(Read, BadDateStaysInTheEntry) {
  Session s("139999");
  s.var("D", Value(Date{}));
  EXPECT_TRUE(s.runsOut([&] { read(s, {makeGet(s, 4, 0, "d")}); }));
  EXPECT_NE(s.row(0).find("Invalid Date"), std::string::npos) << s.row(0);
  EXPECT_TRUE(s.var("D").date().empty());
}

TEST(Read, EntriesShowWithDelimitersAndScroll) {
  struct Case { bool delim; const char* pic; const char* value; const char* row; };
  const Case cases[] = {
      {false, nullptr, "abc", "     abc"},
      {true, nullptr, "abc", "     :abc:"},
      {false, "@S4", "abcdefgh", "     abcd"},
      {false, "999.99", nullptr, "      12.50"},
  };
  for (const auto& c : cases) {
    Session s("");
    s.rt.sets().set(SET_DELIMITERS, Value(c.delim));
    s.var("X", c.value ? Value(c.value) : Value(12.5));
    s.screen().setCursor(3, 5);
    s.rt.call("__GET", {Value(), Value("x"), c.pic ? Value(c.pic) : Value(), Value(), Value()});
    EXPECT_EQ(s.row(3), c.row) << c.value;
  }
}

TEST(Read, ScrollingEntryFollowsTheCursor) {
  Session s("{End}");
  s.var("X", Value("abcdefgh"));
  EXPECT_TRUE(s.runsOut([&] { read(s, {makeGet(s, 2, 0, "x", "@S4")}); }));
  EXPECT_EQ(s.row(2), "efgh");
}

TEST(Read, KillReadEndsTheReadFromAHotKey) {
  Session s("{F2}x{Enter}");
  s.var("A", Value("aa"));
  Value kill = block([](Runtime& rt, Args&) { return rt.call("__KILLREAD"); });
  term::terminal(s.rt).keyboard().setKey(-1, &kill);
  read(s, {makeGet(s, 1, 0, "a")});
  EXPECT_EQ(s.var("A").str(), "aa");
  EXPECT_EQ(s.pending(), 2);
}

TEST(Read, ReadVarNamesTheEntryForHotKeys) {
  Session s("{F2}{Enter}");
  s.var("SEEN", Value(""));
  s.var("A", Value("aa"));
  Value b = block([](Runtime& rt, Args& a) {
    *rt.memvars().find("SEEN") = Value(a[2].str() + "/" + rt.call("READVAR").str());
    return Value();
  });
  term::terminal(s.rt).keyboard().setKey(-1, &b);
  read(s, {makeGet(s, 1, 0, "a")});
  EXPECT_EQ(s.var("SEEN").str(), "A/A");
}

TEST(Read, GetObjectMembersByName) {
  Session s("");
  s.var("X", Value("abc"));
  Value g = makeGet(s, 7, 9, "x", "@!");
  Object& o = *g.object();
  Value v;
  ASSERT_TRUE(o.get("row", v));
  EXPECT_EQ(v.num(), 7);
  ASSERT_TRUE(o.get("NAME", v));
  EXPECT_EQ(v.str(), "x");
  ASSERT_TRUE(o.get("hasFocus", v));
  EXPECT_FALSE(v.logical());
  Args none;
  ASSERT_TRUE(o.call(s.rt, "setFocus", none, v));
  ASSERT_TRUE(o.get("buffer", v));
  EXPECT_EQ(v.str(), "abc");
  Args ch({Value("z")});
  ASSERT_TRUE(o.call(s.rt, "insert", ch, v));
  ASSERT_TRUE(o.get("buffer", v));
  EXPECT_EQ(v.str(), "Zab");
  ASSERT_TRUE(o.call(s.rt, "assign", none, v));
  EXPECT_EQ(s.var("X").str(), "Zab");
  EXPECT_FALSE(o.get("noSuchMember", v));
}

TEST(Read, ScoreboardShowsInsertModeOnly) {
  struct Case { bool scoreboard; const char* keys; std::string row0; bool insertAfter; };
  const std::string status = std::string(58, ' ') + "Status";
  const Case cases[] = {
      {true, "{Ins}", std::string(58, ' ') + "StInss", true},
      {true, "{Ins}{Ins}", std::string(58, ' ') + "St   s", false},
      {true, "x", status, false},  // a read with insert off leaves row 0 alone
      {false, "{Ins}", status, true},
  };
  for (const auto& c : cases) {
    Session s(c.keys);
    s.rt.sets().set(SET_SCOREBOARD, Value(c.scoreboard));
    s.screen().write(0, 58, "Status", 7);
    s.var("A", Value("aa"));
    EXPECT_TRUE(s.runsOut([&] { read(s, {makeGet(s, 5, 0, "a")}); }));
    EXPECT_EQ(s.row(0), c.row0) << c.keys;
    EXPECT_EQ(s.rt.sets().flag(SET_INSERT), c.insertAfter) << c.keys;
  }
}

TEST(Read, TheFormatProcedureRunsFirstUntilItIsClosed) {
  Session s("{Enter}{Enter}");
  int runs = 0;
  s.rt.routines().add("FMTPROC", [&](Runtime&, Args&) { ++runs; return Value(); });
  s.rt.call("__SETFORMAT", {s.rt.compileBlock("FMTPROC()")});
  s.rt.call("READMODAL", {Value::array()});
  EXPECT_EQ(runs, 1);
  s.rt.call("__SETFORMAT");
  s.rt.call("READMODAL", {Value::array()});
  EXPECT_EQ(runs, 1);
}

TEST(Read, TypeMemberNamesTheVariablesTypeWithAndWithoutTheFocus) {
  struct Case { Value value; const char* type; };
  const Case cases[] = {
      {Value("abc"), "C"}, {Value(12), "N"}, {Value(Date{}), "D"}, {Value(true), "L"}, {Value::memo("m"), "C"},
  };
  for (const auto& c : cases) {
    Session s("");
    s.var("X", c.value);
    Value g = makeGet(s, 1, 1, "x");
    Object& o = *g.object();
    Value v;
    ASSERT_TRUE(o.get("type", v));
    EXPECT_EQ(v.str(), c.type) << "before the focus";
    Args none;
    o.call(s.rt, "setFocus", none, v);
    ASSERT_TRUE(o.get("type", v));
    EXPECT_EQ(v.str(), c.type) << "with the focus";
  }
}
