// Keys under the virtual clock: INKEY waits, held script segments, KEYBOARD, NEXTKEY, LASTKEY, SETKEY.
#include <gtest/gtest.h>

#include "fixture.h"
#include "host/core/memvar.h"
#include "host/term/function_keys.h"

using termtest::TermFixture;

namespace {

using termtest::block;

TEST(Keyboard, InkeyTimingUnderTheVirtualClock) {
  TermFixture f("a");
  double t0 = f.now();
  EXPECT_EQ(f.call("INKEY").num(), 'a');
  EXPECT_EQ(f.call("INKEY").num(), 0);  // no argument: no wait
  EXPECT_EQ(f.now(), t0);
  EXPECT_EQ(f.call("INKEY", {2}).num(), 0);  // no key: 0 at once, the clock moves on
  EXPECT_EQ(f.now(), t0 + 2);
  EXPECT_EQ(f.call("INKEY", {0.5}).num(), 0);
  EXPECT_EQ(f.now(), t0 + 2.5);
  EXPECT_THROW(f.call("INKEY", {0}), host::term::ScriptEnded);  // wait for ever, script used up
  EXPECT_EQ(f.call("LASTKEY").num(), 'a');
}

TEST(Keyboard, HeldSegmentsWaitForAWait) {
  TermFixture f("x{Wait}y{Wait 5}z");
  double t0 = f.now();
  EXPECT_EQ(f.call("INKEY").num(), 'x');
  // Polls do not see held keys: a menu that looks for typed-ahead keys draws first.
  EXPECT_EQ(f.call("NEXTKEY").num(), 0);
  EXPECT_EQ(f.call("INKEY").num(), 0);
  EXPECT_EQ(f.call("INKEY", {0}).num(), 'y');
  EXPECT_EQ(f.now(), t0);
  EXPECT_EQ(f.call("INKEY", {1}).num(), 'z');  // a timed wait releases too; {Wait 5} moved the clock
  EXPECT_EQ(f.now(), t0 + 5);
  EXPECT_THROW(f.term().keyboard().waitKey(), host::term::ScriptEnded);
}

// A record loop over many records polls once a record: the next line's keys
// must wait for the prompt, however long the loop.
TEST(Keyboard, LongPollingNeverReleasesHeldKeys) {
  TermFixture f("a{Wait}{Esc}");
  EXPECT_EQ(f.call("INKEY").num(), 'a');
  for (int i = 0; i < 50000; ++i) ASSERT_EQ(f.call("INKEY").num(), 0) << "poll " << i;
  EXPECT_EQ(f.call("INKEY", {0}).num(), 27);
}

TEST(Keyboard, EndlessPollingEndsOnceTheScriptIsUsedUp) {
  TermFixture f("");
  EXPECT_THROW(
      {
        for (int i = 0; i < 1000000; ++i) f.call("INKEY");
      },
      host::term::ScriptEnded);
}

TEST(Keyboard, KeyboardNextkeyLastkey) {
  TermFixture f("s");
  f.call("__KEYBOARD", {"ab"});
  EXPECT_EQ(f.call("NEXTKEY").num(), 'a');
  EXPECT_EQ(f.call("NEXTKEY").num(), 'a');  // NEXTKEY leaves the key
  EXPECT_EQ(f.call("LASTKEY").num(), 0);
  EXPECT_EQ(f.call("INKEY").num(), 'a');
  EXPECT_EQ(f.call("LASTKEY").num(), 'a');
  f.call("__KEYBOARD", {std::string("\x0D\x1B", 2)});  // KEYBOARD clears first; codes through CHR()
  EXPECT_EQ(f.call("INKEY").num(), 13);
  EXPECT_EQ(f.call("INKEY").num(), 27);
  EXPECT_EQ(f.call("INKEY").num(), 's');  // the script's keys were not in the buffer yet
  f.call("__KEYBOARD", {"zz"});
  f.call("__KEYBOARD");  // CLEAR TYPEAHEAD
  EXPECT_EQ(f.call("INKEY").num(), 0);
  EXPECT_EQ(f.call("LASTKEY").num(), 's');  // clearing the buffer keeps LASTKEY
}

TEST(Keyboard, TypeaheadLimitsStuffing) {
  TermFixture f;
  EXPECT_EQ(f.call("SETTYPEAHEAD", {3}).num(), 50);
  f.call("__KEYBOARD", {"abcdef"});
  std::string got;
  while (int k = int(f.call("INKEY").num())) got += char(k);
  EXPECT_EQ(got, "abc");
}

TEST(Keyboard, SetKeyFiresInWaitStatesOnly) {
  TermFixture f("{F2}{F2}q");
  std::vector<std::string> calls;
  host::Value b = block([&](host::Args& a) {
    calls.push_back(a[0].str() + "/" + std::to_string(int(a[1].num())) + "/" + a[2].str());
    return host::Value();
  });
  EXPECT_TRUE(f.call("SETKEY", {-1, b}).isNil());
  EXPECT_TRUE(f.call("SETKEY", {-1}).isBlock());
  f.rt.stack().push("EDITOR");
  f.rt.stack().setLine(42);
  EXPECT_EQ(f.call("INKEY").num(), -1);  // INKEY hands the key over and calls nothing
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(f.term().keyboard().waitKey("CNAME"), 'q');
  EXPECT_EQ(calls, std::vector<std::string>{"EDITOR/42/CNAME"});
  f.rt.stack().pop();
  // Unbinding with NIL returns the old block.
  EXPECT_TRUE(f.call("SETKEY", {-1, host::Value()}).isBlock());
  EXPECT_TRUE(f.call("SETKEY", {-1}).isNil());
}

TEST(Keyboard, SetKeyBlockMayStuffKeysToEndTheWait) {
  TermFixture f("{F10}");
  f.call("SETKEY", {-9, block([&](host::Args&) {
                      f.call("__KEYBOARD", {std::string(1, char(23))});
                      return host::Value();
                    })});
  EXPECT_EQ(f.term().keyboard().waitKey(), 23);
  EXPECT_EQ(f.call("LASTKEY").num(), 23);
}

TEST(Keyboard, SetFunctionTypesItsTextWithSemicolonsAsEnter) {
  struct Case {
    int n, code;
  };
  for (Case c : {Case{1, 28}, {2, -1}, {10, -9}, {11, -10}, {25, -24}, {40, -39}, {41, 0}, {0, 0}})
    EXPECT_EQ(host::term::functionKeyCode(c.n), c.code) << c.n;
  TermFixture f("{Shift-F3}");
  f.call("__SETFUNCTION", {13, std::string("DIR;")});
  EXPECT_EQ(host::term::functionKeyText(f.rt, 13), "DIR\r");
  std::string typed;
  for (int k; (k = f.term().keyboard().waitKey()) != 13;) typed += char(k);
  EXPECT_EQ(typed, "DIR");
  // An empty text takes the key back.
  f.call("__SETFUNCTION", {13, std::string()});
  EXPECT_EQ(host::term::functionKeyText(f.rt, 13), "");
  EXPECT_TRUE(f.call("SETKEY", {-12}).isNil());
}

TEST(Keyboard, ToneSleepsOnTheClockAndRings) {
  TermFixture f;
  double t0 = f.now();
  f.call("TONE", {2000, 18.2});
  EXPECT_NEAR(f.now() - t0, 1.0, 1e-9);
  EXPECT_EQ(f.backend->bells(), 1);
  EXPECT_FALSE(f.call("READINSERT", {true}).logical());
  EXPECT_TRUE(f.call("READINSERT").logical());
}

}  // namespace

// Alt-C from the keyboard ends the program while SETCANCEL allows it; a
// stuffed Alt-C, or one with cancelling off, is an ordinary key.
TEST(Keyboard, AltCEndsTheProgramOnlyWhenCancelIsOn) {
  struct Case {
    bool cancel;
    bool stuffed;
    bool quits;
  } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cancel " << c.cancel << " stuffed " << c.stuffed);
    TermFixture f(c.stuffed ? "" : "{Alt-C}");
    f.rt.sets().set(host::SET_CANCEL, host::Value(c.cancel));
    f.rt.setErrorLevel(3);
    if (c.stuffed) f.term().keyboard().stuff(302);
    if (c.quits) {
      try {
        f.call("INKEY", {0});
        ADD_FAILURE() << "Alt-C did not end the program";
      } catch (const host::QuitSignal& q) {
        EXPECT_EQ(q.code, 3);
      }
    } else {
      EXPECT_EQ(f.call("INKEY", {0}).num(), 302);
    }
  }
}
