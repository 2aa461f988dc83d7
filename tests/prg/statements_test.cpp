// Each statement kind of the language in small programs: results and output.
#include "prgtest.h"

namespace {

using prgtest::Case;
using prgtest::PrgTest;

class Statements : public PrgTest {};

TEST_F(Statements, ControlFlow) {
  const Case cases[] = {
      // IF / ELSEIF / ELSE, the four-letter ENDI, and IF with parentheses.
      {"x := 5\nIF x > 10\n  r := 'big'\nELSEIF x > 3\n  r := 'mid'\nELSE\n  r := 'small'\nENDI\nRETURN r",
       "C:mid"},
      {"IF (1 > 2)\n ? 'no'\nELSE\n ? 'yes'\nENDIF", "U:NIL|yes"},
      {"IF .F.\n ? 1\nEND\n? 2", "U:NIL|2"},
      // DO WHILE with EXIT and LOOP; WHILE alone; ENDD.
      {"n := 0\ns := 0\nDO WHILE .T.\n n++\n IF n % 2 = 0\n  LOOP\n ENDIF\n IF n > 9\n  EXIT\n ENDIF\n s += n\nENDDO\n"
       "RETURN s",
       "N:25"},
      {"n := 3\nWHILE n > 0\n ?? n\n n--\nENDD", "U:NIL|321"},
      // FOR with and without STEP, counting down, never entered, fractional.
      {"s := 0\nFOR i := 1 TO 10\n s += i\nNEXT\nRETURN s", "N:55"},
      {"FOR i = 10 TO 1 STEP -3\n ?? i\nNEXT i", "U:NIL|10741"},
      {"FOR i := 5 TO 1\n ? 'never'\nNEXT\nRETURN i", "N:5"},
      {"s := ''\nFOR i := 0 TO 1 STEP 0.25\n s += STR(i, 4, 2)\nNEXT\nRETURN s", "C:0.000.250.500.751.00"},
      // The limit is evaluated again on every pass; EXIT and LOOP inside FOR.
      {"lim := 3\nn := 0\nFOR i := 1 TO lim\n n++\n IF i = 1\n  lim := 5\n ENDIF\nNEXT\nRETURN n", "N:5"},
      {"s := 0\nFOR i := 1 TO 100\n IF i > 4\n  EXIT\n ENDIF\n IF i = 2\n  LOOP\n ENDIF\n s += i\nNEXT\nRETURN s",
       "N:8"},
      // DO CASE with OTHERWISE; only the first true case runs.
      {"x := 2\nDO CASE\nCASE x = 1\n r := 'one'\nCASE x = 2\n r := 'two'\nCASE x > 1\n r := 'many'\n"
       "OTHERWISE\n r := 'none'\nENDCASE\nRETURN r",
       "C:two"},
      {"DO CASE\nCASE .F.\n r := 1\nOTHE\n r := 2\nENDC\nRETURN r", "N:2"},
      {"DO CASE\nCASE .F.\n ? 'no'\nENDCASE\nRETURN 'none'", "C:none"},
      // BEGIN SEQUENCE: BREAK with and without RECOVER, USING, from a nested call.
      {"BEGIN SEQUENCE\n ? 'in'\n BREAK 'why'\n ? 'not here'\nRECOVER USING r\n ? 'recovered', r\nEND\nRETURN r",
       "C:why|in\nrecovered why"},
      {"BEGIN SEQUENCE\n BREAK\nEND SEQUENCE\nRETURN 'after'", "C:after"},
      {"FUNCTION T\nLOCAL r\nBEGIN SEQUENCE\n Deep(3)\nRECOVER USING r\nEND\nRETURN r\n"
       "FUNCTION Deep(n)\nIF n = 0\n BREAK 'bottom'\nENDIF\nRETURN Deep(n - 1)",
       "C:bottom"},
      // EXIT from a loop leaves a sequence inside it.
      {"n := 0\nDO WHILE .T.\n BEGIN SEQUENCE\n  n++\n  IF n = 3\n   EXIT\n  ENDIF\n END\nENDDO\nRETURN n", "N:3"},
      // RETURN leaves nested loops at once.
      {"FOR i := 1 TO 3\n FOR j := 1 TO 3\n  IF i * j = 4\n   RETURN STR(i, 1) + STR(j, 1)\n  ENDIF\n NEXT\nNEXT",
       "C:22"},
  };
  for (const auto& c : cases) EXPECT_EQ(program(c.source), c.want) << c.source;
}

TEST_F(Statements, LoopsOverLocalsKeepDecimalsAndTypeErrors) {
  const Case cases[] = {
      // The counter takes the decimals of the step and of what the body left in it.
      {"LOCAL i, s := ''\nFOR i := 1 TO 2 STEP 0.5\n s += STR(i)\nNEXT\nRETURN s + '/' + STR(i)",
       "C:         1         1.5         2.0/         2.5"},
      {"LOCAL i, n := 0\nFOR i := 1 TO 3\n i += 0.25\n n++\nNEXT\nRETURN STR(i, 6, 2) + STR(n, 2)", "C:  3.50 2"},
      // A counter that stops being a number ends in the argument error of +.
      {"LOCAL i\nFOR i := 1 TO 3\n i := 'x'\nNEXT\nRETURN i", "E:1/1081"},
      {"LOCAL i\nFOR i := 1 TO 'z'\nNEXT\nRETURN i", "E:1/1081"},
      // Steps and compound assignments keep the operand's decimals.
      {"LOCAL n := 1.50, m := 7\nn++\nm %= 4\nm *= 1.5\nRETURN STR(n) + STR(m)", "C:         2.50         4.5"},
      {"LOCAL s := 'a'\ns++\nRETURN s", "E:1/1086"},
      // Conditions over locals.
      {"LOCAL i, x, hits := 0\nFOR i := 1 TO 30\n x := i * 2\n IF x % 3 == 0 .AND. !(x < 0)\n  hits++\n ENDIF\nNEXT\n"
       "RETURN hits",
       "N:10"},
      {"LOCAL n := 5, s := 0\nDO WHILE n > 0\n s += n--\nENDDO\nRETURN s", "N:15"},
      {"LOCAL n := 'x'\nIF n > 1\nENDIF", "E:1/1075"},
      // A local with a number literal: the same results and errors as any operands.
      {"LOCAL n := 7\nRETURN STR(n / 2 + n % 3, 5, 2) + STR(n * 1.5, 6, 2) + STR(-7 % 3, 3)", "C: 4.50 10.50 -1"},
      {"LOCAL s := 'a', t\nt := s * 2\nRETURN t", "E:1/1083"},
      // % by a whole literal keeps the dividend's sign; fractions and numbers past 2^53 still go through fmod.
      {"LOCAL a := -7, c := -6, d := 7.5, e := -7.5, f := 100000000000000000, g := 9007199254740994\n"
       "RETURN STR(a % 3, 3) + STR(a % -3, 3) + STR(c % 3, 3) + STR(d % 2, 5, 1) + STR(e % 2, 5, 1) + STR(f % 7, 3) +"
       " STR(g % 3, 3) + STR(d % 0, 3)",
       "C: -1 -1  0  1.5 -1.5  5  1  0"},
      {"LOCAL n := 0, t\nt := 5 / n\nRETURN t", "N:0"},
  };
  for (const auto& c : cases) EXPECT_EQ(program(c.source), c.want) << c.source;
}

TEST_F(Statements, ForCountersAreFoundAgainAfterEachPass) {
  const Case cases[] = {
      // A called routine's PRIVATE of the same name hides the counter only while it runs.
      {"FUNCTION T\nPRIVATE i\ns := ''\nFOR i := 1 TO 3\n Hide()\n s += STR(i, 1)\nNEXT\nRETURN s + STR(i, 2)\n"
       "PROCEDURE Hide\nPRIVATE i := 100\ni++\nRETURN",
       "C:123 4"},
      // Released and declared again in the body: the loop goes on with the new variable.
      {"FUNCTION T\nPRIVATE i\ns := ''\nFOR i := 1 TO 3\n s += STR(i, 1)\n IF i == 2\n  RELEASE i\n  PRIVATE i := 10\n"
       " ENDIF\nNEXT\nRETURN s + STR(i, 3)",
       "C:12 11"},
      // Changed through a reference and by a block that holds it.
      {"FUNCTION T\nLOCAL i, s := '', b := {|| i += 2}\nFOR i := 1 TO 10\n EVAL(b)\n Add(@i)\n s += STR(i, 5, 1)\nNEXT\n"
       "RETURN s + STR(i, 5, 1)\nFUNCTION Add(v)\nv += 0.5\nRETURN NIL",
       "C:  3.5  7.0 10.5 11.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(program(c.source), c.want) << c.source;
}

TEST_F(Statements, AssignmentsCommentsAndContinuations) {
  const Case cases[] = {
      // "=" at the start of a statement assigns; elsewhere it compares.
      {"x = 2\ny = x = 2\nRETURN y", "L:.T."},
      {"a := {1, 2}\na[2] = 7\nRETURN a[2]", "N:7"},
      {"x := 1\nx += 4\nx *= 3\nx -= 1\nRETURN x", "N:14"},
      {"x := 1\nx++\n++x\nRETURN x", "N:3"},
      // ++ and -- after a statement's keyword step the variable that follows;
      // after a variable that has a keyword's name they step that variable.
      {"FUNCTION T\nRETURN Up(1) + Up(5)\nFUNCTION Up(n)\nRETURN ++n", "N:8"},
      {"n := 0\nIF ++n == 1\n ?? 'if'\nENDIF\nIF .F.\nELSEIF --n == 0\n ?? 'elseif'\nENDIF", "U:NIL|ifelseif"},
      {"n := 0\nWHILE ++n < 3\nENDDO\nDO CASE\nCASE --n == 2\n ?? 'case'\nENDCASE\nRETURN n", "N:2|case"},
      {"next := 1\nnext++\ncase := 5\ncase--, next++\nRETURN STR(next, 1) + STR(case, 1)", "C:34"},
      // STORE sets locals and memory variables alike, the value computed once.
      {"LOCAL a, b\nn := 0\nSTORE ++n TO a, b, c\nRETURN STR(a + b + c + n, 1)", "C:4"},
      {"STORE 1 TO\n", "E:7/1449"},
      // Continuations join lines; the statement keeps its first line.
      {"x := 1 + ;\n     2 + ;\n     3\nRETURN x", "N:6"},
      // Comments of every kind, and quotes that protect comment marks.
      {"* a comment line\nNOTE another\nx := 'a && b' && trailing\ny := \"c // d\" // trailing\n"
       "/* a block\n   over lines */ z := 1 /* inline */ + 1\nRETURN x + y + STR(z, 1)",
       "C:a && bc // d2"},
      {"x := 6 ;\n* 7\nRETURN x", "N:42"},
      // Several statements may share a line.
      {"x := 1; y := 2; RETURN x + y", "N:3"},
      {"x := 0\nIF x == 0; x := 'a;b'; ELSE; x := 'c'; ENDIF\nRETURN x", "C:a;b"},
      {"FOR i := 1 TO 3; s := i; NEXT\nRETURN s", "N:3"},
      // Keywords abbreviated to four letters, in any case.
      {"func T\nreturn Twice(4)\nfunc Twice(n)\nretu n * 2", "N:8"},
      {"PROC T\nPRIV x\nx := 3\nDO WHIL x > 0\nx--\nENDD\nRETU", "U:NIL"},
      // ? and ?? see locals; ? with nothing only starts a new line.
      {"LOCAL a := 'loc'\n? a, 1\n?\n?? 'x'", "U:NIL|loc 1\nx"},
      // TEXT ... ENDTEXT shows its lines as they stand.
      {"TEXT\n  * not a comment && kept\n\nENDTEXT\nRETURN 1", "N:1|  * not a comment && kept\n"},
      // EXTERNAL only informs the reader; MEMVAR and FIELD take names only.
      {"MEMVAR m\nFIELD f1, f2 IN cust\nEXTERNAL Foo\nm := 1\nRETURN m", "N:1"},
      {"MEMVAR m + 1\nRETURN 1", "E:7/1449"},
      {"FIELD f1 IN\nRETURN 1", "E:7/1449"},
  };
  for (const auto& c : cases) EXPECT_EQ(program(c.source), c.want) << c.source;
}

TEST_F(Statements, DoPassesVariablesByReference) {
  write("BUMP.PRG", "PARAMETERS n, label\nn := n + 1\nlabel := 'changed'\n");
  const Case cases[] = {
      {"x := 1\nDO Bump WITH x\nRETURN x", "N:2"},
      // (x) and expressions pass values.
      {"x := 1\nDO Bump WITH (x)\nRETURN x", "N:1"},
      {"x := 1\nDO Bump WITH x + 0\nRETURN x", "N:1"},
      // Locals pass by reference too, and a missing argument is NIL.
      {"LOCAL x := 10, s := 'orig'\nDO Bump WITH x, s\nRETURN STR(x, 2) + s", "C:11changed"},
      {"DO Bump.prg WITH 5\nRETURN 'ok'", "C:ok"},
      {"p := 'Bump'\nx := 0\nDO &p WITH x\nRETURN x", "N:1"},
      // @ by reference in function calls, into declared parameters.
      {"FUNCTION T\nLOCAL v := 1\nSetTo(@v, 9)\nSetTo(v, 5)\nRETURN v\nFUNCTION SetTo(r, x)\nr := x\nRETURN NIL", "N:9"},
      {"FUNCTION T\nPRIVATE v := 1\nSetTo(@v, 'text')\nRETURN v\nFUNCTION SetTo(r, x)\nr := x\nRETURN NIL", "C:text"},
      // @ of a variable that does not exist is the missing-variable error.
      {"FUNCTION T\nRETURN SetTo(@nosuchvar, 1)\nFUNCTION SetTo(r, x)\nRETURN x", "E:14/1003"},
  };
  for (const auto& c : cases) EXPECT_EQ(program(c.source), c.want) << c.source;
}

}  // namespace
