// DISPLAY and LIST of records on a real table: scopes, OFF, expression columns, the printer and files.
#include <string>
#include <vector>

#include "display_fixture.h"

namespace {

using displaytest::lines;
using displaytest::Value;
using Rows = std::vector<std::string>;

class Records : public displaytest::Fixture {
 protected:
  void SetUp() override {
    start();
    customers();
  }
  // The listing a line puts on a cleared screen (the escape probe's notice on row 1 cut off).
  Rows listing(const std::string& text) {
    eval("__CLS()");
    line(text);
    Rows out;
    for (auto& r : shown()) out.push_back(r.substr(0, std::min(r.size(), size_t(60))));
    Rows kept;
    for (auto& r : out)
      if (!vexor::rtrim(r).empty()) kept.push_back(vexor::rtrim(r));
    return kept;
  }
  double recno() { return eval("RECNO()").num(); }
};

TEST_F(Records, ScopesTable) {
  struct Case {
    int start;
    const char* line;
    Rows rows;
  } cases[] = {
      {2, "DISPLAY", {"      2 Bob       41"}},
      {2, "DISPLAY FOR age > 40", {"      2 Bob       41"}},
      {3, "DISPLAY FOR age > 40", {}},  // the current record only, and it does not qualify
      {2, "DISPLAY NEXT 3", {"      2 Bob       41", "      3 Cy        25", "      4 Di        52"}},
      {3, "LIST", {"      1 Ann       30", "      2 Bob       41", "      3 Cy        25", "      4 Di        52"}},
      {1, "LIST OFF", {" Ann       30", " Bob       41", " Cy        25", " Di        52"}},
      {1, "LIST FOR age < 31", {"      1 Ann       30", "      3 Cy        25"}},
      {2, "LIST WHILE age > 40", {"      2 Bob       41"}},  // WHILE starts at the current record
      {1, "LIST NEXT 2 FOR age > 28", {"      1 Ann       30", "      2 Bob       41"}},
      {3, "LIST ALL", {"      1 Ann       30", "      2 Bob       41", "      3 Cy        25", "      4 Di        52"}},
      {1, "LIST name, age * 2 FOR age > 40", {"      2 Bob              82", "      4 Di              104"}},
      {1, "LIST OFF name FOR age > 40", {" Bob", " Di"}},
      {4, "DISPLAY name", {"      4 Di"}},
  };
  for (const auto& c : cases) {
    eval("DBGOTO(" + std::to_string(c.start) + ")");
    EXPECT_EQ(listing(c.line), c.rows) << c.line;
    EXPECT_FALSE(vexor::mvLog(s->rt(), "_K_V_SYNER")) << c.line;
  }
}

TEST_F(Records, DisplayLeavesTheRecordAndListEndsAtEof) {
  eval("DBGOTO(3)");
  line("DISPLAY");
  EXPECT_EQ(recno(), 3);
  line("DISPLAY NEXT 2");
  EXPECT_EQ(recno(), 5);
  line("LIST");
  EXPECT_TRUE(eval("EOF()").logical());
}

TEST_F(Records, ListToFileKeepsAlternate) {
  struct Case {
    const char* what;
    bool userAlternate;
  } cases[] = {{"alternate off, no file", false}, {"the user's own alternate file on", true}};
  for (const auto& c : cases) {
    if (c.userAlternate) {
      eval("SET(19, 'MINE.TXT')");
      eval("SET(18, .T.)");
    }
    line("LIST OFF TO FILE list.txt");
    EXPECT_EQ(lines(read("list.txt")), (Rows{"", " Ann       30", " Bob       41", " Cy        25", " Di        52"}))
        << c.what;
    EXPECT_EQ(eval("SET(18)").logical(), c.userAlternate) << c.what;
    if (c.userAlternate) {
      eval("QOUT('after')");
      eval("SET(19, '')");
      EXPECT_NE(read("MINE.TXT").find("after"), std::string::npos) << c.what;
      EXPECT_EQ(read("MINE.TXT").find("Ann"), std::string::npos) << c.what;
    }
  }
  line("LIST name, age FOR age > 40 TO FILE expr.txt");
  Rows got = lines(read("expr.txt"));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(vexor::rtrim(got[1]), "      2 Bob       41");
  EXPECT_EQ(vexor::rtrim(got[2]), "      4 Di        52");
}

TEST_F(Records, ListToPrinter) {
  fakePrinter();
  line("LIST OFF FOR age > 40 TO PRINTER");
  EXPECT_EQ(printed, "\r\n Bob       41\r\n Di        52");
  EXPECT_FALSE(eval("SET(23)").logical());
}

TEST_F(Records, LinesNoFormTakesAreSyntaxErrors) {
  for (const char* text : {"WHERE", "LIST STATUS TO", "DISPLAY age age age age age age age age age"}) {
    eval("__CLS()");
    line(text);
    bool error = false;
    for (auto& r : shown()) error |= r == " Syntax Error";
    EXPECT_TRUE(error) << text;
  }
}

}  // namespace
