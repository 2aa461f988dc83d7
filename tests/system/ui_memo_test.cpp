// The memo editor: saving and abandoning, markers and the clipboard, files in and out, word wrap, view mode, fields, text files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/xbase.h"
#include "ui_fixture_test.h"

namespace {

using host::Value;

struct Call {
  int top = 2, left = 5, bottom = 20, right = 70;
  bool edit = true, save = true, isVar = true, prtct = false, wrap = true;
  const char* frame = "D";
  int line = 1;
};

class Memo : public ::testing::Test {
 protected:
  Memo() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK");
    dos::setDriveTable("C=" + tmp.path());
  }
  ~Memo() override { dos::resetDriveTable(); }
  harness::Options in() {
    harness::Options o;
    o.dir = tmp / "WORK";
    return o;
  }
  std::string file(const std::string& name) { return dostest::TempDir::read(tmp / ("WORK/" + name)); }
  void put(const std::string& name, const std::string& bytes) { tmp.write("WORK/" + name, bytes); }

  // KV_MEMO on public X (holding `text`) or on the field named.
  static Value memo(harness::Session& s, const std::string& text, const Call& c = {}, const char* name = "X") {
    if (c.isVar) uitest::setPublic(s, name, Value(text));
    return uitest::call(s, "KV_MEMO",
                        {Value(name), Value(c.top), Value(c.left), Value(c.bottom), Value(c.right), Value(c.edit),
                         Value(c.save), Value(true), Value(c.frame), Value(0), Value("W+/W"), Value("W+/B"),
                         Value(c.isVar), Value(c.prtct), Value(" Heading"), Value(c.wrap), Value(c.line)});
  }
  static std::string x(harness::Session& s) {
    Value* v = s.var("X");
    return v && v->isChar() ? v->str() : "<none>";
  }
  static std::string clip(harness::Session& s) {
    Value* v = s.var("_K_V_CUTM");
    return v && v->isChar() ? v->str() : "<none>";
  }

  dostest::TempDir tmp;
};

TEST_F(Memo, CtrlWSavesWithHardLineEndsAndEscAsksFirst) {
  struct Case {
    const char* keys;
    const char* text;
    std::string want;
    bool result;
  } cases[] = {
      {"{Ins}the quick brown fox jumps over{Ctrl-W}", "", "the quick \r\nbrown fox \r\njumps over", true},
      {"{Ins}new {Esc}Y{Enter}", "old", "old", false},
      {"{Ins}new {Esc}N{Enter}{Ctrl-W}", "old", "new old", true},
      {"{Esc}Y{Enter}", "line\r\n", "line\r\n", false},
  };
  for (const auto& c : cases) {
    harness::Session s(c.keys, in());
    Call narrow;
    narrow.left = 10, narrow.right = 21;  // a line of 10
    Value r = memo(s, c.text, narrow);
    EXPECT_EQ(x(s), c.want) << c.keys;
    ASSERT_TRUE(r.isLogical()) << c.keys;
    EXPECT_EQ(r.logical(), c.result) << c.keys;
    EXPECT_TRUE(s.rt().sets().flag(host::SET_ESCAPE)) << c.keys;
  }
}

TEST_F(Memo, ATextTooLargeForTheFreeMemoryIsRefused) {
  harness::Session s("X{Wait}{Ctrl-W}", in());
  s.rt().routines().add("MEMORY", [](host::Runtime&, host::Args&) { return Value(3); });  // 3 KB free
  Value r = memo(s, std::string(1500, 'a'));
  EXPECT_TRUE(r.isLogical() && !r.logical());
  EXPECT_EQ(x(s), std::string(1500, 'a'));
  harness::Session shown("{Wait}", in());
  shown.rt().routines().add("MEMORY", [](host::Runtime&, host::Args&) { return Value(3); });
  memo(shown, std::string(1500, 'a'));
  EXPECT_EQ(shown.rawRow(2).substr(5, 22), "THIS MEMO IS TOO LARGE");
  EXPECT_EQ(shown.rawRow(3).substr(5, 24), "FOR THE AVAILABLE MEMORY");
  EXPECT_EQ(shown.rawRow(4).substr(5, 16), "PRESS ANY KEY...");
}

TEST_F(Memo, FrameHeadingAndHelpLines) {
  harness::Session s("", in());
  Call c;
  memo(s, "some text", c);
  EXPECT_NE(s.row(1).find("\u2561 Heading\u255E"), std::string::npos) << s.row(1);  // the double-line end caps
  EXPECT_NE(s.row(21).find("F1=Help CTRL-W=Save ESC=Abort"), std::string::npos) << s.row(21);
  EXPECT_NE(s.row(21).find("Line   1  Col  1"), std::string::npos) << s.row(21);
}

TEST_F(Memo, F1ShowsTheKeyChartAwayFromTheCursor) {
  struct Case {
    int downs;     // the cursor goes this many rows down first
    int chartTop;  // the help window's top row
  } cases[] = {{0, 11}, {9, 11}, {10, 0}};  // the text starts on row 2
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  for (const auto& c : cases) {
    std::string keys;
    for (int i = 0; i < c.downs; ++i) keys += "{Down}";
    harness::Session s(keys + "{F1}{Wait}", in());
    memo(s, text);
    int row = uitest::rowOf(s, "F1 = This Help    F3 = Save Text to Memory,      F5 = Save Text to File");
    EXPECT_EQ(row, c.chartTop + 10) << s.screen();
    EXPECT_EQ(uitest::rowOf(s, "^ = Control key"), c.chartTop + 1);
  }
}

TEST_F(Memo, MarkersCutAndPaste) {
  struct Case {
    const char* keys;
    const char* text;
    const char* want;
    const char* clipboard;
  } cases[] = {
      {"{F2}abc{F2}{F3}{Ctrl-W}", "", "abc", "abc"},
      // The marker goes in between, in overwrite mode too.
      {"{F2}{Right}{Right}{F2}{F3}{Ctrl-W}", "hello", "hello", "he"},
      {"{F2}abc{F3}{Ctrl-W}", "", "abc", ""},                             // one marker: nothing marked
      {"{F2}a{F2}b{F2}c{F3}{Ctrl-W}", "", "abc", "a"},                    // every marker goes
      {"{Ins}{F2}one{Enter}two{F2}{F3}{End}{F4}{Wait}{Ctrl-W}", "", "one\r\ntwoone\r\ntwo", "one\r\ntwo"},
  };
  for (const auto& c : cases) {
    harness::Session s(c.keys, in());
    memo(s, c.text);
    EXPECT_EQ(x(s), c.want) << c.keys;
    EXPECT_EQ(clip(s), c.clipboard) << c.keys;
  }
}

TEST_F(Memo, PasteTypesLongTextInChunksAndInserts) {
  harness::Session s("{F4}{Wait}{Wait}{Wait}{Ctrl-W}", in());
  uitest::setPublic(s, "_K_V_CUTM", Value("0123456789ABCDEFGHIJ\r\nsecond line and more\r\n"));
  memo(s, "end");
  // Pasting inserts even in overwrite mode, and leaves the mode as it was.
  EXPECT_EQ(x(s), "0123456789ABCDEFGHIJ\r\nsecond line and more\r\nend");
  EXPECT_FALSE(s.rt().sets().flag(host::SET_INSERT));
}

TEST_F(Memo, MarkedTextToAFileAndAFileIntoTheText) {
  {
    harness::Session s("{F2}abc{F2}{F5}{Wait}OUT.TXT{Enter}{Wait}{Ctrl-W}", in());
    memo(s, "");
    EXPECT_EQ(file("OUT.TXT"), "abc\x1A");
    EXPECT_EQ(x(s), "abc");
  }
  {
    harness::Session s("{F2}new{F2}{F5}{Wait}OUT.TXT{Enter}{Wait}N{Enter}{Wait}{Ctrl-W}", in());
    memo(s, "");
    EXPECT_EQ(file("OUT.TXT"), "abc\x1A");  // not overwritten
  }
  {
    // Esc at the name prompt belongs to the prompt: no abort question, nothing written.
    harness::Session s("{F2}z{F2}{F5}{Wait}NEW.TXT{Esc}{Wait}{Ctrl-W}", in());
    memo(s, "");
    EXPECT_FALSE(std::filesystem::exists(tmp / "WORK/NEW.TXT"));
    EXPECT_EQ(x(s), "z");
  }
  put("IN.TXT", "from\r\nfile\x1A");
  {
    harness::Session s("{F6}{Wait}IN.TXT{Enter}{Wait}{Wait}{Ctrl-W}", in());
    memo(s, "old");
    EXPECT_EQ(x(s), "from\r\nfileold");
  }
  {
    harness::Session s("{F6}{Wait}NONE.TXT{Enter}{Wait}", in());
    memo(s, "old");
    EXPECT_GE(uitest::rowOf(s, "NONE.TXT not found.  PRESS ANY KEY"), 0) << s.screen();
  }
}

TEST_F(Memo, WordWrapToggleAndTheLongLinesWithoutIt) {
  std::string longLine(100, 'a');
  for (size_t i = 9; i < longLine.size(); i += 10) longLine[i] = ' ';
  {
    harness::Session s("{Ins}" + longLine + "{Ctrl-W}", in());
    Call c;
    c.left = 10, c.right = 41;  // 30 columns of text
    c.wrap = false;
    memo(s, "", c);
    EXPECT_EQ(x(s), longLine);  // 100 characters fit the window + 170
  }
  {
    harness::Session s("{F7}{Wait}{Ins}" + longLine + "{Ctrl-W}", in());
    Call c;
    c.left = 10, c.right = 41;
    c.wrap = false;
    memo(s, "", c);
    EXPECT_NE(x(s).find("\r\n"), std::string::npos);  // wrapped again, the breaks made hard
  }
}

TEST_F(Memo, ViewModeCommands) {
  {
    // Without saving the screen the text is painted and the call returns.
    harness::Session s("", in());
    Call c;
    c.edit = false, c.save = false;
    Value r = memo(s, "painted", c);
    ASSERT_TRUE(r.isLogical());
    EXPECT_FALSE(r.logical());
    EXPECT_EQ(s.rawRow(2).substr(5, 7), "painted");
  }
  {
    harness::Session s("E{Wait}", in());
    Call c;
    c.edit = false, c.prtct = true;
    memo(s, "protected", c);
    EXPECT_NE(s.row(21).find("(P)rint E(X)it"), std::string::npos) << s.row(21);
    EXPECT_EQ(s.row(21).find("(E)dit"), std::string::npos);
  }
  {
    harness::Session s("E{Wait}{Ins}ok {Ctrl-W}{Wait}X", in());
    Call c;
    c.edit = false;
    Value r = memo(s, "text", c);
    EXPECT_EQ(x(s), "ok text");
    EXPECT_TRUE(r.isLogical() && r.logical());
  }
  {
    // P prints through the memo print routine and goes on viewing; X leaves.
    harness::Session s("P{Wait}X", in());
    std::string printed;
    vexor::defineProc(s.rt(), "KV_MPRINT", [&](host::Runtime&, host::Args& a) {
      printed = a[0].str() + "|" + std::to_string(int(a[1].num())) + "|" + std::to_string(int(a[2].num())) + "|" +
                (a[3].logical() ? "T" : "F") + "|" + a[4].str();
      return Value(true);
    });
    Call c;
    c.edit = false;
    Value r = memo(s, "text", c);
    EXPECT_EQ(printed, "X|0|55|T| Heading");
    EXPECT_TRUE(r.isLogical() && !r.logical());
  }
  {
    harness::Session s("{Wait}", in());
    Call c;
    c.edit = false, c.left = 10, c.right = 39;
    memo(s, "narrow", c);
    EXPECT_NE(s.row(21).find("(P)rint (E)dit ESCape"), std::string::npos) << s.row(21);
  }
}

TEST_F(Memo, AMemoFieldAboveSixtyFourKilobytesIsSavedWhole) {
  std::string big;
  for (int i = 0; big.size() < 70000; ++i) big += "line " + std::to_string(i) + " of the long memo\r\n";
  for (int c = 128; c < 256; ++c) big += char(c);  // code page 437 text keeps its bytes
  harness::Session s("X{Ctrl-W}", in());
  uitest::makeTable(s.rt(), "NOTES", {{"ID", "N", 3, 0}, {"BODY", "M", 10, 0}}, {{Value(1), Value("")}});
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("NOTES")});
  s.rt().call("FIELDPUT", {Value(2), Value(big)});
  Call c;
  c.isVar = false, c.wrap = false;
  memo(s, "", c, "BODY");
  s.rt().call("DBCLOSEAREA");
  s.rt().call("DBUSEAREA", {Value(false), Value(), Value("NOTES")});
  std::string want = "X" + big.substr(1);
  EXPECT_EQ(s.rt().call("FIELDGET", {Value(2)}).str(), want);
}

TEST_F(Memo, AFieldThatCannotBeWrittenKeepsTheTextInTheEditor) {
  for (bool dismissed : {false, true}) {
    harness::Session s(std::string("{Ins}typed {Ctrl-W}{Wait}") + (dismissed ? "{Enter}{Wait}" : ""), in());
    if (!dismissed) uitest::makeTable(s.rt(), "NOTES", {{"BODY", "M", 10, 0}}, {{Value("stored")}});
    s.rt().call("DBUSEAREA", {Value(false), Value(), Value("NOTES"), Value(), Value(false), Value(true)});
    Call c;
    c.isVar = false;
    memo(s, "", c, "BODY");
    if (dismissed) {
      // Back in the editor, the text and the cursor where they were.
      EXPECT_EQ(s.rawRow(2).substr(5, 12), "typed stored") << s.screen();
      EXPECT_NE(s.row(21).find("Col  7"), std::string::npos) << s.row(21);
    } else {
      EXPECT_GE(uitest::rowOf(s, "The text could not be saved:"), 0) << s.screen();
    }
    EXPECT_EQ(s.rt().call("FIELDGET", {Value(1)}).str(), "stored");
    s.rt().call("DBCLOSEAREA");
  }
}

TEST_F(Memo, TextFilesKeepTheirBytes) {
  std::string high;
  for (int c = 128; c < 256; ++c) high += char(c);
  // A Tab and a lone CR stay as they are, a lone LF becomes a line end, a Ctrl-Z inside the text stays.
  put("CP437.TXT", high + "\r\na\tb\rc\nd\x1A" "e\r\n\x1A");
  harness::Session s("{Ctrl-W}", in());
  uitest::call(s, "_K_V_EDIT", {Value("CP437.TXT"), Value("1"), Value(""), Value(true), Value(false), Value(false)});
  EXPECT_EQ(file("CP437.TXT"), high + "\r\na\tb\rc\r\nd\x1A" "e\r\n\x1A");
}

TEST_F(Memo, ProgramFilesAreFoundAndWrittenBack) {
  put("HELLO.PRG", "? 'hi'\r\n");
  {
    harness::Session s("{Down}? 'there'{Ctrl-W}", in());
    uitest::call(s, "_K_V_EDIT", {Value("hello"), Value("1"), Value(""), Value(true), Value(false), Value(false)});
    EXPECT_EQ(file("HELLO.PRG"), "? 'hi'\r\n? 'there'\x1A");
  }
  {
    // The start line comes from the caller.
    harness::Session s("X{Ctrl-W}", in());
    put("THREE.PRG", "one\r\ntwo\r\nthree");
    uitest::call(s, "_K_V_EDIT", {Value("THREE"), Value("         3"), Value(""), Value(true), Value(false), Value(false)});
    EXPECT_EQ(file("THREE.PRG"), "one\r\ntwo\r\nXhree\x1A");
  }
  {
    // Not here: the program directory is where it is edited, and the current directory comes back.
    put("SRC/INNER.PRG", "old");
    harness::Session s("X{Ctrl-W}", in());
    uitest::setPublic(s, "_K_V_PDIR", Value("SRC"));
    auto before = std::filesystem::current_path();
    uitest::call(s, "_K_V_EDIT", {Value("INNER"), Value("1"), Value(""), Value(true), Value(false), Value(false)});
    EXPECT_EQ(file("SRC/INNER.PRG"), "Xld\x1A");
    EXPECT_EQ(std::filesystem::current_path(), before);
  }
  {
    harness::Session s("", in());
    uitest::call(s, "_K_V_EDIT", {Value("MISSING"), Value("1"), Value(""), Value(true), Value(true), Value(false)});
    EXPECT_GE(uitest::rowOf(s, "Can't find MISSING.prg"), 0) << s.screen();
  }
}

TEST_F(Memo, AFailedWriteKeepsTheTextInTheEditor) {
  tmp.mkdir("WORK/DIR.TXT");  // a directory where the file would go: every write fails
  harness::Session s("{Ins}keep me{Ctrl-W}{Wait}", in());
  uitest::call(s, "_K_V_EDIT", {Value("DIR.TXT"), Value("1"), Value(""), Value(true), Value(false), Value(false)});
  EXPECT_GE(uitest::rowOf(s, "Can't write DIR.TXT"), 0) << s.screen();
  harness::Session again("{Ins}keep me{Ctrl-W}{Wait}{Enter}{Wait}", in());
  uitest::call(again, "_K_V_EDIT", {Value("DIR.TXT"), Value("1"), Value(""), Value(true), Value(false), Value(false)});
  EXPECT_GE(uitest::rowOf(again, "keep me"), 0) << again.screen();
  EXPECT_GE(uitest::rowOf(again, "F1=Help CTRL-W=Save ESC=Abort"), 0) << again.screen();
}

// MODIFY COMMAND at the prompt opens the editor on the program file; Ctrl-W writes it.
TEST_F(Memo, ModifyCommandWritesTheProgramFile) {
  harness::Session s("MODIFY COMMAND hello{Enter}{Wait}? 'hi'{Ctrl-W}{Wait}", in());
  s.run();
  std::string saved;
  for (const auto& e : std::filesystem::directory_iterator(tmp / "WORK")) {
    std::string n = e.path().filename().string();
    std::transform(n.begin(), n.end(), n.begin(), ::toupper);
    if (n == "HELLO.PRG") saved = dostest::TempDir::read(e.path().string());
  }
  EXPECT_EQ(saved, "? 'hi'\x1A");
}

// The error screen's E opens the failing program at the failing line; the program saved runs.
TEST_F(Memo, ErrorChoiceEOpensTheFailingLine) {
  put("HELLO.PRG", "PUBLIC done\r\nx := 1/0\r\ndone := .T.\r\n");
  harness::Session s("DO hello{Enter}{Wait}E{Wait}{Ctrl-Y}{Ctrl-W}{Wait}DO hello{Enter}{Wait}", in());
  s.run();
  EXPECT_EQ(file("HELLO.PRG"), "PUBLIC done\r\ndone := .T.\r\n\x1A");
  Value* done = s.var("DONE");
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(done->isLogical() && done->logical());
}

}  // namespace
