// The real ncurses backend under tmux: box characters, colours and function keys reach the pane and back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "harness/command_output.h"
#include "dos/shell.h"
#include "host/core/runtime.h"
#include "host/term/install.h"
#include "host/term/ncurses_backend.h"
#include "host/term/ncurses_keys.h"
#include "host/term/terminal.h"
#include "harness/eventually.h"

namespace {

// When started by the test inside tmux, this binary draws a screen, records
// the keys it reads into the named file, and leaves before any test runs.
void childSession(const char* outPath) {
  host::Runtime rt(host::makeRealClock());
  host::term::install(rt);
  auto& t = host::term::terminal(rt);
  auto backend = host::term::makeNcursesBackend();
  if (!backend) std::_Exit(3);
  t.setBackend(std::move(backend));
  rt.call("SETCOLOR", {"W+/B"});
  rt.call("DISPBOX", {1, 1, 5, 30, 2});
  rt.call("DEVPOS", {3, 3});
  rt.call("DEVOUT", {std::string("Hello \xB0\xB1\xB2\xDB", 10)});
  std::ofstream out(outPath);
  for (;;) {
    int k = t.keyboard().waitKey();
    if (k == 'q') break;
    out << k << ' ' << std::flush;
  }
  out << "end" << std::flush;
  t.setBackend(nullptr);
  std::_Exit(0);
}

// Draws a screen, runs a shell command the way RUN does, and records when the
// screen is back; 'q' ends it.
void childRunsACommand(const char* dir) {
  host::Runtime rt(host::makeRealClock());
  host::term::install(rt);
  auto& t = host::term::terminal(rt);
  auto backend = host::term::makeNcursesBackend();
  if (!backend) std::_Exit(3);
  t.setBackend(std::move(backend));
  rt.call("SETCOLOR", {"W+/B"});
  rt.call("DISPBOX", {2, 4, 6, 40, 2});
  rt.call("DEVPOS", {4, 6});
  rt.call("DEVOUT", {"Before the child"});
  t.refresh(true);
  while (t.keyboard().waitKey() != 'r') {
  }
  std::string d = dir;
  dos::runShell(rt, "stty -a > " + d + "/stty.txt; printf 'one\ntwo\nthree\n'; ls -1 /; echo child-done > " + d +
                        "/done.txt");
  std::ofstream(d + "/back.txt") << "back";
  while (t.keyboard().waitKey() != 'q') {
  }
  t.setBackend(nullptr);
  std::_Exit(0);
}

const bool kChild = [] {
  if (const char* p = std::getenv("VEXOR_TERM_CHILD")) childSession(p);
  if (const char* p = std::getenv("VEXOR_RUN_CHILD")) childRunsACommand(p);
  return false;
}();

std::string run(const std::string& cmd) { return harness::commandOutput(cmd); }

// The session's own exit may still be removing its files after the server
// is gone: a file that vanishes under the removal is no failure.
void removeScratch(const std::string& dir) {
  std::error_code ec;
  for (int i = 0; i < 20 && std::filesystem::exists(dir); ++i) std::filesystem::remove_all(dir, ec);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

using harness::eventually;

// VEXOR in a pane of a tmux server of its own, started in a scratch
// directory /tmp/vexor_NAME_tmux.XXXXXX; the server and the directory go
// with stop() or the end of the test.
class VexorPane {
 public:
  explicit VexorPane(const std::string& name)
      : tmux_("tmux -u -L vexor_" + name + "_test_" + std::to_string(::getpid()) + " -f /dev/null ") {
    std::string tmpl = "/tmp/vexor_" + name + "_tmux.XXXXXX";
    if (::mkdtemp(tmpl.data())) dir_ = tmpl;
  }
  ~VexorPane() { stop(); }
  VexorPane(const VexorPane&) = delete;
  VexorPane& operator=(const VexorPane&) = delete;

  const std::string& dir() const { return dir_; }
  // The program in a cols x rows pane; `env` (NAME=value and a blank) comes before TERM.
  bool start(int cols = 80, int rows = 25, const std::string& env = "") {
    std::string cmd = tmux_ + "new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " +
                      dir_ + " \"env -u VEXOR5 " + env + "TERM=screen-256color LC_ALL=C.UTF-8 " + VEXOR_BINARY + "\"";
    return !dir_.empty() && std::system(cmd.c_str()) == 0;
  }
  // The text comes up (or goes away) on the pane within the polling bound; pane() is the last capture.
  bool shows(const std::string& text) { return eventually([&] { return capture().find(text) != std::string::npos; }); }
  bool hides(const std::string& text) { return eventually([&] { return capture().find(text) == std::string::npos; }); }
  const std::string& pane() const { return pane_; }
  // send-keys with these arguments; any other tmux command.
  void keys(const std::string& k) { tmux("send-keys " + k); }
  void tmux(const std::string& cmd) { std::system((tmux_ + cmd).c_str()); }
  void stop() {
    if (stopped_) return;
    stopped_ = true;
    tmux("kill-server 2>/dev/null");
    if (!dir_.empty()) removeScratch(dir_);
  }

 private:
  const std::string& capture() { return pane_ = run(tmux_ + "capture-pane -p"); }

  std::string tmux_, dir_, pane_;
  bool stopped_ = false;
};

TEST(TerminalKeys, EscapePrefixedPairs) {
  struct Case { int ch; int code; };
  const Case chars[] = {{'1', 28}, {'2', -1}, {'0', -9}, {'q', 272}, {'C', 302}, {'-', 0}, {0xE9, 0}};
  for (const Case& c : chars) EXPECT_EQ(host::term::escapePair(c.ch), c.code) << c.ch;
  const Case keys[] = {{28, -30}, {-1, -31}, {-9, -39}, {5, 0}, {-10, 0}, {27, 0}};
  for (const Case& c : keys) EXPECT_EQ(host::term::escapeKeyPair(c.ch), c.code) << c.ch;
}

TEST(RealTerminal, TmuxShowsBoxesColoursAndReadsKeys) {
  if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  char self[4096];
  ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(len, 0);
  self[len] = 0;
  std::string sock = "vexor_term_test_" + std::to_string(::getpid());
  std::string keysFile = "/tmp/" + sock + ".keys";
  std::string tmux = "tmux -u -L " + sock + " -f /dev/null ";
  std::string start = tmux + "new-session -d -x 80 -y 25 \"env VEXOR_TERM_CHILD=" + keysFile +
                      " TERM=screen-256color LC_ALL=C.UTF-8 " + self + "\"";
  ASSERT_EQ(std::system(start.c_str()), 0);
  std::string pane;
  bool drawn = eventually([&] {
    pane = run(tmux + "capture-pane -p");
    return pane.find("Hello") != std::string::npos;
  });
  if (drawn) {
    EXPECT_NE(pane.find("╔═════"), std::string::npos) << pane;
    EXPECT_NE(pane.find("║ Hello ░▒▓█"), std::string::npos) << pane;
    // With colours: blue background (SGR 44) and bright or bold white text.
    std::string coloured = run(tmux + "capture-pane -p -e");
    EXPECT_TRUE(coloured.find("44m") != std::string::npos || coloured.find(";44") != std::string::npos)
        << coloured;
    std::system((tmux + "send-keys F2").c_str());
    std::system((tmux + "send-keys Up").c_str());
    std::system((tmux + "send-keys C-w").c_str());
    std::system((tmux + "send-keys Escape 1").c_str());  // the Esc-digit fallback for F1
    std::system((tmux + "send-keys Escape F1").c_str());  // Alt sent as an Esc prefix
    std::system((tmux + "send-keys Escape Down").c_str());  // an Esc before a key that is no F-key
    // A byte that is no UTF-8 stands for itself (Latin-1 é) and holds up nothing after it.
    std::system((tmux + "send-keys -H e9 61 c3 a9 62").c_str());
    std::system((tmux + "send-keys q").c_str());
    eventually([&] { return slurp(keysFile).find("end") != std::string::npos; });
    EXPECT_EQ(slurp(keysFile), "-1 5 23 28 -30 27 24 130 97 130 98 end");
  }
  std::system((tmux + "kill-server 2>/dev/null").c_str());
  std::remove(keysFile.c_str());
  ASSERT_TRUE(drawn) << pane;
}

// RUN in a real terminal: the child gets the user's terminal modes (its
// lines do not stair-step, it echoes, Ctrl-C reaches it), and afterwards
// the screen is exactly the one before.
TEST(RealTerminal, TmuxRunGivesTheChildTheShellsModesAndTheScreenComesBack) {
  if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  char self[4096];
  ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(len, 0);
  self[len] = 0;
  char tmpl[] = "/tmp/vexor_run_tmux.XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::string sock = "vexor_run_test_" + std::to_string(::getpid());
  std::string tmux = "tmux -u -L " + sock + " -f /dev/null ";
  std::string start = tmux + "new-session -d -x 80 -y 25 \"env VEXOR_RUN_CHILD=" + dir +
                      " TERM=screen-256color LC_ALL=C.UTF-8 " + self + "\"";
  ASSERT_EQ(std::system(start.c_str()), 0);
  std::string before, after;
  bool drawn = eventually([&] {
    before = run(tmux + "capture-pane -p");
    return before.find("Before the child") != std::string::npos;
  });
  bool back = false;
  if (drawn) {
    std::system((tmux + "send-keys r").c_str());
    back = eventually([&] { return !slurp(dir + "/back.txt").empty(); });
    // The repaint may follow the marker by a moment.
    eventually([&] { return (after = run(tmux + "capture-pane -p")) == before; });
    EXPECT_EQ(after, before);
    std::string modes = slurp(dir + "/stty.txt");
    std::istringstream words(modes);
    std::set<std::string> set;
    for (std::string w; words >> w;) set.insert(w);
    for (const char* mode : {"icanon", "echo", "isig", "onlcr"}) EXPECT_EQ(set.count(mode), 1u) << mode << "\n" << modes;
    std::system((tmux + "send-keys q").c_str());
  }
  std::system((tmux + "kill-server 2>/dev/null").c_str());
  removeScratch(dir);
  ASSERT_TRUE(drawn) << before;
  EXPECT_TRUE(back);
}

// A terminal smaller than the screen: a message with both sizes instead of a
// cut screen, and the system goes on once the window is large enough.
TEST(RealTerminal, TmuxTooSmallTerminalSaysSoAndGoesOnWhenResized) {
  if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  VexorPane p("small");
  ASSERT_TRUE(p.start(60, 20));
  bool told = p.shows("needs a terminal of 80 columns by 25 rows");
  EXPECT_TRUE(told) << p.pane();
  EXPECT_NE(p.pane().find("this one has 60 columns by 20 rows"), std::string::npos) << p.pane();
  p.tmux("resize-window -x 80 -y 25");
  bool back = p.shows("File Alias");
  EXPECT_TRUE(back) << p.pane();
  EXPECT_EQ(p.pane().find("needs a terminal"), std::string::npos) << p.pane();
  // A mode with more rows than the terminal has is refused, not shown cut.
  p.keys("-l '? SETMODE(43, 80), MAXROW()'");
  p.keys("Enter");
  EXPECT_TRUE(p.shows(".F.         24")) << p.pane();
}

// The pane's lines from `first` on that hold anything.
std::string linesFrom(const std::string& pane, size_t first) {
  std::istringstream in(pane);
  std::string line, shown;
  for (size_t n = 0; std::getline(in, line); ++n)
    if (n >= first && line.find_first_not_of(' ') != std::string::npos) shown += std::to_string(n) + ": " + line + "\n";
  return shown;
}

// A mode smaller than the terminal: the rows below it go blank at once, on a
// mode change and on a resize, instead of keeping what the larger mode showed.
TEST(RealTerminal, TmuxBlanksTheRowsBelowASmallerMode) {
  if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  VexorPane p("mode");
  ASSERT_TRUE(p.start(90, 50));
  bool shown = p.shows(" .");
  if (shown) {
    p.keys("-l '? SETMODE(50, 80)'");
    p.keys("Enter");
    p.keys("-l \"@ 40, 5 SAY 'LOW ROW'\"");
    p.keys("Enter");
    shown = p.shows("LOW ROW");
  }
  if (shown) {
    // The prompt repaints after a mode change, so the mode is asked for afterwards.
    p.keys("-l '? SETMODE(25, 80)'");
    p.keys("Enter");
    p.keys("-l '? MAXROW() + 1000'");
    p.keys("Enter");
    EXPECT_TRUE(p.shows("1024")) << p.pane();
    EXPECT_EQ(linesFrom(p.pane(), 25), "");
    p.tmux("resize-window -x 100 -y 60");
    p.keys("-l '? MAXROW() + 2000'");
    p.keys("Enter");
    EXPECT_TRUE(p.shows("2024")) << p.pane();
    EXPECT_EQ(linesFrom(p.pane(), 25), "");
  }
  p.stop();
  ASSERT_TRUE(shown) << p.pane();
}

// The text editor in a real terminal: typing, a paragraph word-wrapped, cut
// and paste through the clipboard, Ctrl-W; the file on disk holds it all.
TEST(RealTerminal, TmuxEditsAndSavesATextFile) {
  if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  VexorPane p("memo");
  ASSERT_TRUE(p.start());
  const std::string para =
      "The quick brown fox jumps over the lazy dog and keeps running across the wide green field until night";
  bool opened = p.shows(" .");
  if (opened) {
    p.keys("-l '_k_v_edit(\"note.txt\")'");
    p.keys("Enter");
    opened = p.shows("F1=Help");
  }
  if (opened) {
    p.keys("IC");  // insert mode
    p.keys("F7");  // word wrap on
    EXPECT_TRUE(p.shows("WW"));
    p.keys("-l '" + para + "'");
    p.keys("Enter");
    EXPECT_TRUE(p.shows("field until night"));
    p.keys("F2");
    p.keys("-l 'cut me'");
    p.keys("F2");
    p.keys("F3");
    EXPECT_TRUE(p.shows("Line   3"));  // the paragraph took two lines
    p.keys("End");
    p.keys("Enter");
    p.keys("F4");
    EXPECT_TRUE(p.shows("Line   4  Col  7"));
    p.keys("C-w");
  }
  std::string saved;
  eventually([&] { return !(saved = slurp(p.dir() + "/note.txt")).empty(); });
  p.stop();
  ASSERT_TRUE(opened);
  // The wrap made a line end inside the paragraph; without it the paragraph is as typed.
  size_t cut = saved.find("\r\n");
  ASSERT_NE(cut, std::string::npos) << saved;
  EXPECT_LT(cut, para.size());
  EXPECT_EQ(saved.substr(0, cut) + saved.substr(cut + 2), para + "\r\ncut me\r\ncut me\x1A");
}

// The structure editor in a real terminal: CREATE builds a table field by field,
// the viewer lists it.
TEST(RealTerminal, TmuxCreatesATableInTheStructureEditor) {
  if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  VexorPane p("stru");
  ASSERT_TRUE(p.start());
  bool editing = p.shows(" .");
  if (editing) {
    p.keys("-l 'KV_CREATE(\"people\")'");
    p.keys("Enter");
    editing = p.shows("EDITING STRUCTURE: PEOPLE");
  }
  if (editing) {
    EXPECT_TRUE(p.shows("Adding Field Number 1"));
    p.keys("-l NAME");
    p.keys("Enter");
    p.keys("-l C20");
    p.keys("Enter");
    EXPECT_TRUE(p.shows("Adding Field Number 2"));
    p.keys("Escape");
    // A lone Esc reaches the program after the terminal's escape delay; X is not to join it as Alt-X.
    EXPECT_TRUE(p.hides("Adding Field"));
    p.keys("X");
    EXPECT_TRUE(p.shows("Exit and save changes?"));
    p.keys("Enter");
    EXPECT_TRUE(p.shows(" ."));
    p.keys("-l 'KV_DBSTRU()'");
    p.keys("Enter");
    EXPECT_TRUE(p.shows("DATABASE Structure of file: PEOPLE.dbf"));
    EXPECT_TRUE(p.shows("Field Total   21"));
    p.keys("Escape");
  }
  bool made = eventually([&] { return std::filesystem::exists(p.dir() + "/people.dbf"); });
  p.stop();
  ASSERT_TRUE(editing);
  EXPECT_TRUE(made);
}

// The tutor in a real terminal: the first lesson, paging, leaving, and a help text.
TEST(RealTerminal, TmuxShowsTheTutorAndAHelpText) {
  if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  std::filesystem::path shipped = std::filesystem::path(VEXOR_BINARY).parent_path() / "share/vexor/tutor";
  if (!std::filesystem::exists(shipped / "KVTUTOR.DBF")) GTEST_SKIP() << "the tutor tables are not built";
  VexorPane p("tutor");
  std::filesystem::copy(shipped, p.dir() + "/tables");
  ASSERT_TRUE(p.start(80, 25, "VEXOR=" + p.dir() + "/tables "));
  bool opened = p.shows(" .");
  if (opened) {
    p.keys("-l TUTOR");
    p.keys("Enter");
    opened = p.shows("The VEXOR Tutor");
  }
  if (opened) {
    EXPECT_TRUE(p.shows("Welcome to the VEXOR Tutor."));
    EXPECT_TRUE(p.shows("Page 1"));
    p.keys("Down");
    EXPECT_TRUE(p.shows("Page 2"));
    p.keys("Escape");
    EXPECT_TRUE(p.hides("The VEXOR Tutor"));
    p.keys("-l 'HELP SEEK'");
    p.keys("Enter");
    EXPECT_TRUE(p.shows("SEEK <expKey>"));
  }
  p.stop();
  ASSERT_TRUE(opened);
}

}  // namespace

namespace {

// The colour grid and the INKEY tester of the dot prompt in a real terminal.
TEST(RealTerminal, TmuxPicksAColourAndShowsKeyCodes) {
  if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  VexorPane p("color");
  ASSERT_TRUE(p.start());
  bool ready = p.shows(" .");
  if (ready) {
    p.keys("-l COLOR");
    p.keys("Enter");
    ready = p.shows("Select Color Below");
  }
  if (ready) {
    EXPECT_TRUE(p.shows("PgUp PgDn   ENTER = Select   ESCape = ABORT"));
    EXPECT_TRUE(p.shows("<*▒░-"));
    p.keys("Down");
    p.keys("Right");
    p.keys("Right");
    p.keys("Enter");
    EXPECT_TRUE(p.hides("Select Color Below"));
    EXPECT_TRUE(p.shows("\nB/G"));
    p.keys("-l INKEY");
    p.keys("Enter");
    EXPECT_TRUE(p.shows("Values, ESCape to exit"));
    p.keys("a");
    EXPECT_TRUE(p.shows("INKEY() Value   :   97"));
    p.keys("Escape");
    EXPECT_TRUE(p.shows("INKEY() Value   :   27"));
    EXPECT_TRUE(p.hides("Values, ESCape"));
  }
  p.stop();
  ASSERT_TRUE(ready);
}

// The memo import and export tool in a real terminal: the two field pickers,
// the chooser with the live preview of the highlighted memo, Esc out.
TEST(RealTerminal, TmuxShowsTheMemoToolWithItsPreview) {
  if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  VexorPane p("memoimp");
  std::string make = "cd " + p.dir() + " && " + VEXOR_BINARY +
                     " --eval 'DBCREATE(\"NOTES\", {{\"NAME\",\"C\",12,0},{\"BODY\",\"M\",10,0}})' "
                     "'DBUSEAREA(.F.,,\"NOTES\")' 'DBAPPEND()' 'FIELDPUT(1, \"first\")' "
                     "'FIELDPUT(2, \"a memo to preview\")' >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  ASSERT_TRUE(p.start());
  bool shown = p.shows(" .");
  if (shown) {
    p.keys("-l 'USE notes'");
    p.keys("Enter");
    p.keys("-l 'KV_MEMOIMP()'");
    p.keys("Enter");
    shown = p.shows("a MEMO field, then");
  }
  if (shown) {
    p.keys("Down");
    p.keys("Enter");
    EXPECT_TRUE(p.shows("a REFERENCE field, then"));
    p.keys("Enter");
    shown = p.shows("SELECT MEMO BELOW");
    EXPECT_TRUE(p.shows("Current MEMO Contents")) << p.pane();
    EXPECT_NE(p.pane().find("│a memo to preview"), std::string::npos) << p.pane();  // the preview window's text
    EXPECT_NE(p.pane().find("E = Export to file,    I = Import from file,    M = Edit Memo"), std::string::npos);
    p.keys("Escape");
    EXPECT_TRUE(p.hides("SELECT MEMO BELOW"));
  }
  p.stop();
  ASSERT_TRUE(shown) << p.pane();
}

}  // namespace
