// Typed data commands: APPEND, DELETE, RECALL, REPLACE, COPY, SORT, TOTAL, JOIN, UPDATE, CREATE, TYPE and the tool doors.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/scope.h"
#include "nav_fixture_test.h"
#include "prompt/dispatch.h"
#include "report/form_files.h"

namespace {

using navtest::Value;

class Data : public navtest::Commands {
 protected:
  // Lines typed at the prompt, with the tools of other families standing in
  // by name: each stand-in records its name and arguments in the public TOOLS.
  std::unique_ptr<harness::Session> run(const std::string& lines) {
    auto s = std::make_unique<harness::Session>(keysFor(lines), in());
    uitest::setPublic(*s, "TOOLS", Value(""));
    for (const char* tool : {"KV_CREATE", "KV_MODSTRU", "KV_SEARCH", "KV_INSERT", "KV_UTIL", "KV_MEMO"}) {
      s->rt().routines().add(tool, [tool](host::Runtime& rt, host::Args& a) {
        std::string seen = std::string(tool) + "(";
        for (size_t i = 0; i < a.size(); ++i)
          seen += (i ? "," : "") + (a[i].isChar() ? a[i].str() : a[i].isNum() ? std::to_string(int(a[i].num())) : "?");
        host::Value* t = rt.memvars().find("TOOLS");
        *t = Value(t->str() + seen + ")");
        // The editor saves one more line.
        if (std::string(tool) != "KV_MEMO") return Value(false);
        rt.eval("_k_v_memo := _k_v_memo + '* edited'");
        return Value(true);
      });
    }
    s->run();
    return s;
  }
  // `expr` in every record of the current table, in record order, joined by ",".
  static std::string column(harness::Session& s, const std::string& expr) {
    std::string out;
    double n = num(s, "LASTREC()");
    for (int r = 1; r <= n; ++r) {
      s.rt().call("DBGOTO", {Value(r)});
      Value v = value(s, expr.c_str());
      std::string t = v.isChar() ? rtrim(v.str()) : v.isLogical() ? (v.logical() ? "T" : "F")
                                                    : v.isNum() ? std::to_string(long(v.num())) : "?";
      out += (r > 1 ? "," : "") + t;
    }
    return out;
  }
  static std::string rtrim(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  // `expr` over every record of the table `file`, opened in a new area.
  static std::string tableColumn(harness::Session& s, const std::string& file, const std::string& expr) {
    s.rt().call("DBUSEAREA", {Value(true), Value(), Value(file)});
    std::string out = column(s, expr);
    s.rt().call("DBCLOSEAREA");
    return out;
  }
  bool exists(const std::string& name) { return std::filesystem::exists(tmp / ("WORK/" + name)); }
};

// Each line runs after USE cust; the column it leaves in CUST and whether the line was refused.
TEST_F(Data, RecordCommandsChangeTheRecordsOfTheirScope) {
  custTable();
  struct Case {
    const char* lines;
    const char* expr;
    const char* column;
    bool syntaxError;
  } cases[] = {
      {"DELETE ALL", "DELETED()", "T,T,T,T,T", false},
      {"GO 3\nDELETE ALL FOR AGE = 30", "DELETED()", "F,T,F,T,F", false},
      {"GO 2\nDELETE", "DELETED()", "F,T,F,F,F", false},
      {"GO 2\nDELETE NEXT 2", "DELETED()", "F,T,T,F,F", false},
      {"GO 2\nDELETE WHILE AGE < 50", "DELETED()", "F,T,F,F,F", false},
      {"DELETE ALL\nRECALL ALL FOR AGE > 30", "DELETED()", "F,T,F,T,T", false},
      {"DELETE ALL\nGO 4\nRECALL", "DELETED()", "T,T,T,F,T", false},
      {"DELETE ALL\nRECALL ALL", "DELETED()", "F,F,F,F,F", false},
      {"REPLACE AGE WITH 1", "AGE", "1,30,50,30,20", false},
      {"GO 3\nREPLACE AGE WITH AGE + 1 FOR AGE = 30", "AGE", "40,31,50,31,20", false},
      {"GO 3\nREPLACE ALL AGE WITH AGE * 2", "AGE", "80,60,100,60,40", false},
      {"REPLACE ALL AGE WITH 0 FOR AGE < 35", "AGE", "40,0,50,0,0", false},
      {"GO 2\nREPLACE ALL NAME WITH 'z' WHILE AGE < 50", "NAME", "Bob,z,Cid,Dee,Eve", false},
      {"GO 2\nREPLACE NEXT 2 AGE WITH 0", "AGE", "40,0,0,30,20", false},
      {"REPLACE AGE WITH 1, NAME WITH 'q'", "AGE", "40,30,50,30,20", true},
      // Errors of the host abandon the command before any record changes.
      {"REPLACE NOPE WITH 1", "AGE", "40,30,50,30,20", false},
      {"REPLACE ALL AGE WITH 'x'", "AGE", "40,30,50,30,20", false},
      {"REPLACE ALL AGE WITH AGE +", "AGE", "40,30,50,30,20", true},
      {"REPLACE ALL AGE WITH AGE) + 1", "AGE", "40,30,50,30,20", false},
      {"APPEND BLANK", "NAME", "Bob,Ann,Cid,Dee,Eve,", false},
      {"APPEND sideways", "NAME", "Bob,Ann,Cid,Dee,Eve", false},
      {"COPY TO c2 FOR AGE = 30\nAPPEND FROM c2", "NAME", "Bob,Ann,Cid,Dee,Eve,Ann,Dee", false},
      {"COPY TO c2\nAPPEND FROM c2 FOR AGE > 40", "NAME", "Bob,Ann,Cid,Dee,Eve,Cid", false},
      {"APPEND FROM nothere", "NAME", "Bob,Ann,Cid,Dee,Eve", false},
      {"COPY TO c2 FOR AGE = 30 SDF\nAPPEND FROM c2 SDF", "NAME", "Bob,Ann,Cid,Dee,Eve,Ann,Dee", false},
      {"GO 4\nCOPY TO c2 NEXT 2 DELIMITED\nAPPEND FROM c2 DELIMITED", "AGE", "40,30,50,30,20,30,20", false},
      {"COPY TO c2 FOR AGE < 30 DELIMITED WITH |\nAPPEND FROM c2 DELIMITED WITH |", "NAME",
       "Bob,Ann,Cid,Dee,Eve,Eve", false},
      {"COPY TO c2 FOR AGE > 45 DELIMITED WITH BLANK\nAPPEND FROM c2 DELIMITED WITH BLANK", "AGE",
       "40,30,50,30,20,50", false},
  };
  for (const auto& c : cases) {
    custTable();
    auto s = run(std::string("USE cust\n") + c.lines);
    EXPECT_EQ(column(*s, c.expr), c.column) << c.lines;
    EXPECT_EQ(syntaxError(*s), c.syntaxError) << c.lines << "\n" << s->screen();
  }
  // The errors are reported on one line at the prompt.
  auto s = run("USE cust\nREPLACE NOPE WITH 1\nAPPEND FROM nothere");
  EXPECT_NE(s->screen().find("NOPE"), std::string::npos) << s->screen();
  EXPECT_NE(s->screen().find("Open error"), std::string::npos) << s->screen();
}

// Esc typed during a scoped command ends it; DELETE ALL alone has no WHILE block and runs to the end.
TEST_F(Data, EscEndsAScopedCommand) {
  for (const char* line : {"REPLACE ALL AGE WITH 0", "DELETE ALL FOR .T."}) {
    custTable();
    harness::Session s(std::string("USE cust{Enter}{Wait}") + line + "{Enter}{Esc}{Wait}", in());
    s.run();
    EXPECT_EQ(column(s, "STR(AGE,2)+IIF(DELETED(),'*','')"), "40,30,50,30,20") << line;
  }
  custTable();
  harness::Session s("USE cust{Enter}{Wait}DELETE ALL{Enter}{Esc}{Wait}", in());
  s.run();
  EXPECT_EQ(column(s, "DELETED()"), "T,T,T,T,T");
}

// The probe reads the keyboard at the first record and every few after it:
// an Esc that arrives in the middle of a long REPLACE ends it soon after,
// and a run to the end leaves its last record on row 1.
TEST_F(Data, EscDuringALongReplaceEndsItSoonAfter) {
  constexpr size_t kRecords = 1000;
  std::vector<std::vector<Value>> rows;
  for (size_t i = 1; i <= kRecords; ++i) rows.push_back({Value(0)});
  {
    harness::Session maker("", in());
    uitest::makeTable(maker.rt(), "MANY", {{"N", "N", 5, 0}}, rows);
  }
  // The FOR condition puts Esc in the keyboard at record 100 and holds at every record.
  auto s = run("USE many\nREPLACE ALL N WITH 1 FOR RECNO() <> 100 .OR. EMPTY(__KEYBOARD(CHR(27)))");
  std::string col = column(*s, "N");
  size_t done = size_t(std::count(col.begin(), col.end(), '1'));
  // The records replaced are the first ones, up to where the probe saw Esc.
  std::string expected;
  for (size_t r = 1; r <= kRecords; ++r) expected += std::string(r > 1 ? "," : "") + (r <= done ? "1" : "0");
  EXPECT_EQ(col, expected);
  EXPECT_GE(done, 100u);
  EXPECT_LE(done, 100u + vexor::EscapeProbeRun::kEvery);
  EXPECT_EQ(num(*s, "LASTKEY()"), 27);
  s.reset();  // its table closed

  // Within a run row 1 shows the first record probed; at its end, the last.
  harness::Session t("USE many{Enter}{Wait}", in());
  t.run();
  {
    vexor::EscapeProbeRun probing(t.rt());
    for (int r = 1; r <= 10; ++r) {
      t.rt().call("DBGOTO", {Value(r)});
      EXPECT_TRUE(t.rt().call("_K_V_ESCP").logical());
    }
    EXPECT_EQ(t.rawRow(1).substr(58, 6), "     1");
  }
  EXPECT_EQ(t.rawRow(1).substr(58, 6), "    10");
  EXPECT_EQ(t.rawRow(1).substr(67, 11), "ESC = Abort");
}

// Commands that write new tables; the records of the result.
TEST_F(Data, CopySortTotalJoinUpdateAndCreate) {
  custTable();
  struct Case {
    const char* lines;
    const char* file;
    const char* expr;
    const char* column;
  } cases[] = {
      {"COPY TO c2 FOR AGE = 30", "c2", "NAME", "Ann,Dee"},
      {"GO 2\nCOPY TO c2 NEXT 2", "c2", "NAME", "Ann,Cid"},
      {"SORT ON NAME TO s", "s", "NAME", "Ann,Bob,Cid,Dee,Eve"},
      {"SORT ON NAME/D TO s", "s", "NAME", "Eve,Dee,Cid,Bob,Ann"},
      {"SORT ON AGE, NAME/D TO s FOR AGE < 45", "s", "NAME", "Eve,Dee,Ann,Bob"},
      {"SORT ON AGE TO s\nUSE s\nTOTAL ON AGE FIELDS AGE TO t", "t", "STR(AGE,3)+NAME", " 20Eve, 60Ann, 40Bob, 50Cid"},
      {"SORT ON AGE TO s\nUSE s\nTOTAL ON AGE TO t FOR AGE > 25", "t", "NAME", "Ann,Bob,Cid"},
      {"COPY STRUCTURE TO e", "e", "NAME", ""},
      {"COPY STRUCTURE EXTENDED TO x", "x", "FIELD_NAME", "NAME,AGE"},
      {"COPY STRUCTURE EXTENDED TO x\nCREATE n FROM x\nAPPEND BLANK", "n", "STR(AGE,3)", "  0"},
      {"CREATE STRUCTURE EXTENDED se", "se", "FIELD_NAME", ""},
      {"SELECT 2\nUSE orders\nSELECT 1\nJOIN WITH orders TO j FOR AGE > 35", "j",
       "TRIM(NAME)+STR(NUM,2)", "Bob 1,Bob 2,Cid 1,Cid 2"},
      {"SELECT 2\nUSE orders\nSELECT 1\nJOIN WITH orders TO j FOR ORDERS->NUM = 2 FIELDS NAME", "j", "NAME",
       "Bob,Ann,Cid,Dee,Eve"},
      {"COPY TO c2 FOR AGE = 30\nINDEX ON NAME TO cn\nSELECT 2\nUSE c2\nSELECT 1\n"
       "UPDATE ON NAME FROM c2 REPLACE AGE WITH c2->AGE + 100 RANDOM",
       "cust", "AGE", "40,130,50,130,20"},
      {"SORT ON NAME TO s\nSORT ON NAME TO s2\nUSE s\nSELECT 2\nUSE s2\nSELECT 1\n"
       "UPDATE ON NAME FROM s2 REPLACE AGE WITH s2->AGE * 2",
       "s", "AGE", "60,80,100,60,40"},
  };
  for (const auto& c : cases) {
    custTable();
    auto s = run(std::string("USE cust\n") + c.lines + "\nCLOSE ALL");
    EXPECT_FALSE(syntaxError(*s)) << c.lines << "\n" << s->screen();
    EXPECT_EQ(tableColumn(*s, c.file, c.expr), c.column) << c.lines << "\n" << s->screen();
  }
  // COPY FILE copies byte for byte.
  auto s = run("COPY FILE cust.dbf TO k.dbf");
  EXPECT_EQ(s->file("k.dbf"), s->file("CUST.dbf"));
}

// Lines refused or answered with a message, and what they leave behind.
TEST_F(Data, MessagesSyntaxErrorsAndFailedKeys) {
  custTable();
  struct Case {
    const char* lines;
    const char* shown;  // "" for no message
    bool syntaxError;
    const char* absentFile;
  } cases[] = {
      {"COPY TO x", "No database selected", false, "x.dbf"},
      {"COPY STRUCTURE TO x", "No database selected", false, "x.dbf"},
      {"COPY STRUCTURE EXTENDED TO x", "No database selected", false, "x.dbf"},
      {"USE cust\nCOPY nonsense", "", true, ""},
      {"USE cust\nCOPY TO x NOW", "", true, "x.dbf"},
      {"CREATE", "", true, ""},
      {"INSERT 3", "", true, ""},
      {"USE cust\nSORT ON NOPE TO s", "NOPE", false, "s.dbf"},
      {"USE cust\nTOTAL ON NAME) TO t", "", false, "t.dbf"},
      {"USE cust\nSORT TO s", "", true, "s.dbf"},
      {"USE cust\nJOIN WITH nobody TO j", "", false, "j.dbf"},
      {"USE cust\nFROBNICATE", "", true, ""},
  };
  for (const auto& c : cases) {
    auto s = run(c.lines);
    std::string screen = s->screen();
    if (*c.shown) {
      EXPECT_NE(screen.find(c.shown), std::string::npos) << c.lines << "\n" << screen;
    }
    EXPECT_EQ(syntaxError(*s), c.syntaxError) << c.lines << "\n" << screen;
    if (*c.absentFile) {
      EXPECT_FALSE(exists(c.absentFile)) << c.lines;
    }
  }
  auto s = run("USE cust\nTOTAL ON NAME) TO t");
  EXPECT_NE(s->screen().find("Syntax error"), std::string::npos) << s->screen();
  EXPECT_EQ(column(*s, "NAME"), "Bob,Ann,Cid,Dee,Eve");
}

// The tools of other families are called by name with the arguments of the line.
TEST_F(Data, ToolsAreCalledByName) {
  custTable();
  tmp.write("WORK/HELLO.PRG", "? 'hi'\r\n");
  struct Case {
    const char* lines;
    const char* tools;
  } cases[] = {
      {"CREATE newt", "KV_CREATE(newt)"},
      {"CREATE newt other words", "KV_CREATE(newt)"},
      {"MODIFY STRUCTURE", "KV_MODSTRU()"},
      {"MODIFY SOMETHING", ""},
      {"MODIFY COMMAND hello", "KV_MEMO(_k_v_memo,1,0,23,79,?,?,?,D,0,W+/W,W+/B,?,?, hello.prg)"},
      {"MODIFY COMMAND", ""},
      {"SEARCH *.dbf Bob", "KV_SEARCH(*.dbf,Bob,)"},
      {"SEARCH *.dbf Bob TO out.txt", "KV_SEARCH(*.dbf,Bob,out.txt)"},
      {"USE cust\nINSERT 3", "KV_INSERT(3)"},
      {"USE cust\nINSERT", "KV_INSERT(0)"},
      {"UTILITY", "KV_UTIL()"},
  };
  for (const auto& c : cases) {
    auto s = run(c.lines);
    EXPECT_EQ(s->var("TOOLS")->str(), c.tools) << c.lines;
    EXPECT_FALSE(syntaxError(*s)) << c.lines;
  }
  // MODIFY COMMAND edits the file's text and writes back what the editor saved.
  tmp.write("WORK/HELLO.PRG", "? 'hi'\r\n");
  EXPECT_EQ(run("MODIFY COMMAND hello")->file("HELLO.PRG"), "? 'hi'\r\n* edited\x1A");
  EXPECT_EQ(run("MODIFY COMMAND fresh.txt")->file("fresh.txt"), "* edited\x1A");
  // SEARCH with a third word but no TO is refused.
  EXPECT_TRUE(syntaxError(*run("SEARCH *.dbf Bob out.txt")));
}

TEST_F(Data, TypeShowsTheFileAndCopiesIt) {
  tmp.write("WORK/NOTE.TXT", "first line\r\nsecond line\r\n");
  auto s = run("TYPE note.txt TO FILE copy.txt");
  EXPECT_EQ(s->file("copy.txt"), "first line\r\nsecond line\r\n");
  EXPECT_NE(s->screen().find("\nfirst line\nsecond line"), std::string::npos) << s->screen();
  auto t = run("TYPE nothere.txt");
  EXPECT_FALSE(syntaxError(*t));
  EXPECT_NE(t->screen().find("Open error"), std::string::npos) << t->screen();
}

// COLOR and CHR print what the picker chose under the prompt; COLOR SETUP opens the setup.
TEST_F(Data, ColorAndChrPrintTheChoice) {
  auto s = run("COLOR\n\n? 'next'");
  EXPECT_EQ(outputOf(*s, "COLOR"), "N/N");
  auto t = run("CHR\n\n? 'next'");
  EXPECT_EQ(outputOf(*t, "CHR"), "         0");
  auto u = run("COLOR SETUP");
  EXPECT_NE(uitest::rowOf(*u, "SELECT MENU TO CHANGE COLOR - ESCAPE TO ABORT"), -1);
}

// REPORT FORM and LABEL FORM hand their clauses to the engines.
TEST_F(Data, ReportAndLabelFormsFromThePrompt) {
  custTable();
  reporttest::FrmBuilder f;
  f.page(30, 60, 0, 0).column(10, false, 0, "NAME", "Name").column(3, true, 0, "AGE", "Age");
  tmp.write("WORK/AGES.FRM", f.b);
  tmp.write("WORK/NAMES.LBL", reporttest::lblFile(1, 6, 0, 0, 1, 2, {"NAME"}));
  tmp.write("WORK/BAD.FRM", f.b.substr(0, 1000));
  auto s = run("USE cust\nREPORT FORM ages FOR AGE > 35 TO FILE r1.txt HEADING 'Old ' + 'ones'\n"
               "GO TOP\nREPORT FORM ages WHILE AGE > 35 TO FILE r2.txt SUMMARY\n"
               "GO TOP\nLABEL FORM names NEXT 3 TO FILE out.txt\nREPORT FORM bad TO FILE r3.txt\nREPORT FORM ages SUMMARY");
  EXPECT_EQ(s->file("r1.txt"), "\r\n           Old ones\r\nPage No.     1\r\n01/01/26\r\n\r\nName       Age\r\n\r\n"
                               "Bob         40\r\nCid         50\r\n*** Total ***\r\n            90");
  EXPECT_EQ(s->file("r2.txt"), "\r\nPage No.     1\r\n01/01/26\r\n\r\nName       Age\r\n\r\n*** Total ***\r\n            40");
  EXPECT_EQ(s->file("out.txt"), "\r\nBob    Ann\r\nCid");
  EXPECT_FALSE(std::filesystem::exists(tmp / "WORK/r3.txt"));
  std::string screen = s->screen();
  EXPECT_NE(screen.find("Read error"), std::string::npos) << screen;
  // SUMMARY without TO is no form of the command.
  EXPECT_TRUE(syntaxError(*s));
}

TEST_F(Data, InkeyTesterShowsEachCodeAndEscClosesIt) {
  harness::Session s("INKEY{Enter}{Wait}a{Wait}{Esc}{Wait}? 'after'{Enter}", in());
  // The last second's wait after Esc: what the window shows then.
  std::string shown;
  s.rt().routines().add("INKEY", [&](host::Runtime&, host::Args&) {
    shown = uitest::text(s, 11, 28, 22) + "|" + uitest::text(s, 12, 28, 22) + "|" + uitest::text(s, 15, 28, 22);
    return Value(0);
  });
  s.run();
  EXPECT_EQ(shown, "INKEY() Value   :   27|LASTKEY() Value :   27|Values, ESCape to exit");
  EXPECT_EQ(uitest::rowOf(s, "Values, ESCape to exit"), -1);
  EXPECT_NE(uitest::rowOf(s, "after"), -1);
}

}  // namespace
