// Finding programs: the running file, SET DEFAULT, SET PATH, SET PROCEDURE, loaded files; reloading changed sources.
#include "prgtest.h"

namespace {

using prgtest::PrgTest;

class Loading : public PrgTest {};

TEST_F(Loading, FindsNamePrgInTheCurrentDirectoryThenDefaultThenPath) {
  write("here.prg", "RETURN 'here'\n");
  write("def/INDEF.PRG", "RETURN 'default'\n");
  write("p1/ONPATH.PRG", "RETURN 'path one'\n");
  write("p2/ONPATH.PRG", "RETURN 'path two'\n");
  write("p2/HERE.PRG", "RETURN 'shadowed'\n");
  rt.sets().set(host::SET_DEFAULT, host::Value(dir + "/def"));
  rt.sets().set(host::SET_PATH, host::Value(dir + "/p1;" + dir + "/p2"));
  EXPECT_EQ(call("Here"), "C:here");
  EXPECT_EQ(call("InDef"), "C:default");
  EXPECT_EQ(call("OnPath"), "C:path one");
  EXPECT_EQ(call("Missing"), "E:12/1001");
  EXPECT_EQ(host::prg::findProgram(rt, "onpath"), dir + "/p1/ONPATH.PRG");
  EXPECT_EQ(host::prg::findProgram(rt, "nothing"), "");
  // Names that are not plain identifiers never become paths.
  write("sub/EVIL.PRG", "RETURN 'reached'\n");
  EXPECT_EQ(call("sub/evil"), "E:12/1001");
  EXPECT_EQ(call("..EVIL"), "E:12/1001");
}

TEST_F(Loading, RoutinesOfAFile) {
  write("MAIN.PRG",
        "PROCEDURE Start\n"
        "RETURN Helper() + Hidden()\n"
        "FUNCTION Helper\nRETURN 'h'\n"
        "STATIC FUNCTION Hidden\nRETURN 's'\n");
  // DO MAIN runs the file's first routine when none is named MAIN.
  EXPECT_EQ(call("Main"), "C:hs");
  // Once loaded, the file's public routines are found by name; its static ones are not.
  EXPECT_EQ(call("Helper"), "C:h");
  EXPECT_EQ(call("Hidden"), "E:12/1001");
  // A file without headers is one procedure named after the file; names
  // longer than DOS allows find the eight-letter file.
  write("CUSTOMER.PRG", "RETURN 'eight'\n");
  EXPECT_EQ(call("Customers"), "C:eight");
}

TEST_F(Loading, ReloadsAFileThatChanged) {
  write("CALC.PRG", "FUNCTION Calc\nRETURN 1\nFUNCTION Old\nRETURN 'old'\n");
  EXPECT_EQ(call("Calc"), "N:1");
  EXPECT_EQ(call("Old"), "C:old");
  write("CALC.PRG", "FUNCTION Calc\nSTATIC n := 40\nn++\nRETURN n\n");
  EXPECT_EQ(call("Calc"), "N:41");
  EXPECT_EQ(call("Calc"), "N:42");
  // The routine that went with the old text is gone.
  EXPECT_EQ(call("Old"), "E:12/1001");
  // A text that no longer compiles raises its error; fixing it is seen at once.
  write("CALC.PRG", "FUNCTION Calc\nIF\n");
  EXPECT_EQ(call("Calc"), "E:7/1449");
  write("CALC.PRG", "FUNCTION Calc\nRETURN 'fixed'\n");
  EXPECT_EQ(call("Calc"), "C:fixed");
}

TEST_F(Loading, ARunningProgramKeepsTheTextItStartedWith) {
  // The file changes while its routine runs: the run finishes on the old
  // text, and the next call from outside uses the new one.
  write("SELF.PRG", "FUNCTION Self\nEdit()\nRETURN Again()\nFUNCTION Again\nRETURN 'old'\n");
  rt.routines().add("EDIT", [this](host::Runtime&, host::Args&) {
    write("SELF.PRG", "FUNCTION Self\nRETURN 'new'\n");
    return host::Value();
  });
  EXPECT_EQ(call("Self"), "C:old");
  EXPECT_EQ(call("Self"), "C:new");
}

TEST_F(Loading, DirectivesDefineIncludeAndChooseLines) {
  write("app/keys.ch", "#define K_ESC 27\n#define GREETING 'hi ' + WHO\n");
  write("app/MAIN.PRG",
        "#include \"KEYS.CH\"\n"
        "#define WHO 'you'\n"
        "#ifdef K_ESC\n"
        "  x := K_ESC\n"
        "#else\n"
        "  x := -1\n"
        "#endif\n"
        "#ifndef K_ESC\n  not compiled at all (\n#endif\n"
        "? 'K_ESC', GREETING\n"
        "#undef WHO\n"
        "RETURN x\n");
  rt.sets().set(host::SET_DEFAULT, host::Value(dir + "/app"));
  out.clear();
  EXPECT_EQ(call("Main"), "N:27");
  // Words in quotes and defines' case are left alone.
  EXPECT_EQ(out, "\nK_ESC hi you");
  struct Case {
    const char* source;
    const char* what;
  } cases[] = {
      {"#include \"nofile.ch\"\n", "line 1: cannot open #include file nofile.ch"},
      // The standard set's own headers are there without a file; another is not.
      {"#include \"set.ch\"\n#include <STD.CH>\n#include \"Inkey.ch\"\n#include \"box.ch\"\n", "line 4: cannot open #include file box.ch"},
      {"x := 1\n#define F(a\n", "line 2: #define F( needs its )"},
      {"#ifdef X\n", "line 1: #endif missing"},
      {"#endif\n", "line 1: #endif without"},
      {"\n#pragma once\n", "line 2: #pragma is not a directive"},
  };
  for (const auto& c : cases) {
    host::ErrorRef e = errorOf(c.source);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->operation.rfind(c.what, 0), 0u) << e->operation;
  }
}

TEST_F(Loading, SetProcedureOpensFilesOfRoutines) {
  write("LIB1.PRG", "FUNCTION Greet(n)\nRETURN 'hi ' + n\n");
  write("LIB2.PRG", "FUNCTION Greet(n)\nRETURN 'second'\nFUNCTION Other\nRETURN 2\n");
  write("T.PRG", "SET PROCEDURE TO Lib1\nRETURN Greet('you')\n");
  EXPECT_EQ(call("T"), "C:hi you");
  // Several files: the first one opened wins a name both define.
  EXPECT_TRUE(host::prg::setProcedureFile(rt, "lib2.prg"));
  EXPECT_EQ(call("Greet", {host::Value("x")}), "C:hi x");
  EXPECT_EQ(call("Other"), "N:2");
  // An empty name closes them; the routines stay known as loaded files.
  EXPECT_TRUE(host::prg::setProcedureFile(rt, ""));
  EXPECT_EQ(call("Greet", {host::Value("x")}), "C:second");
  // A missing file raises the open error.
  rt.setErrorBlock(prgtest::block([](host::Runtime&, host::Args&) { return host::Value(false); }));
  EXPECT_FALSE(host::prg::setProcedureFile(rt, "nofile"));
}

}  // namespace
