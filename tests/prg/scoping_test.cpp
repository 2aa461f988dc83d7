// Variables in programs: privates and publics by name, locals and statics in slots, blocks keeping locals.
#include "prgtest.h"

namespace {

using prgtest::Case;
using prgtest::PrgTest;

class Scoping : public PrgTest {};

TEST_F(Scoping, RecursionGivesEachCallItsOwnLocalsAndPrivates) {
  const Case cases[] = {
      {"FUNCTION T\nRETURN Fact(10)\nFUNCTION Fact(n)\nIF n <= 1\n RETURN 1\nENDIF\nRETURN n * Fact(n - 1)", "N:3628800"},
      // A private per level: each call's p survives the calls below it.
      {"FUNCTION T\nRETURN Down(3)\nFUNCTION Down(n)\nPRIVATE p := n\nIF n > 0\n Down(n - 1)\nENDIF\n"
       "?? p\nRETURN p",
       "N:3|0123"},
  };
  for (const auto& c : cases) EXPECT_EQ(program(c.source), c.want) << c.source;
}

TEST_F(Scoping, PrivatesAreSeenBelowAndVanishOnReturn) {
  const Case cases[] = {
      {"PROCEDURE T\nPRIVATE a := 'outer'\nShow()\nRETURN\nPROCEDURE Show\n?? a", "U:NIL|outer"},
      // A called routine's PRIVATE hides the caller's until it returns.
      {"PROCEDURE T\nPRIVATE a := 1\nHide()\n?? a\nPROCEDURE Hide\nPRIVATE a := 2\n?? a", "U:NIL|21"},
      // Assigning an unknown name makes a private of the running routine.
      {"PROCEDURE T\nMake()\n?? TYPE('made')\nPROCEDURE Make\nmade := 1\n?? TYPE('made')", "U:NIL|NU"},
      // PUBLIC outlives the routine; a new public starts as .F.
      {"PROCEDURE T\nMakePub()\n?? pub, flag\nPROCEDURE MakePub\nPUBLIC pub := 'kept', flag", "U:NIL|kept .F."},
      // PRIVATE &name and arrays of a declared shape.
      {"n := 'dyn'\nPRIVATE &n := 4, grid[2, 3]\nRETURN STR(dyn, 1) + STR(LEN(grid), 1) + STR(LEN(grid[1]), 1)", "C:423"},
      // PARAMETERS: missing ones are NIL; PCOUNT counts what was passed.
      {"FUNCTION T\nRETURN Count(1, 2)\nFUNCTION Count\nPARAMETERS a, b, c\nRETURN STR(PCOUNT(), 1) + VALTYPE(c)", "C:2U"},
  };
  for (const auto& c : cases) EXPECT_EQ(program(c.source), c.want) << c.source;
  // Nothing a routine made private is left once it returned.
  EXPECT_EQ(rt.memvars().find("A"), nullptr);
  EXPECT_NE(rt.memvars().find("PUB"), nullptr);
}

TEST_F(Scoping, LocalsAreInvisibleToMacrosAndCalledRoutines) {
  const Case cases[] = {
      {"LOCAL secret := 1\nRETURN TYPE('secret')", "C:U"},
      // A macro of the same name finds the memory variable instead.
      {"FUNCTION T\nPRIVATE v := 'memvar'\nRETURN Inner()\nFUNCTION Inner\nLOCAL v := 'local'\nRETURN v + '/' + &('v')",
       "C:local/memvar"},
      {"FUNCTION T\nLOCAL x := 5\nRETURN Peek()\nFUNCTION Peek\nRETURN TYPE('x')", "C:U"},
      // A local hides a field or memory variable of its name inside its routine only.
      {"FUNCTION T\nPRIVATE n := 'private'\nRETURN Shadow() + n\nFUNCTION Shadow\nLOCAL n := 'local'\nRETURN n", "C:localprivate"},
  };
  for (const auto& c : cases) EXPECT_EQ(program(c.source), c.want) << c.source;
}

TEST_F(Scoping, BlocksKeepTheLocalsTheyUse) {
  const Case cases[] = {
      // A counter whose local lives on in the block after its routine returned.
      {"FUNCTION T\nLOCAL b := Counter()\nEVAL(b)\nEVAL(b)\nRETURN EVAL(b)\n"
       "FUNCTION Counter\nLOCAL n := 0\nRETURN {|| ++n}",
       "N:3"},
      // Two blocks from one activation share its local; each activation has its own.
      {"FUNCTION T\nLOCAL a := Pair(), b := Pair()\nEVAL(a[1], 5)\nRETURN STR(EVAL(a[2]), 1) + STR(EVAL(b[2]), 1)\n"
       "FUNCTION Pair\nLOCAL v := 0\nRETURN {{|x| v := x}, {|| v}}",
       "C:50"},
      // Parameters of blocks nested in blocks, and the routine's locals beyond them.
      {"LOCAL base := 100\nLOCAL add := {|x| {|y| base + x + y}}\nRETURN EVAL(EVAL(add, 10), 1)", "N:111"},
      // A block passed down sees the local of the routine that made it.
      {"FUNCTION T\nLOCAL total := 0\nEach({1, 2, 3}, {|e| total += e})\nRETURN total\n"
       "FUNCTION Each(arr, blk)\nLOCAL i\nFOR i := 1 TO LEN(arr)\n EVAL(blk, arr[i])\nNEXT\nRETURN NIL",
       "N:6"},
  };
  for (const auto& c : cases) EXPECT_EQ(program(c.source), c.want) << c.source;
}

TEST_F(Scoping, StaticsKeepTheirValuesBetweenCalls) {
  write("S.PRG",
        "STATIC shared := 10\n"
        "FUNCTION Next\nSTATIC n := 0\nn++\nRETURN n\n"
        "FUNCTION AddShared(x)\nshared += x\nRETURN shared\n"
        "FUNCTION ReadShared\nRETURN shared\n"
        "FUNCTION ShowN\nLOCAL b := {|| shared * 2}\nRETURN EVAL(b)\n");
  ASSERT_TRUE(host::prg::setProcedureFile(rt, "s"));
  EXPECT_EQ(call("NEXT"), "N:1");
  EXPECT_EQ(call("NEXT"), "N:2");
  EXPECT_EQ(call("ADDSHARED", {host::Value(5)}), "N:15");
  EXPECT_EQ(call("READSHARED"), "N:15");
  EXPECT_EQ(call("SHOWN"), "N:30");
  // Statics are not memory variables.
  EXPECT_EQ(rt.memvars().find("SHARED"), nullptr);
  EXPECT_EQ(rt.memvars().find("N"), nullptr);
}

TEST_F(Scoping, ReferencesSurviveTheCalleeReleasingTheVariable) {
  // The callee releases the caller's variable its parameter points at: the
  // write-back must not touch the freed variable.
  EXPECT_EQ(program("PROCEDURE T\nPRIVATE victim := 1\nDO Drop WITH victim\nRETURN\n"
                    "PROCEDURE Drop\nPARAMETERS p\nRELEASE victim\nPRIVATE pad1, pad2, pad3, pad4\np := 99\n"),
            "U:NIL");
}

TEST_F(Scoping, MemvarAndFieldDeclarationsPinHowNamesRead) {
  // A table whose field NAME shares its name with a memory variable.
  ASSERT_EQ(program("DBCREATE('cust', {{'NAME', 'C', 5, 0}})\nDBUSEAREA(.T., , 'cust')\n"
                    "DBAPPEND()\nFIELDPUT(1, 'field')\nRETURN 1"),
            "N:1");
  const Case cases[] = {
      // Undeclared, the field of the current area comes first.
      {"PRIVATE name := 'mem'\nRETURN name", "C:field"},
      {"MEMVAR name\nPRIVATE name := 'mem'\nRETURN name", "C:mem"},
      {"MEMVAR name\nPRIVATE name\nname := 'set'\nRETURN M->name + cust->name", "C:setfield"},
      {"FIELD name\nPRIVATE name := 'mem'\nRETURN name", "C:field"},
      {"FIELD name IN cust\nPRIVATE name := 'mem'\nDBSELECTAREA(2)\nx := name + ALIAS()\nDBSELECTAREA(1)\nRETURN x", "C:field"},
      {"PRIVATE name := 'mem'\nDBSELECTAREA(2)\nx := name\nDBSELECTAREA(1)\nRETURN x", "C:mem"},
      // A declaration before the first header holds for the whole file;
      // blocks compiled with the routine follow it, macros do not.
      {"MEMVAR name\nFUNCTION T\nPRIVATE name := 'mem'\nRETURN EVAL({|| name}) + &('name')", "C:memfield"},
      // Locals still come first.
      {"MEMVAR name\nLOCAL name := 'loc'\nRETURN name", "C:loc"},
  };
  for (const auto& c : cases) EXPECT_EQ(program(c.source), c.want) << c.source;
}

}  // namespace
