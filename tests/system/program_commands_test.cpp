// Commands of a program are compiled: they see its LOCALs, STATICs, privates and fields, keep its settings, raise its errors.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos/tempdir.h"
#include "harness/session.h"
#include "report/form_files.h"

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
std::string runCase(const Case& c, const std::vector<std::pair<std::string, std::string>>& files = {}) {
  dostest::TempDir tmp;
  for (const auto& [name, bytes] : files) tmp.write(name, bytes);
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
      // Macros in commands: a field, a table, a condition named by variables.
      {"PRIVATE cField := 'amt', cTable := 'cust', cCond := 'amt > 9'\nUSE &cTable\nREPLACE &cField WITH 1 FOR &cCond\n"
       "SUM amt TO s\nRETURN s",
       "14.00"},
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
       "21 nosuch.dbf"},
  };
  for (const auto& c : cases) EXPECT_EQ(runCase(c), c.want) << c.source;
}

TEST(ProgramCommands, EveryFamilyOfCommands) {
  unsetenv("VEXOR5");
  const Case cases[] = {
      // Orders, filters and relations.
      {"USE cust\nINDEX ON amt TO byamt\nINDEX ON name TO byname\nSET INDEX TO byamt, byname\nSET ORDER TO 2\n"
       "GO TOP\nx := name\nSET ORDER TO 1\nGO TOP\nREINDEX\nRETURN TRIM(x) + TRIM(name) + STR(INDEXORD(), 1)",
       "AnnCy1"},
      {"LOCAL lim := 8\nUSE cust\nSET FILTER TO amt > lim\nCOUNT TO n\nSET FILTER TO\nCOUNT TO m\nRETURN STR(n, 1) + STR(m, 1)",
       "24"},
      {"USE cust\nCOPY TO other FIELDS name\nUSE other NEW\nINDEX ON name TO othname\nSELECT cust\n"
       "SET RELATION TO name INTO other\nGO 3\nRETURN other->name + STR(other->(RECNO()), 2)",
       "Cy         3"},
      // Tables to tables.
      {"LOCAL cTo := 'big'\nUSE cust\nCOPY TO (cTo) FOR amt > 6\nUSE (cTo)\nRETURN LASTREC()", "3"},
      {"USE cust\nCOPY TO flat SDF NEXT 2\nRETURN MEMOREAD('flat.txt')", "Ann          10.00\r\nBob          20.50\r\n"},
      {"USE cust\nCOPY STRUCTURE TO empty\nUSE empty\nAPPEND FROM cust FOR amt < 8\nRETURN LASTREC()", "2"},
      {"USE cust\nCOPY STRUCTURE EXTENDED TO struc\nCREATE again FROM struc\nRETURN STR(FCOUNT(), 1) + ALIAS()",
       "2AGAIN"},
      {"USE cust\nSORT TO sorted ON amt /D\nUSE sorted\nRETURN TRIM(name)", "Bob"},
      {"USE cust\nREPLACE ALL name WITH 'Same'\nTOTAL ON name TO tot FIELDS amt\nUSE tot\nRETURN STR(LASTREC(), 1) + STR(amt, 6, 1)",
       "1  42.5"},
      {"USE cust\nINDEX ON name TO cn\nCOPY TO twin\nUSE twin NEW\nREPLACE ALL amt WITH 1\nSELECT cust\n"
       "UPDATE FROM twin ON name REPLACE amt WITH amt + twin->amt RANDOM\nSUM amt TO s\nRETURN s",
       "46.50"},
      {"USE cust\nCOPY TO two FOR amt > 9\nUSE two ALIAS two NEW\nSELECT cust\nJOIN WITH two TO pairs FOR amt < two->amt\n"
       "USE pairs\nRETURN LASTREC()",
       "5"},
      {"USE cust\nDELETE RECORD 2\nPACK\nx := LASTREC()\nZAP\nRETURN STR(x, 1) + STR(LASTREC(), 1)", "30"},
      // Memory and files.
      {"PRIVATE mOne := 1, mTwo := 'two'\nSAVE TO vars ALL LIKE m*\nRELEASE mOne, mTwo\nx := TYPE('mOne')\n"
       "RESTORE FROM vars ADDITIVE\nRETURN x + STR(mOne, 1) + mTwo",
       "U1two"},
      {"LOCAL cNew := 'b.txt'\nMEMOWRIT('a.txt', 'x')\nCOPY FILE a.txt TO c.txt\nRENAME a.txt TO (cNew)\nERASE c.txt\n"
       "RETURN IIF(FILE('a.txt'), 'a', '') + IIF(FILE('b.txt'), 'b', '') + IIF(FILE('c.txt'), 'c', '')",
       "b"},
      // Settings of every form.
      {"SET DATE BRITISH\nSET CENTURY ON\nRETURN DTOC(CTOD('02/01/2026'))", "02/01/2026"},
      {"LOCAL n := 4\nSET DECIMALS TO n\nSET FIXED ON\nRETURN STR(1 / 3)", "         0.3333"},
      {"LOCAL c := 'W/B'\nSET COLOR TO (c)\nx := SETCOLOR()\nSET COLOR TO GR+/N, N/W\nRETURN x + '|' + SETCOLOR()",
       "W/B,N/W,N/N,N/N,N/W|GR+/N,N/W,N/N,N/N,N/W"},
      // The screen: @ ... SAY, boxes, GET and READ into locals, MENU TO.
      {"LOCAL i := 3, s := 'hi'\n@ i, 5 SAY s\n@ i + 1, 5 SAY 12.5 PICTURE '999.99'\nRETURN SAVESCREEN(i, 5, i, 6) + "
       "SUBSTR(SAVESCREEN(i + 1, 5, i + 1, 10), 1, 12)",
       "h\x07" "i\x07" " \x07" "1\x07" "2\x07" ".\x07" "5\x07" "0\x07"},
      {"LOCAL cName := SPACE(5), nAge := 0\nLOCAL GetList := {}\n@ 2, 2 SAY 'Name' GET cName VALID !EMPTY(cName)\n"
       "@ 3, 2 GET nAge\nREAD\nRETURN cName + STR(nAge, 3) + STR(LEN(GetList), 2)",
       "bob   42 0", "{Enter}bob{Enter}42{Enter}"},
      {"LOCAL n := 1\n@ 1, 1 PROMPT 'One'\n@ 2, 1 PROMPT 'Two'\n@ 3, 1 PROMPT 'Three'\nMENU TO n\nRETURN n", "3",
       "{Down}{Down}{Enter}"},
      {"@ 1, 1 PROMPT 'Yes'\n@ 1, 6 PROMPT 'No'\nMENU TO newvar\nRETURN newvar", "2", "n"},
      {"@ 0, 0 TO 2, 4 DOUBLE\n@ 5, 5 CLEAR TO 6, 6\nSAVE SCREEN TO s\nCLEAR\nRESTORE SCREEN FROM s\n"
       "RETURN LEFT(SAVESCREEN(0, 0, 0, 0), 1)",
       "\xC9"},
      {"KEYBOARD 'z'\nRETURN CHR(INKEY())", "z"},
      // LIST takes every record, DISPLAY the current one unless told more.
      {"USE cust\nGO 2\nSET CONSOLE OFF\nDISPLAY name TO FILE one.txt\nDISPLAY NEXT 2 TO FILE two.txt\n"
       "LIST OFF amt TO FILE all.txt\nSET CONSOLE ON\nRETURN MEMOREAD('one.txt') + '|' + MEMOREAD('two.txt') + '|' + MEMOREAD('all.txt')",
       "\r\n      2 Bob       |\r\n      2 Bob           20.50\r\n      3 Cy             5.00|"
       "\r\n   10.00\r\n   20.50\r\n    5.00\r\n    7.00"},
      {"TEXT\nlines as written\nENDTEXT\nRETURN TRIM(LEFT(SAVESCREEN(ROW(), 0, ROW(), 15), 1))", "l"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(runCase(c), c.want);
  }
}

TEST(ProgramCommands, TextToPrinterAndFileLeaveTheUsersSettingsAsTheyWere) {
  unsetenv("VEXOR5");
  const Case cases[] = {
      // TO FILE writes through the alternate file; the user's own goes on being written after.
      {"SET ALTERNATE TO keep.txt\nSET ALTERNATE ON\n?? 'a'\nTEXT TO FILE out.txt\nline one\n  two\nENDTEXT\n?? 'b'\n"
       "SET ALTERNATE TO\nRETURN MEMOREAD('out.txt') + '|' + MEMOREAD('keep.txt') + IIF(SET(_SET_ALTERNATE), '|on', '|off')",
       "\r\nline one\r\n  two|ab|on"},
      {"LOCAL f := 'loc'\ntext to file (f)\nx\nendtext\nRETURN MEMOREAD('loc.txt') + IIF(SET(_SET_ALTERNATE), '|on', '|off')",
       "\r\nx|off"},
      {"TEXT TO FILE 'quoted.txt'\nq\nENDTEXT\nRETURN MEMOREAD('quoted.txt')", "\r\nq"},
      // TO PRINTER echoes to the printer; PRINTER is as it was before.
      {"SET PRINTER TO p.prn\nTEXT TO PRINTER\nprinted\nENDTEXT\n? 'screen only'\nSET PRINTER TO\n"
       "RETURN MEMOREAD('p.prn') + IIF(SET(_SET_PRINTER), '|on', '|off')",
       "\r\nprinted|off"},
      {"SET PRINTER TO p.prn\nSET PRINTER ON\nTEXT TO PRINT TO FILE both.txt\nb\nENDTEXT\n?? '!'\nSET PRINTER TO\n"
       "RETURN MEMOREAD('p.prn') + '|' + MEMOREAD('both.txt') + IIF(SET(_SET_PRINTER), '|on', '|off')",
       "\r\nb!|\r\nb|on"},
      // An error inside the block leaves PRINTER off again.
      {"ERRORBLOCK({|e| BREAK(e)})\nBEGIN SEQUENCE\nTEXT TO PRINTER TO FILE (nosuch)\nx\nENDTEXT\nRECOVER\nEND\n"
       "RETURN IIF(SET(_SET_PRINTER), 'on', 'off')",
       "off"},
      // TEXT as a variable is no block.
      {"text := 'var'\nRETURN text", "var"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(runCase(c), c.want);
  }
  EXPECT_NE(runCase({"TEXT TO SCREEN\nx\nENDTEXT\nRETURN 1", ""}).find("TEXT takes TO PRINTER"), std::string::npos);
}

TEST(ProgramCommands, ReportAndLabelFormsTakeTheirClausesFromLocals) {
  unsetenv("VEXOR5");
  reporttest::FrmBuilder frm;
  frm.column(10, false, 0, "name", "Name").column(8, true, 2, "amt", "Amount");
  std::string lbl = reporttest::lblFile(1, 20, 0, 0, 0, 1, {"TRIM(name) + '!'"});
  const Case cases[] = {
      {"LOCAL cForm := 'sales', lim := 6\nUSE cust\nREPORT FORM (cForm) TO FILE r.txt FOR amt > lim PLAIN NOCONSOLE\n"
       "x := MEMOREAD('r.txt')\nRETURN IIF('Bob' $ x, 'Bob', '') + IIF('Cy' $ x, 'Cy', '') + IIF('37.50' $ x, ' 37.50', '')",
       "Bob 37.50"},
      {"LOCAL n := 2\nUSE cust\nLABEL FORM tags TO FILE l.txt NEXT n NOCONSOLE\nRETURN STRTRAN(MEMOREAD('l.txt'), CHR(13) + CHR(10), '/')",
       "/Ann!/Bob!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(runCase(c, {{"SALES.FRM", frm.b}, {"TAGS.LBL", lbl}}), c.want);
  }
}

}  // namespace
