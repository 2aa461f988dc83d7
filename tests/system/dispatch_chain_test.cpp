// Typed lines through the dispatcher: the output and variables each form leaves, the family boxes, DO, restarts, QUIT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "harness/session.h"
#include "host/core/memvar.h"

namespace {

using host::Value;

class Dispatch : public ::testing::Test {
 protected:
  Dispatch() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK");
    tmp.mkdir("OTHER");
    tmp.write("WORK/VEXOR.SYS", "PROM=OFF\r\n");
    // An empty start-up batch file instead of the banner window, so rows hold only prompt lines.
    tmp.write("WORK/AUTOEXEC.KVB", "");
    dos::setDriveTable("C=" + tmp.path());
  }
  ~Dispatch() override { dos::resetDriveTable(); }
  harness::Options in() { return {.dir = tmp / "WORK"}; }

  // A session with the test's routines: TWICE(n) counts its calls, BUMP
  // sets its first parameter to 42 by reference and scribbles on the
  // screen, WIPE releases every variable, MKTAB opens a table T of three
  // records with QTY 1, 2, 3.
  std::unique_ptr<harness::Session> session(const std::string& keys) {
    auto s = std::make_unique<harness::Session>(keys, in());
    auto& r = s->rt().routines();
    r.add("TWICE", [this](host::Runtime&, host::Args& a) {
      ++twiceCalls;
      return Value(a[0].isNum() ? a[0].num() * 2 : 0);
    });
    r.add("BUMP", [this](host::Runtime& rt, host::Args& a) {
      bumpArgs = int(a.size());
      a.setRef(0, Value(42));
      rt.call("DEVPOS", {Value(5), Value(0)});
      rt.call("DEVOUT", {Value("SCRIBBLE")});
      return Value();
    });
    r.add("WIPE", [](host::Runtime& rt, host::Args&) {
      rt.memvars().clear();
      return Value();
    });
    r.add("MKTAB", [](host::Runtime& rt, host::Args&) {
      rt.eval("DBCREATE('T', {{'QTY', 'N', 5, 0}})");
      rt.eval("DBUSEAREA(.T., , 'T')");
      for (int i = 1; i <= 3; ++i) {
        rt.eval("DBAPPEND()");
        rt.assign("QTY", Value(i));
      }
      return Value();
    });
    return s;
  }
  // The rows the session wrote after the last row showing `line` at the
  // prompt, up to the next prompt, joined with "|".
  static std::string outputOf(harness::Session& s, const std::string& line) {
    auto prompt = [&](int r) { return s.row(r) == "." || s.row(r).rfind(". ", 0) == 0; };
    std::string shown = line.empty() ? "." : ". " + line;
    int at = -1;
    for (int r = 0; r < 24; ++r)
      if (s.row(r) == shown) at = r;
    if (at < 0) return "<line not shown>";
    std::string out;
    for (int r = at + 1; r < 24 && !prompt(r); ++r) out += (out.empty() ? "" : "|") + s.row(r);
    return out;
  }
  static int rowWith(harness::Session& s, const std::string& text) {
    for (int r = 0; r < 25; ++r)
      if (s.row(r).find(text) != std::string::npos) return r;
    return -1;
  }

  dostest::TempDir tmp;
  int twiceCalls = 0;
  int bumpArgs = -1;
};

struct Case {
  const char* keys;   // the whole key script
  const char* probe;  // the line whose output is read
  const char* out;
};

TEST_F(Dispatch, TypedLinesAndWhatTheyPrint) {
  const std::vector<Case> cases = {
      {"? 1+1{Enter}", "? 1+1", "         2"},
      {"?'abc'{Enter}", "?'abc'", "abc"},  // the question marks go, the case stays
      {"? 'x', 1{Enter}", "? 'x', 1", "x          1"},
      {"x = 5{Enter}? x{Enter}", "? x", "         5"},
      {"x=2*3{Enter}? x{Enter}", "? x", "         6"},
      {"x = 1 && not this{Enter}? x{Enter}", "? x", "         1"},
      {"STORE 1 TO a, b, c{Enter}? a+b+c{Enter}", "? a+b+c", "         3"},
      {"y = TWICE(4){Enter}? y{Enter}", "? y", "         8"},  // "=" before "(": an assignment
      {"x := 5{Enter}", "x := 5", " Syntax Error"},
      {"STORE 1 TO a XYZ{Enter}", "STORE 1 TO a XYZ", " Syntax Error"},
      {"xyzzy{Enter}", "xyzzy", " Syntax Error"},
      {"* a comment (with brackets) = 1{Enter}", "* a comment (with brackets) = 1", ""},
      {"*x=1{Enter}", "*x=1", ""},
      {"&& only a comment{Enter}", "&& only a comment", ""},
      {"NOTE x = 1{Enter}", "NOTE x = 1", ""},
      {":LABEL{Enter}", ":LABEL", ""},
      {"{Enter}", "", ""},
      {"DO{Enter}", "DO", ""},
      {"CD \\NOWHERE{Enter}", "CD \\NOWHERE", "Invalid Directory"},
      {"CD \\NOWHERE{Enter}? _K_V_CDIR{Enter}", "? _K_V_CDIR", "C:\\WORK"},
      {"cd \\other{Enter}? _K_V_CDIR{Enter}", "? _K_V_CDIR", "C:\\OTHER"},
      {"TRACE x{Enter}", "TRACE x", " Syntax Error"},  // words that reach no command
      {"MAP{Enter}", "MAP", " Syntax Error"},
      {"DECLARE arr[3]{Enter}? LEN(arr){Enter}", "? LEN(arr)", "         3"},
      {"PRIVATE pv, pw{Enter}? pv, pw{Enter}", "? pv, pw", "NIL NIL"},
      {"p = 1{Enter}RELEASE p{Enter}? TYPE('p'){Enter}", "? TYPE('p')", "U"},
      {"SAVE SCREEN TO img{Enter}? LEN(img){Enter}", "? LEN(img)", "      4000"},
      {"SETCOLOR('GR+/B'){Enter}? _K_V_CLR{Enter}", "? _K_V_CLR", "GR+/B,N/W,N/N,N/N,N/W"},
      {"ACCEPT 'Name? ' TO nm{Enter}Bob{Enter}? nm{Enter}", "? nm", "Bob"},
      {"INPUT 'n? ' TO k{Enter}2+3{Enter}? k{Enter}", "? k", "         5"},
      {"WAIT TO w{Enter}y? w{Enter}", "? w", "y"},
      {"__ATPROMPT(5,5,'One',''){Enter}__ATPROMPT(6,5,'Two',''){Enter}MENU TO m{Enter}{Down}{Enter}? m{Enter}",
       "? m", "         2"},
      {"QUERY q{Enter}? LEN(q){Enter}", "? LEN(q)", "         0"},  // no table: the builder gives ""
  };
  for (const auto& c : cases) {
    auto s = session(c.keys);
    s->run();
    EXPECT_EQ(outputOf(*s, c.probe), c.out) << c.keys;
  }
}

TEST_F(Dispatch, QuestionMarksAndSameLineOutput) {
  auto s = session("?? 'a'{Enter}");
  s->run();
  // ?? writes where the cursor stands: ten columns right of the entered line.
  int r = rowWith(*s, ". ?? 'a'");
  ASSERT_GE(r, 0);
  EXPECT_EQ(s->row(r), ". ?? 'a'          a");
}

TEST_F(Dispatch, ExpressionLineIsEvaluatedAndChangesNothing) {
  auto s = session("TWICE(1) = 2{Enter}? TYPE('twice'){Enter}");
  s->run();
  EXPECT_EQ(twiceCalls, 1);
  EXPECT_EQ(outputOf(*s, "TWICE(1) = 2"), "");
  EXPECT_EQ(outputOf(*s, "? TYPE('twice')"), "U");
}

TEST_F(Dispatch, ReleaseAllForms) {
  const char* setup = "ab1 = 1{Enter}ab2 = 2{Enter}cd = 3{Enter}";
  const char* probe = "? TYPE('ab1')+TYPE('ab2')+TYPE('cd')+TYPE('_K_V_EXACT')+TYPE('_K_V_ARRAY')";
  struct {
    const char* line;
    const char* out;
  } cases[] = {
      {"RELEASE ALL LIKE ab*", "UUNLA"},
      {"RELEASE ALL EXCEPT ab*", "NNULA"},  // the system's variables come back from VEXOR.MEM
      {"RELEASE ALL", "UUULA"},
      {"RELEASE ab1, cd", "UNULA"},
  };
  for (const auto& c : cases) {
    auto s = session(std::string(setup) + c.line + "{Enter}" + probe + "{Enter}");
    s->run();
    EXPECT_EQ(outputOf(*s, probe), c.out) << c.line;
  }
}

TEST_F(Dispatch, FamilyLinesReachTheirHandlers) {
  struct {
    const char* line;
    const char* handlers;  // the routines called, in order
  } cases[] = {
      {"use customer", "_KVDOT3"},  // lower case is recognised
      {"USE (cFile)", "_KVDOT3"},   // a command word with a bracketed argument is no call
      {"TWICE (2)", ""},            // a known routine with a blank before its bracket is
      {"DIR", "_KVDOT3"},           // a short word is padded before the search
      {"@ 1,1 SAY 'x'", "_KVDOT3"},
      {"SKIP 2", "_KVDOT3"},
      {"LIST", "_KVDBUG3"},
      {"! ls", "_KVDBUG3"},
      {"/ x", "_KVDBUG3"},
      {"DISPLAY STATUS", "_KVDBUG3 _KVSTAT"},  // the display family gave up: the status screen's turn
      {"SET EXACT ON", "_KVDBUG4"},
      {"REPORT FORM x", "_KVDOT2"},
      {"REPLACE a WITH 1", "_KVDOT2"},
      {"EDIT", "_KVEDIT"},
      {"BROWSE FIELDS a", "_KVEDIT"},
      {"WATCH x", "_KVDBUG2"},
      {"TUTOR", "_KVTUTOR"},
      {"BROWSE", "KV_BROWSE"},
      {"SAVE TO x", "_KVDBUG3"},  // SAVE other than SCREEN
      {"RESTORE SET", "_KVDBUG3"},
  };
  for (const auto& c : cases) {
    auto s = session(std::string(c.line) + "{Enter}");
    std::string called;
    for (const char* name :
         {"_KVDOT2", "_KVDOT3", "_KVDBUG2", "_KVDBUG3", "_KVDBUG4", "_KVEDIT", "_KVSTAT", "_KVTUTOR", "KV_BROWSE"})
      s->rt().routines().add(name, [&called, name, line = std::string(c.line)](host::Runtime& rt, host::Args&) {
        called += (called.empty() ? "" : " ") + std::string(name);
        if (std::string(name) == "_KVDBUG3" && line == "DISPLAY STATUS") rt.assign("_K_V_SYNER", Value(true));
        return Value();
      });
    s->run();
    EXPECT_EQ(called, c.handlers) << c.line;
  }
}

TEST_F(Dispatch, DoPassesVariablesByReferenceAndPutsTheScreenBack) {
  auto s = session("n = 1{Enter}DO bump WITH n{Enter}? n{Enter}");
  s->run();
  EXPECT_EQ(bumpArgs, 9);  // the nine pieces, absent ones as the scratch variable
  EXPECT_EQ(outputOf(*s, "? n"), "        42");
  EXPECT_EQ(rowWith(*s, "SCRIBBLE"), -1);
  EXPECT_FALSE(std::filesystem::exists(tmp / "WORK/_KVSCRN.MEM"));

  auto plain = session("DO bump{Enter}");
  plain->run();
  EXPECT_EQ(bumpArgs, 0);
}

TEST_F(Dispatch, ProgramThatClearsTheSystemVariables) {
  auto s = session("DO wipe{Enter}");
  s->run();
  EXPECT_GE(rowWith(*s, "Your application program has cleared VEXOR memvars"), 0);
  EXPECT_GE(rowWith(*s, "Do not use the following commands in your code:"), 0);
  EXPECT_GE(rowWith(*s, "CLEAR ALL,  CLEAR MEMORY,  RESTORE FROM <non-additive>"), 0);
  // A key, and the system starts again with its variables.
  auto again = session("DO wipe{Enter}x? TYPE('_K_V_CLR'){Enter}");
  again->run();
  EXPECT_EQ(outputOf(*again, "? TYPE('_K_V_CLR')"), "C");
}

TEST_F(Dispatch, RestartsReleaseTheUsersVariables) {
  for (const char* line : {"INIT", "CLEAR ALL", "CLEAR MEMORY"}) {
    auto s = session(std::string("x = 1{Enter}") + line + "{Enter}? TYPE('x') + TYPE('_K_V_CLR'){Enter}");
    s->run();
    EXPECT_EQ(outputOf(*s, "? TYPE('x') + TYPE('_K_V_CLR')"), "UC") << line;
  }
}

TEST_F(Dispatch, BannerWindowOnlyWithoutStartupBatch) {
  auto with = session("");
  with->run();
  EXPECT_EQ(rowWith(*with, "VEXOR Tutor"), -1);
  std::filesystem::remove(tmp / "WORK/AUTOEXEC.KVB");
  auto banner = session("");
  banner->run();
  int r = rowWith(*banner, "VEXOR Tutor");
  ASSERT_GE(r, 0);
  EXPECT_EQ(uint8_t(banner->rawRow(r)[12]), 0xDA);  // the window's corner
  EXPECT_GE(rowWith(*banner, "TUTOR starts the lessons, F1 gives help;"), r);
  // A restart does not show it again.
  auto restart = session("INIT{Enter}");
  restart->run();
  EXPECT_EQ(rowWith(*restart, "VEXOR Tutor"), -1);
}

TEST_F(Dispatch, RecordCommands) {
  // {Wait}: the escape probe reads the keyboard at every record, so the next line waits its turn.
  const std::vector<Case> cases = {
      {"MKTAB(){Enter}COUNT TO n{Enter}{Wait}? n{Enter}", "? n", "         3"},
      {"MKTAB(){Enter}COUNT FOR qty > 1 TO n{Enter}{Wait}? n{Enter}", "? n", "         2"},
      {"MKTAB(){Enter}DBGOTOP(){Enter}COUNT NEXT 2 TO n{Enter}{Wait}? n{Enter}", "? n", "         2"},
      {"MKTAB(){Enter}DBGOTOP(){Enter}COUNT WHILE qty < 3 TO n{Enter}{Wait}? n{Enter}", "? n", "         2"},
      {"MKTAB(){Enter}SUM qty, qty * 2 TO s1, s2{Enter}{Wait}? s1, s2{Enter}", "? s1, s2", "         6         12"},
      {"MKTAB(){Enter}AVERAGE qty TO av{Enter}{Wait}? av{Enter}", "? av", "         2.00"},
  };
  for (const auto& c : cases) {
    auto s = session(c.keys);
    s->run();
    EXPECT_EQ(outputOf(*s, c.probe), c.out) << c.keys;
  }
  // No record counted: the division fails and is reported on one line.
  auto s = session("MKTAB(){Enter}AVERAGE qty TO av FOR qty > 5{Enter}");
  s->run();
  EXPECT_GE(rowWith(*s, "Zero divide"), 0);
}

TEST_F(Dispatch, RestoreFromMemoryFiles) {
  const char* setup = "q = 7{Enter}__MSAVE('M1', 'Q*', .T.){Enter}q = 0{Enter}zz = 1{Enter}";
  const char* probe = "? q, TYPE('zz'), TYPE('_K_V_EXACT')";
  struct {
    const char* line;
    const char* out;
  } cases[] = {
      {"RESTORE FROM M1", "         7 U L"},  // the system's own variables survive
      {"RESTORE FROM M1 ADDITIVE", "         7 N L"},
      {"RESTORE FROM NOFILE", "         0 N L"},  // an open error, and nothing released
  };
  for (const auto& c : cases) {
    auto s = session(std::string(setup) + c.line + "{Enter}" + probe + "{Enter}");
    s->run();
    EXPECT_EQ(outputOf(*s, probe), c.out) << c.line;
  }
}

TEST_F(Dispatch, QuitWritesTheHistoryWithoutQuitLines) {
  tmp.write("WORK/VEXOR.SYS", "PROM=OFF\r\nHIST=HIST\r\n");
  auto s = session("? 1{Enter}x = 2{Enter}quit{Enter}");
  EXPECT_EQ(s->run(), 0);
  EXPECT_EQ(dostest::TempDir::read(tmp / "WORK/HIST.kvb"), "? 1\r\nx = 2\r\n");
  EXPECT_TRUE(std::filesystem::exists(tmp / "WORK/HIST.mem"));
}

TEST_F(Dispatch, UserCommandsFromTheConfiguration) {
  tmp.write("WORK/VEXOR.SYS", "PROM=OFF\r\nPROC=SHOW,TWICE(5)\r\nBATC=XB,DEMO\r\nCOMM=MK,touch,0,RUN\r\n");
  tmp.write("WORK/DEMO.KVB", "? '%1-%2'\r\n");
  auto s = session("SHOW{Enter}XB A B{Enter}MK made.txt{Enter}? 1{Enter}");
  s->run();
  EXPECT_EQ(twiceCalls, 1);
  EXPECT_GE(rowWith(*s, "A-B"), 0);
  EXPECT_TRUE(std::filesystem::exists(tmp / "WORK/made.txt"));
  EXPECT_EQ(rowWith(*s, "Syntax Error"), -1);
}

}  // namespace
