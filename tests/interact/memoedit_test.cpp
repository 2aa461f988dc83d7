// MEMOEDIT driven by key scripts: editing keys, saving and abandoning, the window, the user function.
#include <gtest/gtest.h>

#include "session.h"

using namespace host;
using namespace interact_test;

namespace {

struct Memo {
  const char* text = "";
  int top = 5, left = 10, bottom = 10, right = 39;
  Value edit = Value(true);
  Value udf;
  int lineLen = 0, tab = 0, textRow = 0, textCol = 0, winRow = 0, winCol = 0;
};

Value memoedit(Session& s, const Memo& m) {
  auto opt = [](int n) { return n ? Value(n) : Value(); };
  return s.rt.call("MEMOEDIT", {Value(m.text), Value(m.top), Value(m.left), Value(m.bottom), Value(m.right), m.edit,
                                m.udf, opt(m.lineLen), opt(m.tab), opt(m.textRow), opt(m.textCol), opt(m.winRow),
                                opt(m.winCol)});
}

}  // namespace

TEST(Memoedit, EditingKeysAndTheTextReturned) {
  struct Case { const char* text; const char* keys; std::string want; };
  const Case cases[] = {
      {"hello", "X{Ctrl-W}", "Xello"},
      {"hello", "{Ins}ab{Enter}cd{Ctrl-W}", "ab\r\ncdhello"},
      {"hello", "abc{Esc}", "hello"},
      {"", "the quick brown fox jumps over the lazy dog{Ctrl-W}",
       "the quick brown fox jumps over \x8D\nthe lazy dog"},  // the blank hangs past the margin
      {"one\r\ntwo\r\nthree", "{Down}{Ctrl-Y}{Ctrl-W}", "one\r\nthree"},
      {"one two three", "{Ctrl-T}{Ctrl-W}", "two three"},
      {"ab\r\ncd", "{Down}{Bs}{Ctrl-W}", "abcd"},
      {"abc", "{End}{Ins}{Tab}x{Ctrl-W}", "abc x"},
      {"abc", "{Del}{Ctrl-W}", "bc"},
      {"one two", "{Ctrl-Right}X{Ctrl-W}", "one Xwo"},
  };
  for (const auto& c : cases) {
    Session s(c.keys);
    Memo m;
    m.text = c.text;
    EXPECT_EQ(memoedit(s, m).str(), c.want) << c.keys;
  }
}

TEST(Memoedit, ViewModeChangesNothing) {
  Session s("xyz{Del}{Down}{Ctrl-W}");
  Memo m;
  m.text = "abc\r\ndef";
  m.edit = Value(false);
  EXPECT_EQ(memoedit(s, m).str(), "abc\r\ndef");
  EXPECT_EQ(s.row(5), "          abc");
  EXPECT_EQ(s.row(6), "          def");
}

TEST(Memoedit, UserFunctionOfFalseOnlyPaints) {
  Session s("");
  Memo m;
  m.text = "shown";
  m.udf = Value(false);
  EXPECT_EQ(memoedit(s, m).str(), "shown");
  EXPECT_EQ(s.row(5), "          shown");
}

TEST(Memoedit, StartPositionAndWindowRow) {
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "line" + std::to_string(i) + (i < 20 ? "\r\n" : "");
  Session s("X");
  Memo m;
  m.text = text.c_str();
  m.top = 0, m.left = 0, m.bottom = 4, m.right = 19;
  m.textRow = 10, m.winRow = 2;
  EXPECT_TRUE(s.runsOut([&] { memoedit(s, m); }));
  EXPECT_EQ(s.row(0), "line8");
  EXPECT_EQ(s.row(2), "Xine10");
  EXPECT_EQ(s.screen().row(), 2);
  EXPECT_EQ(s.screen().col(), 1);
}

TEST(Memoedit, OneRowEditorScrollsALongLine) {
  std::string keys(100, 'a');
  keys += "bcd";
  Session s(keys);
  Memo m;
  m.top = m.bottom = 24, m.left = 2, m.right = 78, m.lineLen = 256;
  EXPECT_TRUE(s.runsOut([&] { memoedit(s, m); }));
  std::string row = s.row(24);
  EXPECT_EQ(row.substr(row.size() - 3), "bcd");
  EXPECT_EQ(s.screen().col(), 78);
}

TEST(Memoedit, UserFunctionModesAndAnswers) {
  // The function logs "mode:line:col" and answers from its own script.
  struct Case { const char* keys; std::vector<int> answers; std::string want; const char* log; };
  const Case cases[] = {
      // Init, then F2 unknown with the text untouched, then Ctrl-W by default.
      {"{F2}{Ctrl-W}", {0, 0, 0}, "abc", "3:1:0 1:1:0 1:1:0"},
      // After typing the text counts as altered.
      {"x{F2}{Ctrl-W}", {0, 0, 0}, "xbc", "3:1:0 2:1:1 2:1:1"},
      // An answer of 23 acts as Ctrl-W.
      {"x{F2}", {0, 23}, "xbc", "3:1:0 2:1:1"},
      // ME_IGNORE keeps Esc from abandoning the edit.
      {"x{Esc}{Ctrl-W}", {0, 32, 0}, "xbc", "3:1:0 2:1:1 2:1:1"},
      // ME_DATA types an otherwise unknown key... a Ctrl key has no character to type.
      {"{Ctrl-L}{Ctrl-W}", {0, 33, 0}, "abc", "3:1:0 1:1:0 1:1:0"},
  };
  for (const auto& c : cases) {
    Session s(c.keys);
    s.var("LOG", Value(""));
    size_t next = 0;
    auto answers = c.answers;
    s.rt.routines().add("MEMOFN", [&next, answers](Runtime& rt, Args& a) {
      Value* log = rt.memvars().find("LOG");
      std::string e = std::to_string(int(a[0].num())) + ":" + std::to_string(int(a[1].num())) + ":" +
                      std::to_string(int(a[2].num()));
      *log = Value(log->str().empty() ? e : log->str() + " " + e);
      return Value(next < answers.size() ? answers[next++] : 0);
    });
    Memo m;
    m.text = "abc";
    m.udf = Value("memofn");
    EXPECT_EQ(memoedit(s, m).str(), c.want) << c.keys;
    EXPECT_EQ(s.var("LOG").str(), c.log) << c.keys;
  }
}

TEST(Memoedit, IdleCallsComeWhenTheBufferIsEmpty) {
  Session s("a{Wait}b{Wait}{Ctrl-W}");
  s.var("IDLES", Value(0));
  s.rt.routines().add("MEMOFN", [](Runtime& rt, Args& a) {
    if (a[0].num() == 0) {
      Value* n = rt.memvars().find("IDLES");
      *n = Value(n->num() + 1);
    }
    return Value(0);
  });
  Memo m;
  m.udf = Value("memofn");
  EXPECT_EQ(memoedit(s, m).str(), "ab");
  EXPECT_EQ(s.var("IDLES").num(), 2);
}

TEST(Memoedit, HotKeysKnowTheEditorCalledThem) {
  Session s("{F3}{Ctrl-W}");
  s.var("PROC", Value(""));
  Value b = block([](Runtime& rt, Args& a) {
    *rt.memvars().find("PROC") = a[0];
    return Value();
  });
  term::terminal(s.rt).keyboard().setKey(-2, &b);
  memoedit(s, Memo{});
  EXPECT_EQ(s.var("PROC").str(), "MEMOEDIT");
}

TEST(Memoedit, LargeTextComesBackWhole) {
  std::string big;
  for (int i = 0; big.size() < 70000; ++i) big += "Line " + std::to_string(i) + " of a long text\r\n";
  Session s("{Ctrl-PgDn}{PgDn}{PgDn}{Ctrl-Home}{Ctrl-W}");
  Memo m;
  m.text = big.c_str();
  m.lineLen = 60;
  EXPECT_EQ(memoedit(s, m).str(), big);
}

TEST(Memoedit, HotKeyStuffingCtrlWEndsWithTheEditedText) {
  // The dot prompt's line editor: Enter is a hot key that stuffs Ctrl-W.
  struct Case { const char* keys; const char* want; int last; };
  const Case cases[] = {
      {"dir{Enter}", "dir", 23},
      {"use x{Left}{Bs}{Enter}", "usex", 23},
      {"typed{Esc}", "old", 27},
  };
  for (const auto& c : cases) {
    Session s(c.keys);
    Value stuff = block([](Runtime& rt, Args&) {
      term::terminal(rt).keyboard().stuff(23);
      return Value();
    });
    term::terminal(s.rt).keyboard().setKey(13, &stuff);
    Memo m;
    m.text = c.keys[0] == 't' ? "old" : "";
    m.top = m.bottom = 24, m.left = 2, m.right = 78, m.lineLen = 256;
    s.rt.sets().set(SET_INSERT, Value(true));
    EXPECT_EQ(memoedit(s, m).str(), c.want) << c.keys;
    EXPECT_EQ(s.lastKey(), c.last) << c.keys;
  }
}

TEST(Memoedit, F1CallsHelpUntilItsKeyIsTakenAwayAndPutBack) {
  Session s("{F1}{F1}{F1}{Ctrl-W}");
  s.var("HELPS", Value(0));
  s.var("UNKNOWN", Value(0));
  s.rt.routines().add("HELP", [](Runtime& rt, Args&) {
    Value& n = *rt.memvars().find("HELPS");
    n = Value(n.num() + 1);
    // The first call takes F1 away from HELP, so the next F1 reaches the user function.
    auto& kb = term::terminal(rt).keyboard();
    Value none;
    if (n.num() == 1) rt.memvars().declarePublic("SAVED") = kb.setKey(28, &none);
    return Value();
  }, true);
  s.rt.routines().add("memofn", [](Runtime& rt, Args& a) {
    if (a[0].num() != 1 || term::terminal(rt).keyboard().lastKey() != 28) return Value(0);
    Value& n = *rt.memvars().find("UNKNOWN");
    n = Value(n.num() + 1);
    term::terminal(rt).keyboard().setKey(28, rt.memvars().find("SAVED"));  // HELP has F1 again
    return Value(0);
  });
  Memo m;
  m.udf = Value("memofn");
  memoedit(s, m);
  EXPECT_EQ(s.var("HELPS").num(), 2);
  EXPECT_EQ(s.var("UNKNOWN").num(), 1);
}
