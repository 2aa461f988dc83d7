// The tutor's screens and keys: the page window, paging, topics, ENTER and the batch file, leaving, editing, find and locate.
#include <gtest/gtest.h>

#include "tutor_fixture.h"

namespace {

using host::Value;
using tutortest::rowOf;

class Tutor : public tutortest::TutorTest {
 protected:
  // The title row of the page window.
  static std::string title(harness::Session& s) { return s.row(3); }
  static std::string text(harness::Session& s, long rec, const char* field, Tutor& t) {
    Value v = t.tutorField(s, rec, field);
    return v.isChar() ? v.str() : std::string();
  }
};

TEST_F(Tutor, FirstVisitShowsTheFirstPageWithItsLegend) {
  harness::Session s("TUTOR{Enter}{Wait}", here());
  s.run();
  EXPECT_NE(s.row(2).find(" The VEXOR Tutor "), std::string::npos);
  EXPECT_NE(title(s).find("Welcome"), std::string::npos);
  EXPECT_NE(title(s).find("Page 1"), std::string::npos);
  EXPECT_NE(s.row(14).find(" Commands which will Execute at the Dot Prompt "), std::string::npos);
  EXPECT_NE(s.row(15).find("? \"Hello from the dot prompt\""), std::string::npos);
  EXPECT_NE(s.row(20).find("M = More"), std::string::npos);
  EXPECT_NE(s.row(21).find("ESCape = Quit Tutor"), std::string::npos);
  EXPECT_EQ(s.cell(20, 8).ch, 25);  // the down arrow of "= Next"
  EXPECT_EQ(s.cell(21, 8).ch, 24);
}

TEST_F(Tutor, ArrowsAndDigitsTurnPagesAndStopAtEitherEnd) {
  struct Case {
    const char* keys;
    const char* page;
  } cases[] = {
      {"{Down}", "Page 2"},
      {"{Down}{Down}{Up}", "Page 2"},
      {"22", "Page 3"},
      {"{Up}", "Page 1"},  // before the first page stays on it
      {"228", "Page 2"},
  };
  for (const Case& c : cases) {
    harness::Session s(std::string("TUTOR{Enter}{Wait}") + c.keys + "{Wait}", here());
    s.run();
    EXPECT_NE(title(s).find(c.page), std::string::npos) << c.keys << ": " << title(s);
  }
  std::string lastPage;
  {
    harness::Session s("TUTOR{Enter}{Wait}", here());
    setTutorField(s, 1, "USE_RCRD", Value(double(tutorRecords(s))));
    s.run();
    lastPage = title(s);
  }
  harness::Session past("TUTOR{Enter}{Wait}{Down}{Wait}", here());
  past.run();
  EXPECT_EQ(title(past), lastPage);  // after the last page stays on it
}

TEST_F(Tutor, TopicAfterTutorFindsItsPageAndAnUnknownOneKeepsTheLastPage) {
  {
    harness::Session s("TUTOR VALTYPE{Enter}{Wait}", here());
    s.run();
    EXPECT_NE(title(s).find("Function : VALTYPE()"), std::string::npos) << title(s);
  }
  harness::Session u("TUTOR XYZ{Enter}{Wait}", here());
  setTutorField(u, 1, "USE_RCRD", Value(3));
  u.run();
  EXPECT_NE(title(u).find("Command  : ?"), std::string::npos) << title(u);
}

// LOWER() and EXIT have no page of their own: the page whose help text covers them opens.
TEST_F(Tutor, TopicCoveredByAnotherPageOpensThatPage) {
  for (auto [topic, shown] : {std::pair{"LOWER", "Function : UPPER()"}, std::pair{"exit", "Command  : RETURN"}}) {
    harness::Session s(std::string("TUTOR ") + topic + "{Enter}{Wait}", here());
    s.run();
    EXPECT_NE(title(s).find(shown), std::string::npos) << topic << ": " << title(s);
  }
}

TEST_F(Tutor, EnterRunsTheExamplesThroughTheBatchFileAndComesBackToThePage) {
  harness::Session s("TUTOR{Enter}{Wait}{Down}{Down}{Enter}{Wait}", here());
  setTutorField(s, 3, "EXECUTE", Value("USE CUSTOMER;   GO 42"));
  s.run();
  EXPECT_EQ(s.file(work + "/TUTOR.KVB"), "USE CUSTOMER\r\n  GO 42\r\nTUTOR\r\n");
  // The examples ran at the prompt, one after the other.
  s.rt().call("DBSELECTAREA", {Value(1)});
  EXPECT_EQ(s.rt().call("ALIAS").str(), "CUSTOMER");
  EXPECT_EQ(s.rt().call("RECNO").num(), 42);
  // ... and the last line brought the tutor back on the same page.
  EXPECT_NE(title(s).find("Page 3"), std::string::npos) << title(s);
}

TEST_F(Tutor, EscapeClosesTheTableAndTheNextVisitStartsOnThePageLastShown) {
  harness::Session s("TUTOR{Enter}{Wait}{Down}{Down}{Down}{Esc}{Wait}", here());
  s.run();
  EXPECT_EQ(rowOf(s, " The VEXOR Tutor "), -1);
  EXPECT_EQ(s.rt().call("SELECT", {Value("KVTUTOR")}).num(), 0);
  EXPECT_EQ(tutorField(s, 1, "USE_RCRD").num(), 4);

  harness::Session again("TUTOR{Enter}{Wait}", here());
  again.run();
  EXPECT_NE(title(again).find("Page 4"), std::string::npos) << title(again);
}

TEST_F(Tutor, TablesThatCannotBeFoundLeaveWithoutTheWindow) {
  setenv("VEXOR", (tmp / "EMPTY").c_str(), 1);
  tmp.mkdir("EMPTY");
  {
    harness::Session s("TUTOR{Enter}{Wait}", here());
    s.run();
    EXPECT_NE(rowOf(s, "Can't find Data File KVTUTOR.dbf"), -1);  // the question for a directory
  }
  harness::Session s("TUTOR{Enter}{Wait}{Esc}{Wait}", here());
  s.run();
  EXPECT_EQ(rowOf(s, " The VEXOR Tutor "), -1);
  EXPECT_EQ(s.rt().call("SELECT", {Value("KVTUTOR")}).num(), 0);
}

TEST_F(Tutor, DeletingAPagePacksTheTableAtOnce) {
  harness::Session s("TUTOR{Enter}{Wait}{Down}MD{Wait}Y{Enter}{Wait}", here());
  long before = tutorRecords(s);
  std::string second = text(s, 2, "COMMAND", *this);
  s.run();
  s.rt().call("DBSELECTAREA", {Value("KVTUTOR")});
  s.rt().call("DBCLOSEAREA");
  EXPECT_EQ(tutorRecords(s), before - 1);
  EXPECT_NE(text(s, 2, "COMMAND", *this), second);
}

TEST_F(Tutor, FindSeeksTheTopicAndSaysSoWhenThereIsNone) {
  {
    harness::Session s("TUTOR{Enter}{Wait}F{Wait}type(){Enter}{Wait}", here());
    s.run();
    EXPECT_NE(title(s).find("Function : TYPE()"), std::string::npos) << title(s);
  }
  {
    harness::Session t("TUTOR{Enter}{Wait}{Down}F{Wait}nosuch{Enter}{Wait}", here());
    t.run();
    EXPECT_NE(t.row(13).find("NOSUCH not found.   PRESS ANY KEY..."), std::string::npos) << t.screen();
    EXPECT_NE(t.row(14).find("Try a locate instead."), std::string::npos);
  }
  harness::Session u("TUTOR{Enter}{Wait}{Down}F{Wait}nosuch{Enter}{Wait} {Wait}", here());
  u.run();
  EXPECT_NE(title(u).find("Page 2"), std::string::npos) << title(u);
}

TEST_F(Tutor, LocateSearchesTextsAndContinueFindsTheNextOne) {
  // "blank" stands in the texts of more than one page.
  std::string first;
  {
    harness::Session s("TUTOR{Enter}{Wait}L{Wait}blank{Enter}{Wait}", here());
    s.run();
    first = title(s);
    EXPECT_NE(first.find("Page"), std::string::npos);
  }
  {
    harness::Session t("TUTOR{Enter}{Wait}L{Wait}blank{Enter}{Wait}C{Wait}", here());
    t.run();
    EXPECT_NE(title(t), first);
    EXPECT_NE(title(t).find("Page"), std::string::npos);
  }

  harness::Session u("TUTOR{Enter}{Wait}L{Wait}zzzq{Enter}{Wait}", here());
  u.run();
  EXPECT_NE(u.row(12).find("ZZZQ not found.  Press any key..."), std::string::npos) << u.row(12);
}

TEST_F(Tutor, HelpShowsTheTopicsTextReadOnly) {
  harness::Session s("TUTOR VALTYPE{Enter}{Wait}H{Wait}", here());
  memoStandIn(s);
  s.run();
  ASSERT_EQ(memoCalls.size(), 1u);
  EXPECT_EQ(memoCalls[0].text.rfind("VALTYPE(<value>) --> cType", 0), 0u) << memoCalls[0].text;
  EXPECT_EQ(memoCalls[0].title, " VALTYPE()");
  EXPECT_TRUE(memoCalls[0].protect);
}

TEST_F(Tutor, EditStoresTheEnteredFieldsAndEscapeKeepsThem) {
  {
    harness::Session s("TUTOR{Enter}{Wait}ME{Wait}{Down}{Down}Greeting{Ctrl-Y}{Enter}{Enter}{Enter}{Wait}", here());
    s.run();
    EXPECT_EQ(text(s, 1, "COMMAND", *this).rfind("Greeting", 0), 0u) << text(s, 1, "COMMAND", *this);
  }
  harness::Session t("TUTOR{Enter}{Wait}ME{Wait}{Down}{Down}Other{Esc}{Wait}", here());
  t.run();
  EXPECT_EQ(text(t, 1, "COMMAND", *this).rfind("Greeting", 0), 0u);
}

TEST_F(Tutor, AddAppendsAPageWhenNoBlankOneWaitsAndShowsIt) {
  long before;
  {
    harness::Session s("TUTOR{Enter}{Wait}MA{Wait}{Down}{Down}Mine{Enter}{Enter}{Enter}{Wait}", here());
    before = tutorRecords(s);
    s.run();
    EXPECT_NE(s.row(3).find("Mine"), std::string::npos) << s.row(3);
  }
  harness::Session t("", here());
  EXPECT_EQ(tutorRecords(t), before + 1);
  EXPECT_EQ(text(t, before + 1, "COMMAND", *this).rfind("Mine", 0), 0u);
}

TEST_F(Tutor, TheExampleSequenceIsEditedOneCommandALine) {
  harness::Session s("TUTOR{Enter}{Wait}MS{Wait}", here());
  memoStandIn(s, "? 1\r\n? 2\r\n");
  s.run();
  ASSERT_EQ(memoCalls.size(), 1u);
  EXPECT_EQ(memoCalls[0].text, "? \"Hello from the dot prompt\"\r\n? 6 * 7");
  EXPECT_EQ(memoCalls[0].title, " Execution sequence for: Welcome ");
  EXPECT_EQ(text(s, 1, "EXECUTE", *this).substr(0, 10), "? 1;   ? 2");
}

TEST_F(Tutor, BrowseMakesTheChosenTopicThePage) {
  harness::Session s("TUTOR{Enter}{Wait}B{Wait}{Down}{Down}{Enter}{Wait}", here());
  s.run();
  EXPECT_NE(title(s).find("Command  : ?"), std::string::npos) << title(s);
}

}  // namespace
