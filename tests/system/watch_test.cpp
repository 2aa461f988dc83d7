// WATCH, STEP and PROC at the prompt, the picker of variables to watch, and KV_WATCH/KV_STEP.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dos/tempdir.h"
#include "harness/session.h"

namespace {

// Each run types its keys into a new session, and the helpers then inspect that session's
// variables and screen. The directory outlives the sessions, so files carry over from one run to
// the next within a test.
class Watch : public ::testing::Test {
 protected:
  harness::Session& run(const std::string& keys) {
    s.reset();  // the old session gives the working directory back first
    s = std::make_unique<harness::Session>(keys, harness::Options{.dir = tmp.path()});
    s->run();
    return *s;
  }
  // Slot 9 of the array holds the number of points and the slots before it the points themselves,
  // which leaves room for nine. A missing or non-array variable gives a one-entry list that shows
  // up in the failure message.
  std::vector<std::string> points(const char* list) {
    std::vector<std::string> out;
    const host::Value* a = s->var(list);
    if (!a || !a->isArray()) return {"not an array"};
    int n = int(a->arr()->items[9].num());
    for (int i = 0; i < n; ++i) out.push_back(a->arr()->items[size_t(i)].str());
    return out;
  }
  bool screenHas(const std::string& text) { return s->screen().find(text) != std::string::npos; }

  // Must stay declared before the session: members are destroyed in reverse order, so the session
  // ends before its directory goes.
  dostest::TempDir tmp;
  std::unique_ptr<harness::Session> s;
};

using List = std::vector<std::string>;

// Clearing point 2 removes b and moves c up to number 2. CLEAR 5 then names a point past the end
// and changes nothing.
TEST_F(Watch, PointsAreAddedListedAndClearedByNumber) {
  run("WATCH a+1{Enter}WATCH  b {Enter}WATCH c{Enter}WATCH CLEAR 2{Enter}WATCH CLEAR 5{Enter}WATCH{Enter}"
      "PROC main{Enter}PROC sub{Enter}PROC CLEAR 1{Enter}PROC{Enter}");
  EXPECT_EQ(points("_K_V_WATCH"), (List{"a+1", "c"}));
  EXPECT_EQ(points("_K_V_BPROC"), (List{"SUB"}));
  EXPECT_TRUE(screenHas("Watch 1 = a+1\nWatch 2 = c\n")) << s->screen();
  EXPECT_TRUE(screenHas("Proc 1 = SUB\n")) << s->screen();
  EXPECT_FALSE(screenHas("Syntax Error"));
}

TEST_F(Watch, EmptyListsSaySoAndFullListsRefuseTheTenth) {
  run("WATCH{Enter}STEP{Enter}PROC{Enter}");
  for (const char* none : {"No WATCH points set", "No STEP points set", "No PROC points set"})
    EXPECT_TRUE(screenHas(none)) << none;
  std::string keys;
  for (int i = 1; i <= 10; ++i) {
    std::string n = std::to_string(i);
    // Ten rounds fill the three lists side by side; the tenth point of each is refused, so w9
    // stays last.
    keys += "WATCH w" + n + "{Enter}STEP s" + n + " > 1{Enter}PROC p" + n + "{Enter}";
  }
  run(keys);
  for (const char* full : {"Maximum of 9 WATCH points", "Maximum of 9 STEP points", "Maximum of 9 PROC points"})
    EXPECT_TRUE(screenHas(full)) << full;
  EXPECT_EQ(points("_K_V_WATCH").size(), 9u);
  EXPECT_EQ(points("_K_V_WATCH").back(), "w9");
  EXPECT_EQ(points("_K_V_STEPP").back(), "S9 > 1");  // conditions are kept in capitals
  EXPECT_EQ(points("_K_V_BPROC").size(), 9u);
}

TEST_F(Watch, StepFormsSetTheSteppingState) {
  run("STEP PROC main 20{Enter}STEP PROC sub{Enter}STEP RATE 2{Enter}STEP ONLY report {Enter}STEP .OR.{Enter}STEP{Enter}");
  // The PROC forms are stored as ordinary conditions on the procedure name, with the line number
  // added when one is given.
  EXPECT_EQ(points("_K_V_STEPP"), (List{"_k_v_proc==\"MAIN\" .AND. _k_v_line=20", "_k_v_proc==\"SUB\""}));
  EXPECT_EQ(s->var("_K_V_SRATE")->num(), 36);
  EXPECT_EQ(s->var("_K_V_SONLY")->str(), "report");
  EXPECT_TRUE(s->var("_K_V_STEP")->logical());
  EXPECT_FALSE(s->var("_K_V_STEPA")->logical());
  EXPECT_TRUE(screenHas("STEP ONLY = report")) << s->screen();

  // The new session sets an ONLY name and a condition first, so that STEP CLEAR has both to wipe.
  run("STEP ONLY main{Enter}STEP x = 1{Enter}STEP CLEAR{Enter}");
  EXPECT_EQ(points("_K_V_STEPP"), List{});
  EXPECT_EQ(s->var("_K_V_SONLY")->str(), "");
  EXPECT_FALSE(s->var("_K_V_STEP")->logical());
}

TEST_F(Watch, AChangeRemovesTheSavedDebugState) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // session starts.
  std::ofstream(tmp.path() + "/kvdebug.mem") << "x";
  run("WATCH{Enter}");
  EXPECT_TRUE(std::filesystem::exists(tmp.path() + "/kvdebug.mem"));  // listing changes nothing
  run("WATCH total{Enter}");
  EXPECT_FALSE(std::filesystem::exists(tmp.path() + "/kvdebug.mem"));
}

TEST_F(Watch, ThePickerOffersMatchingVariablesAndAddsTheTaggedOnes) {
  // A* offers ABC and AXE but not BOB. Enter tags the current row, Down moves to the next, and F10
  // accepts the tagged ones.
  run("abc = 1{Enter}axe = 'x'{Enter}bob = .T.{Enter}WATCH A*{Enter}{Wait}{Enter}{Down}{Enter}{F10}{Wait}");
  EXPECT_EQ(points("_K_V_WATCH"), (List{"ABC", "AXE"}));
  EXPECT_TRUE(screenHas("Watch 1 = ABC\nWatch 2 = AXE\n")) << s->screen();  // the stuffed WATCH ran
  EXPECT_FALSE(std::filesystem::exists(tmp.path() + "/VEXOR.MEM"));

  // F9 untags everything; Esc leaves without adding.
  run("abc = 1{Enter}axe = 2{Enter}WATCH ?{Enter}{Wait}{Enter}{Down}{Enter}{F9}{F10}{Wait}");
  EXPECT_EQ(points("_K_V_WATCH"), List{});
  run("abc = 1{Enter}WATCH ?{Enter}{Wait}{Enter}{Esc}{Wait}");
  EXPECT_EQ(points("_K_V_WATCH"), List{});
  // No variable starts with Q, so a message appears in place of the picker.
  run("abc = 1{Enter}WATCH Q*{Enter}");
  EXPECT_TRUE(screenHas("Nothing to watch"));
}

TEST_F(Watch, ProgramFunctionsReportTheirLists) {
  std::string fill = "? ";
  // Adds v2 to v8 after 'a', making eight points. Then v9 returns 9, v10 is refused with -2, and
  // CLEAR 1 returns the 8 that remain.
  for (int i = 2; i <= 8; ++i) fill += std::string(i > 2 ? ", " : "") + "KV_WATCH('v" + std::to_string(i) + "')";
  run("? KV_WATCH('a'), KV_WATCH(), KV_STEP(NIL, 'main', 20), KV_STEP('x > 2'){Enter}" + fill +
      "{Enter}? KV_WATCH('v9'), KV_WATCH('v10'), KV_WATCH('CLEAR 1'){Enter}"
      "_K_V_STEPP = 0{Enter}? KV_STEP('y'){Enter}");
  EXPECT_TRUE(screenHas("         1          1          1          2")) << s->screen();
  EXPECT_TRUE(screenHas("         9         -2          8")) << s->screen();
  // The list was overwritten with a number, so KV_STEP returns -1. The newlines on both sides make
  // sure it stands alone on its row.
  EXPECT_TRUE(screenHas("\n        -1\n")) << s->screen();
}

}  // namespace
