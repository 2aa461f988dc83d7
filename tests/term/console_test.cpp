// Console output: ? and ?? with scrolling, @ ... SAY, alternate and printer files, stdout line mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixture.h"

using termtest::TermFixture;

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each test writes into its own scratch directory.
class ConsoleFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("vexor_console_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir, old;
};

TEST(Console, QoutScrollsAtTheBottomRow) {
  TermFixture f;
  for (int i = 1; i <= 30; ++i) f.call("QOUT", {"line " + std::to_string(i)});
  // 30 lines after a first new line: line 30 sits on the bottom row.
  EXPECT_EQ(f.screen().rowText(24), "line 30");
  EXPECT_EQ(f.screen().rowText(0), "line 6");
  EXPECT_EQ(f.call("ROW").num(), 24);
  EXPECT_EQ(f.call("COL").num(), 7);
  f.call("QQOUT", {"!", 12});
  EXPECT_EQ(f.screen().rowText(24), "line 30!         12");
}

TEST(Console, QoutSeparatesValuesAndWrapsLongLines) {
  TermFixture f;
  f.call("SETPOS", {0, 0});
  f.call("QQOUT", {"a", true, host::Value(), 5});
  EXPECT_EQ(f.screen().rowText(0), "a .T. NIL          5");
  f.call("SETPOS", {2, 0});
  f.call("QQOUT", {std::string(80, 'x')});
  EXPECT_EQ(f.call("ROW").num(), 2);  // exactly 80 characters leave no empty line
  f.call("QQOUT", {"yz"});
  EXPECT_EQ(f.screen().rowText(3), "yz");
  f.call("QQOUT", {std::string("ab\bc\rZ", 6)});
  EXPECT_EQ(f.screen().rowText(3), "Zzac");
}

TEST(Console, SetConsoleOffKeepsTheScreen) {
  TermFixture f;
  f.rt.sets().set(host::SET_CONSOLE, host::Value(false));
  f.call("QOUT", {"hidden"});
  EXPECT_EQ(f.screen().dump(), std::string(25, '\n'));
}

TEST(Console, SayUsesColourAndDevice) {
  TermFixture f;
  f.call("SETCOLOR", {"W+/B"});
  f.call("DEVPOS", {3, 5});
  f.call("DEVOUT", {"Name"});
  f.call("DEVOUT", {true, "GR+/R"});
  EXPECT_EQ(f.screen().rowText(3), "     NameT");
  EXPECT_EQ(f.screen().at(3, 5).attr, 31);
  EXPECT_EQ(f.screen().at(3, 9).attr, 0x4E);
  EXPECT_EQ(f.call("COL").num(), 10);
}

TEST_F(ConsoleFiles, AlternateFileTakesConsoleOutput) {
  TermFixture f;
  auto& con = f.term().console();
  ASSERT_TRUE(con.openAlternate("log", false));  // log.txt: the default extension
  f.rt.sets().set(host::SET_ALTERNATE, host::Value(true));
  f.call("QOUT", {"one"});
  f.call("QQOUT", {"two"});
  f.rt.sets().set(host::SET_ALTERNATE, host::Value(false));
  f.call("QOUT", {"not logged"});
  ASSERT_TRUE(con.openAlternate("", false));
  EXPECT_EQ(slurp(dir / "log.txt"), "\r\nonetwo");
  // ADDITIVE appends; without it the file starts again.
  f.rt.sets().set(host::SET_ALTERNATE, host::Value(true));
  ASSERT_TRUE(con.openAlternate("log.TXT", true));
  f.call("QOUT", {"three"});
  con.openAlternate("", false);
  EXPECT_EQ(slurp(dir / "log.txt"), "\r\nonetwo\r\nthree");
  ASSERT_TRUE(con.openAlternate("log.TXT", false));
  con.openAlternate("", false);
  EXPECT_EQ(slurp(dir / "log.txt"), "");
}

TEST_F(ConsoleFiles, PrinterPagePositioningAndMargin) {
  TermFixture f;
  auto& con = f.term().console();
  ASSERT_TRUE(con.openPrinter("out.prn", false));
  f.rt.sets().set(host::SET_DEVICE, host::Value("PRINTER"));
  f.call("DEVPOS", {2, 3});
  f.call("DEVOUT", {"ab"});
  EXPECT_EQ(f.call("PROW").num(), 2);
  EXPECT_EQ(f.call("PCOL").num(), 5);
  f.call("DEVPOS", {2, 8});
  f.call("DEVOUT", {"c"});
  f.call("DEVPOS", {1, 0});  // moving up starts a new page
  f.call("DEVOUT", {"d"});
  f.rt.sets().set(host::SET_MARGIN, host::Value(2));
  f.call("DEVPOS", {2, 1});
  f.call("DEVOUT", {"e"});
  f.call("__EJECT");
  EXPECT_EQ(f.call("PROW").num(), 0);
  f.call("SETPRC", {5, 6});
  EXPECT_EQ(f.call("PCOL").num(), 6);
  con.openPrinter("", false);
  EXPECT_EQ(slurp(dir / "out.prn"), "\r\n\r\n   ab   c\f\r\nd\r\n   e\f");
  // Nothing of it reached the screen.
  EXPECT_EQ(f.screen().dump(), std::string(25, '\n'));
}

// EJECT goes to the printer whatever SET PRINTER and SET DEVICE say.
TEST_F(ConsoleFiles, EjectAlwaysReachesThePrinter) {
  TermFixture f;
  ASSERT_TRUE(f.term().console().openPrinter("out.prn", false));
  ASSERT_FALSE(f.rt.sets().flag(host::SET_PRINTER));
  f.call("__EJECT");
  f.term().console().openPrinter("", false);
  EXPECT_EQ(slurp(dir / "out.prn"), "\f");
}

TEST_F(ConsoleFiles, SetPrinterOnEchoesConsoleOutput) {
  TermFixture f;
  ASSERT_TRUE(f.term().console().openPrinter("list", false));  // list.prn
  f.rt.sets().set(host::SET_PRINTER, host::Value(true));
  f.rt.sets().set(host::SET_CONSOLE, host::Value(false));
  f.call("QOUT", {"row", 1});
  EXPECT_EQ(f.call("PROW").num(), 1);
  f.term().console().openPrinter("", false);
  EXPECT_EQ(slurp(dir / "list.prn"), "\r\nrow          1");
  EXPECT_TRUE(f.call("ISPRINTER").logical());
}

TEST_F(ConsoleFiles, TypeFileShowsAndPrints) {
  TermFixture f;
  { std::ofstream(dir / "NOTE.TXT", std::ios::binary) << "hello\r\nworld"; }
  ASSERT_TRUE(f.term().console().openPrinter("p.prn", false));
  f.call("SETPOS", {0, 0});
  f.call("__TYPEFILE", {"note.txt", true});
  EXPECT_EQ(f.screen().rowText(0), "hello");
  EXPECT_EQ(f.screen().rowText(1), "world");
  f.term().console().openPrinter("", false);
  EXPECT_EQ(slurp(dir / "p.prn"), "hello\r\nworld");
  host::ErrorRef seen;
  f.rt.setErrorBlock(termtest::block([&](host::Args& a) {
    seen = std::dynamic_pointer_cast<host::ErrorObject>(a[0].object());
    return host::Value(false);
  }));
  f.call("__TYPEFILE", {"missing.txt"});
  ASSERT_TRUE(seen) << "a missing file must raise the open error";
  EXPECT_EQ(seen->genCode, host::EG_OPEN);
  EXPECT_EQ(seen->filename, "missing.txt");
  EXPECT_EQ(f.screen().rowText(2), "");
}

TEST(Console, StdoutLineMode) {
  TermFixture f;
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  f.term().console().useStdout(out);
  f.call("QOUT", {1});
  f.call("QOUT", {"ab"});
  f.call("QQOUT", {"c"});
  f.call("QOUT", {""});
  f.call("QOUT", {std::string("\xC4", 1)});
  f.term().console().flushStdout();
  std::rewind(out);
  char buf[256] = {};
  size_t n = std::fread(buf, 1, sizeof buf - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(buf, n), "         1\nabc\n\n─\n");
  EXPECT_EQ(f.screen().dump(), std::string(25, '\n'));
}

}  // namespace

namespace {

TEST_F(ConsoleFiles, SetCommandsOpenTheFiles) {
  TermFixture f("", true);
  { std::ofstream(dir / "ALT.TXT", std::ios::binary) << "old;"; }
  f.call("SET", {host::SET_ALTFILE, "alt", true});  // SET ALTERNATE TO alt ADDITIVE
  f.call("SET", {host::SET_ALTERNATE, "ON"});
  f.call("SET", {host::SET_PRINTFILE, "job"});  // SET PRINTER TO job
  f.call("SET", {host::SET_PRINTER, true});
  f.call("QQOUT", {"x"});
  f.call("SET", {host::SET_ALTFILE, ""});
  f.call("SET", {host::SET_PRINTFILE, ""});
  EXPECT_EQ(slurp(dir / "ALT.TXT"), "old;x");
  EXPECT_EQ(slurp(dir / "job.prn"), "x");
}

}  // namespace

namespace {

// A destination in a directory that is not there is a create error, not output lost unseen;
// the setting stays off and later output goes on.
TEST_F(ConsoleFiles, AFileThatCannotBeCreatedIsACreateError) {
  struct Case {
    int set;
    const char* name;
    const char* reported;
  };
  for (Case c : {Case{host::SET_ALTFILE, "nodir/x", "nodir/x.txt"}, Case{host::SET_EXTRAFILE, "nodir/e", "nodir/e.txt"},
                 Case{host::SET_PRINTFILE, "nodir/p.lst", "nodir/p.lst"}}) {
    SCOPED_TRACE(c.name);
    TermFixture f("", true);
    try {
      f.call("SET", {c.set, c.name});
      ADD_FAILURE() << "no error raised";
    } catch (const host::UnhandledError& u) {
      EXPECT_EQ(u.error->genCode, host::EG_CREATE);
      EXPECT_EQ(u.error->subCode, 2013);
      EXPECT_EQ(u.error->filename, c.reported);
      EXPECT_EQ(u.error->osCode, 2);
    }
    EXPECT_NO_THROW(f.call("QOUT", {"still here"}));
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "nodir"));
}

}  // namespace
