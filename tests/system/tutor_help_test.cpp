// Help texts: the HELP command with and without a topic, F1 on the line being typed, in the tutor and in a READ.
#include <gtest/gtest.h>

#include "tutor_fixture.h"

namespace {

using host::Value;
using tutortest::rowOf;

class Help : public tutortest::TutorTest {
 protected:
  std::string firstLine(size_t call) {
    if (call >= memoCalls.size()) return "<no help shown>";
    const std::string& t = memoCalls[call].text;
    return t.substr(0, t.find('\r'));
  }
};

TEST_F(Help, HelpWithATopicShowsItsTextReadOnly) {
  struct Case {
    const char* keys;
    const char* first;
    const char* title;
  } cases[] = {
      {"HELP TYPE{Enter}", "TYPE <file> [TO PRINTER | TO FILE <file>]", " TYPE"},  // the command first
      {"HELP TYPE(){Enter}", "TYPE(<cExpression>) --> cType", " TYPE()"},
      {"help valtype(){Enter}", "VALTYPE(<value>) --> cType", " VALTYPE()"},
      {"HELP ?{Enter}", "? [<expression list>]", " ?"},
      {"HELP @ SAY{Enter}", "@ <nRow>, <nCol> SAY <value> [PICTURE <cPicture>]", " @ SAY"},  // not @ PROMPT
      {"HELP set order{Enter}", "SET ORDER TO [<nIndex>]", " SET ORDER"},
      {"HELP INKEY{Enter}", "INKEY", " INKEY"},                       // the key tester
      {"HELP INKEY(){Enter}", "KEYBOARD <cKeys>", " INKEY()"},      // the function, told on KEYBOARD's page
  };
  for (const Case& c : cases) {
    memoCalls.clear();
    harness::Session s(c.keys, here());
    memoStandIn(s);
    s.run();
    EXPECT_EQ(firstLine(0), c.first) << c.keys;
    if (!memoCalls.empty()) {
      EXPECT_EQ(memoCalls[0].title, c.title);
      EXPECT_TRUE(memoCalls[0].protect);
    }
    // The user's work area is current again; the help table stays open in its own.
    EXPECT_EQ(s.rt().call("SELECT").num(), 1) << c.keys;
    EXPECT_EQ(s.rt().call("SELECT", {Value("KVHELP")}).num(), 101) << c.keys;
  }
}

TEST_F(Help, NoTopicOrAnUnknownOneOffersTheListOfTopics) {
  for (const char* keys : {"HELP{Enter}{Wait}", "HELP NOSUCH{Enter}{Wait}"}) {
    harness::Session s(keys, here());
    memoStandIn(s);
    s.run();
    EXPECT_NE(rowOf(s, " VEXOR Help Topics "), -1) << keys;
    EXPECT_NE(rowOf(s, "Command"), -1) << keys;
    EXPECT_TRUE(memoCalls.empty());
  }
  harness::Session s("HELP{Enter}{Wait}{Down}{Enter}{Wait}", here());
  memoStandIn(s);
  s.run();
  // The second topic in key order.
  s.rt().call("DBSELECTAREA", {Value("KVHELP")});
  s.rt().call("DBGOTOP");
  s.rt().call("DBSKIP");
  std::string second = s.rt().eval("CMD_MEMO").str();
  EXPECT_EQ(firstLine(0), second.substr(0, second.find('\r')));
}

TEST_F(Help, F1OnAHalfTypedLineShowsTheHelpOfItsCommandWord) {
  harness::Session s("VALTYPE(DA{F1}{Wait}", here());
  memoStandIn(s);
  s.run();
  EXPECT_EQ(firstLine(0), "VALTYPE(<value>) --> cType");
  // The line is still there, being typed.
  EXPECT_NE(s.row(24).find(". VALTYPE(DA"), std::string::npos) << s.row(24);
}

TEST_F(Help, F1OnALineOfSeveralWordsFindsTheLongestTopicItBeginsWith) {
  harness::Session s("SET ORDER TO 2{F1}{Wait}", here());
  memoStandIn(s);
  s.run();
  EXPECT_EQ(firstLine(0), "SET ORDER TO [<nIndex>]");
}

TEST_F(Help, F1OnATutorPageShowsTheHelpOfItsTopic) {
  harness::Session s("TUTOR TYPE(){Enter}{Wait}{F1}{Wait}", here());
  memoStandIn(s);
  s.run();
  EXPECT_EQ(firstLine(0), "TYPE(<cExpression>) --> cType");
}

TEST_F(Help, F1InsideTheHelpWindowDoesNotOpenItAgain) {
  harness::Session s("HELP TYPE(){Enter}{Wait}", here());
  int depth = 0;
  s.rt().routines().add(
      "KV_MEMO",
      [&](host::Runtime& rt, host::Args&) {
        ++depth;
        rt.call("HELP", {Value("MEMOEDIT"), Value(0), Value("")});
        return Value(false);
      },
      true);
  s.run();
  EXPECT_EQ(depth, 1);
}

}  // namespace
