// Typed navigation and file commands: their effects on work areas, records and files, and their messages.
#include <string>
#include <vector>

#include "nav_fixture_test.h"

namespace {

using navtest::Value;

class Nav : public navtest::Commands {};

// Each line runs after "USE cust"; the record number and syntax-error verdict it leaves.
TEST_F(Nav, MovesOfTheRecordPointer) {
  custTable();
  struct Case {
    const char* lines;
    double recno;
    bool syntaxError;
  } cases[] = {
      {"GO 3", 3, false},
      {"GOTO 4", 4, false},
      {"GO BOTTOM", 5, false},
      {"GO 4\nGO TOP", 1, false},
      {"GO 4\nGO TOPX", 1, false},  // only the prefix TOP counts
      {"GO 4\nGO BOTTX", 5, false},
      {"GO 2\nGO", 2, true},  // GO alone
      {"SKIP", 2, false},
      {"GO 4\nSKIP -2", 2, false},
      {"SKIP 2+1", 4, false},
      {"GO 1+1", 2, false},
      {"LOCATE FOR AGE = 30", 2, false},
      {"LOCATE FOR AGE = 30\nCONTINUE", 4, false},
      {"GO 2\nLOCATE NEXT 5\nCONTINUE", 3, false},  // no FOR: every record matches
      {"GO 3\nLOCATE FOR AGE = 30", 2, false},       // FOR alone starts at the top
      {"GO 3\nLOCATE NEXT 10 FOR AGE = 30", 4, false},  // NEXT starts here
      {"LOCATE FOR AGE < 40 WHILE AGE > 10", 2, false},
      {"GO 3\nLOCATE WHILE AGE > 10 FOR AGE < 40", 3, true},  // clauses out of order
      {"LOCATE FOR NAME = 'Dee'", 4, false},
  };
  for (const auto& c : cases) {
    auto s = typed(std::string("USE cust\n") + c.lines);
    EXPECT_EQ(num(*s, "RECNO()"), c.recno) << c.lines;
    EXPECT_EQ(syntaxError(*s), c.syntaxError) << c.lines;
  }
}

// Keys typed ahead during a record loop belong to the prompt; only Esc is
// taken by the loop's escape probe.
TEST_F(Nav, RecordLoopsLeaveTypedAheadKeysForThePrompt) {
  custTable();
  for (const char* cmd : {"LIST", "DISPLAY ALL", "COUNT TO n", "SUM AGE TO t", "LOCATE FOR AGE = 20"}) {
    harness::Session s(std::string("USE cust{Enter}{Wait}") + cmd + "{Enter}? 'x'+'y'{Enter}{Wait}", in());
    s.run();
    EXPECT_NE(s.screen().find("xy"), std::string::npos) << cmd << "\n" << s.screen();
    EXPECT_FALSE(syntaxError(s)) << cmd;
  }
  // Esc typed ahead still ends the loop, and is taken.
  harness::Session esc("USE cust{Enter}{Wait}COUNT TO n{Enter}{Esc}? 'n=', n{Enter}{Wait}", in());
  esc.run();
  EXPECT_NE(esc.screen().find("n=          0"), std::string::npos) << esc.screen();
}

// Commands whose effect shows in what the session does or writes next.
TEST_F(Nav, KeyboardEjectLibAndCancel) {
  struct Case {
    const char* lines;
    const char* shown;    // text the screen must hold, "" for none
    const char* absent;   // text it must not hold
  } cases[] = {
      {"KEYBOARD '? 6*7' + CHR(13)", "        42", "Syntax Error"},  // the prompt reads the stuffed line
      {"KEYBOARD\n? 'next'", "next", "Syntax Error"},
      {"LIB UNLOAD ALL\nLIB UNLOAD mylib\nLIB mylib", "", "DYNAMIC"},  // accepted, nothing listed
      {"CANCEL\n? 'after'", "", "after'"},                          // the session ends at once
  };
  for (const auto& c : cases) {
    auto s = typed(c.lines);
    std::string screen = s->screen();
    if (*c.shown) { EXPECT_NE(screen.find(c.shown), std::string::npos) << c.lines << "\n" << screen; }
    EXPECT_EQ(screen.find(c.absent), std::string::npos) << c.lines << "\n" << screen;
    EXPECT_FALSE(syntaxError(*s)) << c.lines;
  }
  // EJECT starts a new page: the printer's row goes back to 0.
  for (bool eject : {false, true}) {
    auto s = typed(std::string("SET DEVICE TO PRINTER\n@ 5,0 SAY 'x'\n") + (eject ? "EJECT\n" : "") +
                   "SET DEVICE TO SCREEN\n? PROW()");
    EXPECT_EQ(outputOf(*s, "? PROW()"), eject ? "         0" : "         5") << eject;
  }
}

}  // namespace
