// The directive table: #define with parameters, #command and #translate with every marker, optional and repeated clauses.
#include <gtest/gtest.h>

#include "host/prg/preproc.h"

namespace {

using host::prg::Directives;

// The lines a statement becomes under the given directives, "|" between them.
std::string rewritten(std::initializer_list<const char*> directives, const char* line) {
  try {
    Directives d;
    for (const char* text : directives) d.add(text, 1);
    std::string out;
    for (const std::string& l : host::prg::preprocessLine(d, line)) out += (out.empty() ? "" : "|") + l;
    return out;
  } catch (const host::prg::DirectiveError& e) {
    return "error: " + e.what;
  }
}

TEST(Directives, MarkersOptionalClausesAndRepeats) {
  struct Case {
    std::initializer_list<const char*> directives;
    const char* line;
    const char* want;
  } cases[] = {
      // #define: words (case counts), parameters, nesting, quotes left alone.
      {{"#define MAX(a, b) IIF(a > b, a, b)"}, "x := MAX(y + 1, f(2, 3))", "x := IIF(y + 1 > f(2, 3), y + 1, f(2, 3))"},
      {{"#define TWO 2", "#define FOUR (TWO * TWO)"}, "x := FOUR + 'FOUR' + four", "x := (2 * 2) + 'FOUR' + four"},
      {{"#define F(a) a"}, "x := F + F(1)", "x := F + 1"},
      // Regular marker: one expression, ended by a word after an operand.
      {{"#command SHOW <x> IN <y> => Show(<x>, <y>)"}, "show a[1] + f(b, c) in z->w", "Show(a[1] + f(b, c), z->w)"},
      // List marker, and the stringify and blockify result markers over it.
      {{"#command L <x,...> => R({<x>}, {<\"x\">}, {<{x}>}, #<x>)"}, "L a, b + 1",
       "R({a, b + 1}, {\"a\", \"b + 1\"}, {{|| a }, {|| b + 1 }}, \"a, b + 1\")"},
      // Restricted marker and logify; optional clauses in any order.
      {{"#command OPEN <(f)> [<new: NEW>] [ALIAS <a>] [<ro: READONLY, RO>] => Open(<(f)>, <.new.>, <(a)>, <.ro.>)"},
       "OPEN c:\\data\\cust.dbf ALIAS two RO NEW", "Open(\"c:\\data\\cust.dbf\", .T., \"two\", .T.)"},
      {{"#command OPEN <(f)> [<new: NEW>] [ALIAS <a>] [<ro: READONLY, RO>] => Open(<(f)>, <.new.>, <(a)>, <.ro.>)"},
       "OPEN (cFile)", "Open((cFile), .F., , .F.)"},
      // Smart stringify: a macro's variable, a quoted name as it stands.
      {{"#command OPEN <(f)> => Open(<(f)>)"}, "OPEN &cName", "Open(cName)"},
      {{"#command OPEN <(f)> => Open(<(f)>)"}, "OPEN 'x.dbf'", "Open('x.dbf')"},
      {{"#command L [<x,...>] [<o: OFF>] => L(<.o.>, <x>)"}, "L a, b OFF", "L(.T., a, b)"},
      // Normal and dumb stringify of an absent marker.
      {{"#command T [<x>] => F(<\"x\">, #<x>)"}, "T", "F(, \"\")"},
      // Wild marker: the rest of the line as written.
      {{"#command RUN <*cmd*> => Run(#<cmd>)"}, "RUN ls -l *.prg", "Run(\"ls -l *.prg\")"},
      // Extended marker: a parenthesised expression or a name.
      {{"#command DEL <(f)> => Del(<(f)>)"}, "DEL (aNames[i])", "Del((aNames[i]))"},
      // Repeating result clauses: once for each match of their markers.
      {{"#command SETS <v1> TO <x1> [, <vn> TO <xn>] => <v1> := <x1> [; <vn> := <xn>]"}, "SETS a TO 1, b TO 2, c TO 3",
       "a := 1|b := 2|c := 3"},
      {{"#command ADD [<x1> [, <xn>]] => {<x1>[, <xn>]}"}, "ADD 1, 2, 3", "{1, 2, 3}"},
      // Nested optional clauses.
      {{"#command IX [INDEX <(i1)> [, <(in)>]] => Ix({<(i1)>[, <(in)>]})"}, "IX INDEX a, b, c", "Ix({\"a\", \"b\", \"c\"})"},
      // #command keywords from four letters; #xcommand only in full; both in any case.
      {{"#command DISPLAY <x> => D(<x>)"}, "disp 1", "D(1)"},
      {{"#command DISPLAY <x> => D(<x>)"}, "dis 1", "dis 1"},
      {{"#xcommand DISPLAY <x> => D(<x>)"}, "disp 1", "disp 1"},
      {{"#xcommand DISPLAY <x> => D(<x>)"}, "Display 1", "D(1)"},
      // #translate anywhere in the line; #xtranslate not abbreviated.
      {{"#translate SQUARE(<x>) => ((<x>) * (<x>))"}, "y := 1 + square(a + b)", "y := 1 + ((a + b) * (a + b))"},
      {{"#translate POSITION <x> => Pos(<x>)"}, "? posi 3", "? Pos(3)"},
      {{"#xtranslate POSITION <x> => Pos(<x>)"}, "? posi 3", "? posi 3"},
      // A command must take the whole line.
      {{"#command GO <n> => Go(<n>)"}, "GO 5 6", "GO 5 6"},
      // User commands nest: a result is read again by the rules.
      {{"#command INNER <x> => Inner(<x>)", "#command OUTER <x> => INNER <x> + 1 ; INNER 0"}, "OUTER 2", "Inner(2 + 1)|Inner(0)"},
      // The latest rule of a keyword is tried first.
      {{"#command GO <n> => Go(<n>)", "#command GO TOP => Top()"}, "GO TOP", "Top()"},
      // A marker's expression stops at the pattern's keywords.
      {{"#command WAIT [<p>] [TO <v>] => [<v> := ] Wait(<p>)"}, "WAIT TO k", "k := Wait()"},
      // An assignment to a variable named like a command stays one.
      {{"#command FIND <*x*> => Seek(<(x)>)"}, "find := 2", "find := 2"},
      // Literal brackets in a pattern are escaped.
      {{"#command PICK \\[ <x> \\] => Pick(<x>)"}, "PICK [ 1 ]", "Pick(1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(rewritten(c.directives, c.line), c.want) << c.line;
}

TEST(Directives, FaultyRulesAndEndlessRewrites) {
  struct Case {
    const char* directive;
    const char* what;
  } bad[] = {
      {"#command GO <n>", "=> missing"},
      {"#command GO [<n> => x", "] missing"},
      {"#command GO <n> <n> => x", "named twice"},
      {"#command => x", "empty pattern"},
      {"#translate T [<n>] => [x", "] missing in the result"},
  };
  for (const auto& c : bad) {
    Directives d;
    try {
      d.add(c.directive, 7);
      ADD_FAILURE() << c.directive;
    } catch (const host::prg::DirectiveError& e) {
      EXPECT_EQ(e.line, 7);
      EXPECT_NE(e.what.find(c.what), std::string::npos) << e.what;
    }
  }
  // A rule does not read its own result again; two that call each other are stopped.
  Directives loop;
  loop.add("#command PING <x> => PONG <x>", 1);
  EXPECT_EQ(host::prg::preprocessLine(loop, "PING 1"), std::vector<std::string>{"PONG 1"});
  loop.add("#command PONG <x> => PING <x>", 1);
  EXPECT_THROW(host::prg::preprocessLine(loop, "PING 1"), host::prg::DirectiveError);
}

// The standard command set turns each command into calls of the platform's routines.
TEST(Directives, StandardCommandsBecomeCalls) {
  struct Case {
    const char* line;
    const char* want;
  } cases[] = {
      {"USE cust", "DBUSEAREA(.F., , \"cust\", , IIF(.F. .OR. .F., !.F., NIL), .F.)"},
      {"USE (cFile) ALIAS two NEW SHARED INDEX a, b",
       "DBUSEAREA(.T., , (cFile), \"two\", IIF(.T. .OR. .F., !.F., NIL), .F.)|DBSETINDEX(\"a\")|DBSETINDEX(\"b\")"},
      {"GO n", "DBGOTO(n)"},
      {"go top", "DBGOTOP()"},
      {"SKIP", "DBSKIP(1)"},
      {"REPLACE a WITH 1, b WITH x + 1", "_FIELD->a := 1|_FIELD->b := x + 1"},
      {"REPL amt WITH 0 FOR amt < 0",
       "DBEVAL({|| _FIELD->amt := 0 }, {|| amt < 0 }, , , , .F.)"},
      {"LOCATE REST FOR name == k", "__DBLOCATE({|| name == k }, , , , .T.)"},
      {"COUNT TO c FOR x > 1", "c := 0|DBEVAL({|| c := c + 1}, {|| x > 1 }, , , , .F.)"},
      {"SUM a, b TO s1, s2", "s1 := s2 := 0|DBEVAL({|| s1 := s1 + a , s2 := s2 + b}, , , , , .F.)"},
      {"INDEX ON UPPER(name) TO names UNIQUE", "DBCREATEINDEX(\"names\", \"UPPER(name)\", {|| UPPER(name) }, IIF(.T., .T., NIL))"},
      {"SET EXACT ON", "SET(1, \"ON\")"},
      {"SET INSERT ON", "SET(29, \"ON\")"},
      {"SET EXIT OFF", "SET(30, \"OFF\")"},
      {"SET EPOCH TO 1960", "SET(5, 1960)"},
      {"LIST RECORD 5", "__DBLIST(.F., { }, .T., , , , 5, .F., .F., )"},
      {"LIST name, age OFF TO FILE 'x.txt'", "__DBLIST(.T., { {|| name }, {|| age } }, .T., , , , , .F., .F., 'x.txt')"},
      {"LIST name, amt TO FILE out.txt", "__DBLIST(.F., { {|| name }, {|| amt } }, .T., , , , , .F., .F., \"out.txt\")"},
      {"@ i, 5 SAY s", "DEVPOS(i, 5)|DEVOUT(s, )"},
      {"@ 2, 3 SAY 'Name' GET cName PICTURE '@!' VALID !EMPTY(cName)",
       "DEVPOS(2, 3)|DEVOUT('Name', )|SETPOS(ROW(), COL() + 1)|"
       "AADD(GetList, __GET({|_1| IIF(_1 == NIL, cName, cName := _1)}, \"cName\", '@!', {|| !EMPTY(cName) }, ))"},
      {"WAIT 'key? ' TO k", "k := __WAIT('key? ')"},
      {"MENU TO choice", "choice := __MENUTO({|_1| IIF(_1 == NIL, choice, choice := _1)}, \"choice\")"},
      {"? \"x&w.y\"", "? __MACROTEXT(\"x&w.y\")"},
      {"SAVE ALL LIKE m* TO vars", "__MSAVE(\"vars\", \"m*\", .T.)"},
      {"SAVE TO vars ALL EXCEPT m?x", "__MSAVE(\"vars\", \"m?x\", .F.)"},
      {"RELEASE ALL LIKE a*", "__MRELEASE(\"a*\", .T.)"},
  };
  for (const auto& c : cases) {
    std::string out;
    for (const std::string& l : host::prg::preprocessLine(host::prg::standardDirectives(), c.line))
      out += (out.empty() ? "" : "|") + l;
    EXPECT_EQ(out, c.want) << c.line;
  }
}

}  // namespace
