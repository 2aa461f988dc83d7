// Commands of a program are compiled: they see its LOCALs, STATICs, privates and fields, keep its settings, raise its errors.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos/tempdir.h"
#include "harness/session.h"

namespace {

// CUST.DBF: NAME C10, AMT N8.2; Ann 10, Bob 20.50, Cy 5, Dee 7.
void makeCustomers(harness::Session& s) {
  s.rt().eval("DBCREATE('cust', {{'NAME', 'C', 10, 0}, {'AMT', 'N', 8, 2}})");
  s.rt().eval("DBUSEAREA(.T., , 'cust')");
  for (const char* r : {"'Ann', 10", "'Bob', 20.5", "'Cy', 5", "'Dee', 7"}) {
    s.rt().eval("DBAPPEND()");
    s.rt().eval(std::string("AEVAL({") + r + "}, {|v, i| FIELDPUT(i, v)})");
  }
  s.rt().eval("DBCLOSEAREA()");
}

struct Case {
  const char* source;  // the body of a function whose result is shown
  const char* want;
  const char* keys = "";
};

// Runs the case as T.PRG in a fresh session over CUST.DBF; the result as ? shows it, trimmed.
std::string runCase(const Case& c) {
  dostest::TempDir tmp;
  tmp.write("T.PRG", std::string("PROCEDURE T\nPUBLIC cOut := ''\ncOut := Shown(Body())\nRETURN\n"
                                 "FUNCTION Shown(x)\n"
                                 "RETURN IIF(VALTYPE(x) == 'C', x, IIF(VALTYPE(x) == 'N', LTRIM(STR(x)), "
                                 "IIF(VALTYPE(x) == 'L', IIF(x, '.T.', '.F.'), VALTYPE(x))))\n"
                                 "FUNCTION Body\n") +
                         c.source + "\n");
  harness::Options opts;
  opts.dir = tmp.path();
  harness::Session s(c.keys, opts);
  makeCustomers(s);
  s.run("T");
  host::Value* out = s.var("COUT");
  if (!s.errors().empty()) return "error: " + s.errors();
  return out && out->isChar() ? out->str() : "no result";
}

TEST(ProgramCommands, CommandsSeeLocalsStaticsPrivatesAndFields) {
  unsetenv("VEXOR5");
  const Case cases[] = {
      // Work areas and moving: operands of every kind.
      {"LOCAL n := 2\nUSE cust\nGO n\nRETURN RECNO()", "2"},
      {"LOCAL cFile := 'cust'\nUSE (cFile)\nGO BOTTOM\nRETURN TRIM(name)", "Dee"},
      {"STATIC n := 2\nUSE cust\nSKIP n\nSKIP\nRETURN RECNO()", "4"},
      {"PRIVATE p := 3\nUSE cust\nGOTO p\nRETURN name", "Cy        "},
      {"LOCAL cAlias := 'two'\nUSE cust NEW SHARED\nUSE cust ALIAS (cAlias) NEW SHARED READONLY\n"
       "RETURN ALIAS() + STR(SELECT(), 2) + STR(SELECT('cust'), 2)",
       "TWO 2 1"},
      // Searching.
      {"LOCAL k := 'Cy'\nUSE cust\nLOCATE FOR TRIM(name) == k\nRETURN RECNO()", "3"},
      {"LOCAL k := 'Ann'\nUSE cust\nGO 2\nLOCATE REST FOR name = k\nRETURN FOUND()", ".F."},
      {"LOCAL k := 'B'\nUSE cust\nINDEX ON name TO names\nSEEK k\nRETURN RECNO()", "2"},
      {"USE cust\nINDEX ON amt > 6 TO big UNIQUE\nRETURN LASTREC() + OrdCount()\n"
       "FUNCTION OrdCount\nLOCAL n := 0\nGO TOP\nDO WHILE !EOF()\nn++\nSKIP\nENDDO\nRETURN n",
       "6"},
      {"LOCAL k := 'Dee'\nUSE cust\nLOCATE FOR amt < 8\nCONTINUE\nRETURN RECNO()", "4"},
      // TO clauses assign the visible variable.
      {"LOCAL total := 0\nUSE cust\nSUM amt TO total\nRETURN total", "42.50"},
      {"LOCAL c := 0, lim := 6\nUSE cust\nCOUNT TO c FOR amt > lim\nRETURN c", "3"},
      {"STATIC s1, s2\nUSE cust\nSUM amt, 1 TO s1, s2 WHILE amt > 6\nRETURN LTRIM(STR(s1)) + '/' + LTRIM(STR(s2))", "30.50/2"},
      {"LOCAL a := 0\nUSE cust\nAVERAGE amt TO a FOR amt < 20\nRETURN ROUND(a, 2)", "7.33"},
      // A TO clause with no visible variable makes a private of the routine.
      {"USE cust\nSub()\nRETURN TYPE('made')\nFUNCTION Sub\nCOUNT TO made\nRETURN TYPE('made')", "U"},
      {"USE cust\nCOUNT TO made\nRETURN made", "4"},
      // Changing records: several pairs, scopes and field operands.
      {"LOCAL x := 'Zed', n := 100\nUSE cust\nGO 2\nREPLACE name WITH x, amt WITH n\nRETURN TRIM(name) + STR(amt, 4)",
       "Zed 100"},
      {"LOCAL f := 2\nUSE cust\nREPLACE ALL amt WITH amt * f FOR amt < 10\nSUM amt TO f\nRETURN f", "54.50"},
      {"USE cust\nDELETE FOR amt < 8\nCOUNT TO n FOR DELETED()\nRECALL ALL\nCOUNT TO m FOR DELETED()\nRETURN STR(n, 1) + STR(m, 1)",
       "20"},
      {"USE cust\nAPPEND BLANK\nREPLACE name WITH 'New'\nRETURN STR(LASTREC(), 1) + name", "5New       "},
      // Settings persist as the program sets them.
      {"SET EXACT ON\nx := 'abc' = 'ab'\nSET EXACT OFF\nRETURN IIF(x, 'T', 'F') + IIF('abc' = 'ab', 'T', 'F')", "FT"},
      {"SET EPOCH TO 1960\nRETURN SET(5)", "1960"},
      {"LOCAL lOn := .T.\nSET DELETED (lOn)\nRETURN SET(11)", ".T."},
      // Console input into locals.
      {"LOCAL k := ''\nWAIT 'key? ' TO k\nRETURN k", "x", "x"},
      {"LOCAL a := ''\nACCEPT 'text? ' TO a\nRETURN a", "hello", "hello{Enter}"},
      {"LOCAL v\nINPUT 'num? ' TO v\nRETURN v * 2", "42", "21{Enter}"},
      // Text substitution in string literals.
      {"PRIVATE w := 'ab'\nRETURN \"x&w.y\" + '&w'", "xabyab"},
      {"LOCAL w := 'ab'\nRETURN 'x&w.y'", "x&w.y"},
      // A missing table raises the open error, which a sequence can handle.
      {"LOCAL e, r := 'none'\nERRORBLOCK({|x| BREAK(x)})\nBEGIN SEQUENCE\nUSE nosuch\nRECOVER USING e\n"
       "r := STR(e:genCode, 2) + ' ' + e:filename\nEND\nRETURN r",
       "21 nosuch.DBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(runCase(c), c.want) << c.source;
}

}  // namespace
