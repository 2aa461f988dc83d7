// Typed commands over work areas and files: USE forms, CLOSE, SELECT, INDEX and REINDEX, PACK and ZAP, ERASE, RENAME, BATCH.
#include <filesystem>
#include <string>

#include "nav_fixture_test.h"

namespace {

using navtest::Value;

class NavFiles : public navtest::Commands {
 protected:
  bool exists(const std::string& name) { return std::filesystem::exists(tmp / ("WORK/" + name)); }
};

TEST_F(NavFiles, UseFormsAndClose) {
  custTable();
  {
    auto s = typed("USE cust\nINDEX ON NAME TO byname\nINDEX ON AGE TO byage\nUSE");
    EXPECT_EQ(outputOf(*s, "INDEX ON AGE TO byage"), "Indexing file.  Please wait...");
    EXPECT_FALSE(s->rt().call("USED").logical());  // USE alone closes
  }
  struct Case {
    const char* lines;
    const char* check;
  } cases[] = {
      {"USE cust ALIAS people", "ALIAS() == 'PEOPLE'"},
      {"USE cust INDEX byname", "INDEXKEY(0) == 'NAME' .AND. ALIAS() == 'CUST'"},
      {"USE cust INDEX byname, byage", "INDEXKEY(1) == 'NAME' .AND. INDEXKEY(2) == 'AGE'"},
      {"USE cust INDEX byage EXCLUSIVE", "INDEXKEY(0) == 'AGE'"},
      {"USE cust INDEX byname, byage ALIAS folk", "ALIAS() == 'FOLK' .AND. INDEXKEY(2) == 'AGE'"},
      {"USE cust INDEX byname EXCLUSIVE ALIAS folk", "ALIAS() == 'FOLK' .AND. INDEXKEY(1) == 'NAME'"},
      {"f = 'cust'\nUSE &f INDEX byname", "ALIAS() == 'CUST' .AND. INDEXKEY(0) == 'NAME'"},
      {"USE cust\nSELECT 2\nUSE orders\nCLOSE ALL", "SELECT() == 1 .AND. !USED() .AND. SELECT('ORDERS') == 0"},
      {"SELECT 3\nUSE cust\nSELECT 2\nUSE orders\nCLOSE DATABASES", "SELECT('CUST') == 0 .AND. SELECT('ORDERS') == 0"},
      {"USE cust INDEX byname\nCLOSE INDEXES", "USED() .AND. INDEXKEY(0) == ''"},
      {"USE cust\nCLOSE SOMETHING", "!USED()"},
      {"USE cust\nSELECT 2\nUSE orders\nSELECT cust", "ALIAS() == 'CUST'"},
      {"SELECT 1+2", "SELECT() == 3"},
      {"SET ALTERNATE TO alt.txt\nCLOSE ALTERNATE", "SET(19) == ''"},
      {"USE cust INDEX byname, byage\nSET ORDER TO 2\nGO TOP", "INDEXORD() == 2 .AND. RECNO() == 5 .AND. _K_V_SET1[30] == 2"},
      // INDEX passes no UNIQUE flag of its own, so SET UNIQUE decides: AGE 30 is kept once.
      {"SET UNIQUE ON\nUSE cust\nINDEX ON AGE TO uage\nGO TOP\nSKIP 4", "EOF()"},
      {"USE cust\nINDEX ON AGE TO nage\nGO TOP\nSKIP 4", "!EOF() .AND. AGE == 50"},
      {"USE cust\nSELECT", "USED() .AND. SELECT() == 1"},  // SELECT alone changes nothing
      {"USE cust INDEX byname\nSET INDEX TO", "USED() .AND. INDEXKEY(0) == ''"},
      {"USE cust INDEX byname\nSET INDEX TO byage, byname", "INDEXKEY(1) == 'AGE' .AND. INDEXKEY(2) == 'NAME'"},
      {"USE cust\nSET INDEX TO byage\nGO TOP", "INDEXKEY(0) == 'AGE' .AND. RECNO() == 5"},
  };
  for (const auto& c : cases) {
    auto s = typed(c.lines);
    EXPECT_FALSE(syntaxError(*s)) << c.lines;
    EXPECT_TRUE(holds(*s, c.check)) << c.lines << " | " << c.check;
  }
  // Clauses with nothing after them open nothing.
  for (const char* line : {"USE cust INDEX", "USE cust ALIAS", "USE cust INDEX byname ALIAS",
                           "USE cust INDEX byname EXCLUSIVE ALIAS"}) {
    auto s = typed(line);
    EXPECT_TRUE(syntaxError(*s)) << line;
    EXPECT_TRUE(holds(*s, "!USED() .AND. SELECT('_K_V_DUMMY') == 0")) << line;
  }
}

TEST_F(NavFiles, MessagesOfSelectReindexAndLib) {
  custTable();
  auto s = typed("SELECT nowhere\nUSE cust\nREINDEX\nINDEX ON NAME TO byname\nREINDEX\nLIB");
  EXPECT_EQ(outputOf(*s, "SELECT nowhere"), "Alias nowhere does not exist");
  EXPECT_EQ(outputOf(*s, "REINDEX"), "Reindexing file(s).  Please wait...");
  EXPECT_NE(s->screen().find("No index file selected"), std::string::npos);
  EXPECT_EQ(outputOf(*s, "LIB"), "||DYNAMIC LIBRARIES LOADED:||");
}

TEST_F(NavFiles, FindSeekPackZap) {
  custTable();
  {
    auto s = typed("USE cust\nINDEX ON NAME TO byname\nFIND Dee");
    EXPECT_EQ(num(*s, "RECNO()"), 4);
    EXPECT_TRUE(holds(*s, "FOUND()"));
  }
  {
    auto s = typed("USE cust\nINDEX ON AGE TO byage\nSEEK 25 + 25");
    EXPECT_EQ(num(*s, "RECNO()"), 3);
  }
  {
    auto s = typed("USE cust EXCLUSIVE\nGO 2\nDBDELETE()\nPACK");
    EXPECT_EQ(num(*s, "LASTREC()"), 4);
    auto t = typed("USE cust EXCLUSIVE\nZAP");
    EXPECT_EQ(num(*t, "LASTREC()"), 0);
  }
}

TEST_F(NavFiles, EraseAndRename) {
  tmp.write("WORK/OLD.TXT", "x");
  tmp.write("WORK/GONE.TXT", "x");
  tmp.write("WORK/TOO.TXT", "x");
  auto s = typed("RENAME OLD.TXT TO NEW.TXT\nERASE gone.txt\nERASE FILE TOO.TXT\nERASE");
  EXPECT_FALSE(syntaxError(*s));
  EXPECT_TRUE(exists("NEW.TXT"));
  EXPECT_FALSE(exists("OLD.TXT"));
  EXPECT_FALSE(exists("GONE.TXT"));
  EXPECT_FALSE(exists("TOO.TXT"));
}

TEST_F(NavFiles, FileTestOfTheCurrentDirectory) {
  tmp.write("TOP.TXT", "x");  // at the root of drive C
  tmp.write("WORK/IN.TXT", "x");
  harness::Session s("", in());
  struct Case {
    const char* cdir;
    const char* file;
    bool found;
  } cases[] = {
      {"C:\\", "TOP.TXT", true},  // a drive's root takes no second backslash
      {"C:\\", "IN.TXT", false},
      {"C:\\WORK", "IN.TXT", true},
      {"C:\\WORK", "TOP.TXT", false},
      {"C:\\WORK", "", false},
  };
  for (const auto& c : cases) {
    s.rt().memvars().declarePublic("_K_V_CDIR") = Value(c.cdir);
    EXPECT_EQ(s.rt().call("_K_V_CDFIL", {Value(c.file)}).logical(), c.found) << c.cdir << " " << c.file;
  }
}

TEST_F(NavFiles, BatchFilesAndLabels) {
  tmp.write("WORK/JOB.KVB", "? 'got %1'\r\nGOLINE end\r\n? 'skipped'\r\n:END\r\n? 'done'\r\n");
  {
    auto s = typed("BATCH job first");
    std::string screen = s->screen();
    EXPECT_NE(screen.find("got first"), std::string::npos) << screen;
    EXPECT_NE(screen.find("done"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("skipped"), std::string::npos) << screen;
  }
  {
    auto s = typed("BATCH nosuch\n? _K_V_BATCH");
    EXPECT_EQ(outputOf(*s, "BATCH nosuch"), "Batch File: nosuch.kvb not found.");
    EXPECT_EQ(outputOf(*s, "? _K_V_BATCH"), ".F.");
  }
  tmp.write("WORK/COND.KVB",
            "n = 1\r\nIF n = 1 GOLINE one\r\n? 'not jumped'\r\n:ONE\r\nIF n = 2 GOLINE two\r\n? 'went on'\r\n:TWO\r\n");
  {
    auto s = typed("BATCH cond");
    std::string screen = s->screen();
    EXPECT_EQ(screen.find("not jumped"), std::string::npos) << screen;
    EXPECT_NE(screen.find("went on"), std::string::npos) << screen;
  }
  // The current directory is searched first, then the home directory.
  tmp.mkdir("WORK/SUB");
  tmp.write("WORK/SUB/HERE.KVB", "? 'in sub'\r\n");
  tmp.write("WORK/BOTH.KVB", "? 'both home'\r\n");
  tmp.write("WORK/SUB/BOTH.KVB", "? 'both sub'\r\n");
  tmp.write("WORK/HOME.KVB", "? 'in home'\r\n");
  struct Case {
    const char* lines;
    const char* shown;
  } found[] = {
      {"CD SUB\nBATCH here", "in sub"},
      {"CD SUB\n_K_V_ENVIR = 'C:\\WORK\\'\nBATCH both", "both sub"},
      {"CD SUB\n_K_V_ENVIR = 'C:\\WORK\\'\nBATCH home", "in home"},
  };
  for (const auto& c : found) {
    auto s = typed(c.lines);
    EXPECT_NE(s->screen().find(c.shown), std::string::npos) << c.lines << "\n" << s->screen();
    EXPECT_EQ(s->screen().find("not found"), std::string::npos) << c.lines;
  }
  // A user command of kind B runs its batch file with the words typed after it.
  tmp.write("WORK/NIGHT.KVB", "? 'night ' + '%1'\r\n");
  {
    auto s = typed("SET BATCH TO nightly, night\nnightly go");
    EXPECT_NE(s->screen().find("night go"), std::string::npos) << s->screen();
  }
  // IF ... GOLINE with no label is a syntax error and jumps nowhere.
  tmp.write("WORK/NOLABEL.KVB", "IF .T. GOLINE\r\n? 'no jump'\r\n");
  {
    auto s = typed("BATCH nolabel");
    EXPECT_TRUE(syntaxError(*s)) << s->screen();
    EXPECT_NE(s->screen().find("no jump\n"), std::string::npos) << s->screen();
  }
  // BATCH inside a running batch file is a syntax error; the file goes on.
  tmp.write("WORK/NEST.KVB", "BATCH job\r\n? 'nest goes on'\r\n");
  {
    auto s = typed("BATCH nest");
    EXPECT_TRUE(syntaxError(*s)) << s->screen();
    EXPECT_EQ(s->screen().find("got"), std::string::npos) << s->screen();
    EXPECT_NE(s->screen().find("nest goes on\n"), std::string::npos) << s->screen();
  }
  // Outside a batch file the jumps are syntax errors.
  for (const char* line : {"GOLINE x", "IF .T. GOLINE x"}) {
    auto s = typed(line);
    EXPECT_TRUE(syntaxError(*s)) << line;
  }
}

}  // namespace
