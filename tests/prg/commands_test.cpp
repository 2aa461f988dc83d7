// Commands in programs: what no rule turns into an expression is a compile error naming the file and line.
#include "prg/prgtest.h"

namespace {

using prgtest::PrgTest;

class Commands : public PrgTest {};

TEST_F(Commands, UnknownCommandsAreCompileErrorsWithFileAndLine) {
  struct Case {
    const char* source;
    int line;
    const char* what;
  } cases[] = {
      {"LOCAL n := 2\nGO n\nFROB it\nRETURN n", 3, "line 3: unknown command \"FROB it\""},
      {"x := 1\nBROWSE\n", 2, "line 2: unknown command \"BROWSE\""},
      {"USEE cust\n", 1, "line 1: unknown command \"USEE cust\""},
      // A command with a clause it does not have.
      {"\n\nGO TOP BOTTOM\n", 3, "line 3: unknown command \"GO TOP BOTTOM\""},
      // A user command's result that is no statement either.
      {"#command FROB <x> => frob it <x>\nFROB 1\n", 2, "line 2: unknown command \"frob it 1\""},
  };
  for (const auto& c : cases) {
    host::ErrorRef e = errorOf(c.source);
    ASSERT_NE(e, nullptr) << c.source;
    EXPECT_EQ(e->subCode, 1449);
    EXPECT_EQ(e->filename, "T.PRG");
    EXPECT_EQ(e->cargo.num(), c.line) << c.source;
    EXPECT_EQ(e->operation, c.what);
  }
  // Nothing of a file with a fault runs, and every call raises it again.
  EXPECT_EQ(program("PUBLIC ran := .T.\nFROB\n"), "E:7/1449");
  EXPECT_EQ(rt.memvars().find("RAN"), nullptr);
}

TEST_F(Commands, UserCommandsComeOnTopOfTheStandardOnes) {
  const prgtest::Case cases[] = {
      // A user command may use the standard ones in its result.
      {"#command TWICE <x> TO <v> => STORE <x> TO <v> ; <v> := <v> * 2\nLOCAL n\nTWICE 4 TO n\nRETURN n", "N:8"},
      // The latest definition of a keyword wins over the standard one.
      {"#command SKIP => x := 'mine'\nx := ''\nSKIP\nRETURN x", "C:mine"},
      // A variable named like a command is still a variable.
      {"LOCAL skip := 1, find := 2\nskip += find\nRETURN skip", "N:3"},
      {"#translate DOUBLE(<x>) => ((<x>) * 2)\nRETURN DOUBLE(1 + 2)", "N:6"},
      // The SET numbers and key codes are there without a header.
      {"#include \"inkey.ch\"\nRETURN STR(K_ESC, 2) + STR(K_F2, 3) + STR(K_ALT_F, 4) + STR(_SET_EPOCH, 2)", "C:27 -1 289 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(program(c.source), c.want) << c.source;
}

}  // namespace
