// Whole sessions from start-up to the prompt: home directory, VEXOR.SYS, KVCOLOR.MEM, the banner and the start-up batch line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dos/tempdir.h"
#include "harness/session.h"
#include "host/lib/memfile.h"

namespace {

using host::Value;

// VEXOR5 is part of what start-up reads: each test sets or clears it.
class Startup : public ::testing::Test {
 protected:
  Startup() {
    unsetenv("VEXOR5");
    unsetenv("VEXOR5 ");
  }
  ~Startup() override {
    unsetenv("VEXOR5");
    unsetenv("VEXOR5 ");
  }
  harness::Options here(std::vector<std::string> args = {}) { return {.args = std::move(args), .dir = tmp.path()}; }
  std::string text(harness::Session& s, const char* name) {
    Value* v = s.var(name);
    return v && v->isChar() ? v->str() : "<none>";
  }
  Value element(harness::Session& s, const char* array, int n) {
    Value* v = s.var(array);
    return v && v->isArray() && size_t(n) <= v->arr()->items.size() ? v->arr()->items[size_t(n - 1)] : Value();
  }
  dostest::TempDir tmp;
};

TEST_F(Startup, NoHomeDirectoryUsesTheStartupDirectory) {
  harness::Session s("MEMOWRIT('seen', IIF(FILE('KVSCRN.MEM'), 'yes', 'no')){Enter}", here());
  EXPECT_EQ(s.run(), 0);
  EXPECT_EQ(dostest::TempDir::read(tmp / "seen"), "yes\x1a");
  EXPECT_FALSE(std::filesystem::exists(tmp / "KVSCRN.MEM")) << "the run takes it away with it";
  EXPECT_EQ(text(s, "_K_V_ENVIR"), "");
  EXPECT_EQ(text(s, "_K_V_CLR"), "W+/B");
  EXPECT_EQ(text(s, "_K_V_PPP"), "DOS");
  EXPECT_EQ(s.var("_K_V_FLDK")->num(), 289);
  EXPECT_TRUE(s.var("_K_V_VEXOR")->logical());
  EXPECT_TRUE(s.var("COLOR_MON")->logical());
  EXPECT_EQ(element(s, "_K_V_WATCH", 10).num(), 0);
  EXPECT_EQ(element(s, "_K_V_PRG1", 25).str(), "");
  EXPECT_EQ(element(s, "_K_V_COLOR", 4).str(), "N/RB");
  EXPECT_EQ(element(s, "_K_V_COLOR", 20).str(), std::string("\x70\x1F"));
  // No AUTOEXEC.KVB: the banner, and the prompt with the status lines.
  EXPECT_NE(s.screen().find("VEXOR Tutor"), std::string::npos);
  EXPECT_EQ(s.row(0).find(" Area \u2551 File Alias \u2551"), 0u);
  EXPECT_EQ(s.cell(24, 0).attr, 0x1F);
}

TEST_F(Startup, HomeDirectoryFromEitherVariableName) {
  std::string home = tmp.mkdir("home");
  for (const char* name : {"VEXOR5", "VEXOR5 "}) {
    std::filesystem::remove(tmp / "home/KVSCRN.MEM");
    setenv(name, home.c_str(), 1);
    harness::Session s("MEMOWRIT('seen', IIF(FILE(_K_V_ENVIR + 'KVSCRN.MEM'), 'yes', 'no')){Enter}", here());
    s.run();
    EXPECT_EQ(text(s, "_K_V_ENVIR"), home + "\\") << name;
    EXPECT_EQ(dostest::TempDir::read(tmp / "seen"), "yes\x1a") << name;
    EXPECT_FALSE(std::filesystem::exists(tmp / "home/KVSCRN.MEM")) << name;
    unsetenv(name);
  }
}

TEST_F(Startup, InvalidHomeDirectoryEndsTheProgram) {
  setenv("VEXOR5", (tmp / "missing").c_str(), 1);
  harness::Session s("", here());
  EXPECT_EQ(s.run(), 1);
  EXPECT_NE(s.screen().find("Invalid directory in SET VEXOR5=<directory>:"), std::string::npos);
  EXPECT_NE(s.screen().find(tmp / "missing"), std::string::npos);
}

TEST_F(Startup, ConfigurationFileKeywords) {
  std::string sys =
      "HIST=myhist  \r\n"
      "PROM=OFF\r\n"
      "FLDK=-5\r\n"
      "COLO=OFF\r\n"
      "COMM=DIRX,ls,1,RUN\r\n"
      "PROC=SHOW,SHOWIT(1,2),ignored\r\n"
      "BATC=NIGHT,night.kvb\r\n"
      " DEFA=nowhere\r\n"
      "\r\n"
      "PATH=after_blank\r\n";
  tmp.write("VEXOR.SYS", sys);
  harness::Session s("", here());
  s.run();
  EXPECT_EQ(text(s, "_K_V_HIST"), "myhist");
  EXPECT_FALSE(s.var("_K_V_PRMPT")->logical());
  EXPECT_EQ(s.var("_K_V_FLDK")->num(), -5);
  EXPECT_FALSE(s.var("COLOR_MON")->logical());
  EXPECT_EQ(element(s, "_K_V_PRG1", 1).str(), "DIRX");
  EXPECT_EQ(element(s, "_K_V_PRG4", 1).str(), "RUN");
  EXPECT_EQ(element(s, "_K_V_PRG5", 1).str(), "C");
  EXPECT_EQ(element(s, "_K_V_PRG2", 2).str(), "SHOWIT(1,2),ignored");
  EXPECT_EQ(element(s, "_K_V_PRG5", 2).str(), "P");
  EXPECT_EQ(element(s, "_K_V_PRG2", 3).str(), "night.kvb");
  EXPECT_EQ(element(s, "_K_V_PRG5", 3).str(), "B");
  // A leading blank keeps DEFA from matching; the blank line ends the file.
  EXPECT_EQ(s.rt().sets().get(host::SET_DEFAULT).str(), "");
  EXPECT_EQ(s.rt().sets().get(host::SET_PATH).str(), "");
  // PROM=OFF: the dot at column 0; COLO=OFF: the default colour.
  EXPECT_EQ(s.row(24).substr(0, 1), ".");
  EXPECT_EQ(s.cell(24, 0).attr, 0x07);
}

TEST_F(Startup, AtMostTwentyFiveUserCommands) {
  std::string sys;
  for (int i = 1; i <= 27; ++i) sys += "BATC=B" + std::to_string(i) + ",f" + std::to_string(i) + "\r\n";
  tmp.write("VEXOR.SYS", sys);
  harness::Session s("", here());
  s.run();
  EXPECT_EQ(element(s, "_K_V_PRG1", 25).str(), "B25");
  EXPECT_EQ(element(s, "_K_V_PRG1", 1).str(), "B1");
}

TEST_F(Startup, ColourFileFillsTheTable) {
  std::vector<host::lib::MemEntry> entries = {{"_K_V__1", Value("GR+/N")}, {"_K_V__13", Value("W/R")}};
  tmp.write("KVCOLOR.MEM", host::lib::encodeMemFile(entries));
  harness::Session s("", here());
  s.run();
  EXPECT_EQ(element(s, "_K_V_COLOR", 1).str(), "GR+/N");
  EXPECT_EQ(element(s, "_K_V_COLOR", 13).str(), "W/R");
  EXPECT_EQ(element(s, "_K_V_COLOR", 2).str(), "N/W");
  EXPECT_EQ(text(s, "_K_V_CLR"), "GR+/N");
  EXPECT_EQ(s.var("_K_V__1"), nullptr);  // released after the copy
  EXPECT_EQ(s.cell(24, 0).attr, 0x0E);
}

TEST_F(Startup, CommandLineArgumentBecomesTheFirstLine) {
  tmp.write("AUTOEXEC.KVB", "? 1\r\n");
  harness::Session s("", here({"NIGHTLY"}));
  s.run();
  EXPECT_NE(s.screen().find("BATCH NIGHTLY"), std::string::npos);
  EXPECT_EQ(s.screen().find("VEXOR Tutor"), std::string::npos);
}

TEST_F(Startup, KvClrarrHasItsOwnDefaults) {
  harness::Session s("");
  EXPECT_EQ(s.run("KV_CLRARR"), 0);
  EXPECT_EQ(element(s, "_K_V_COLOR", 4).str(), "W+/RB");
  EXPECT_EQ(element(s, "_K_V_COLOR", 13).str(), "BG+/B");
  EXPECT_EQ(s.var("_K_V_COLOR")->arr()->items.size(), 30u);
  EXPECT_TRUE(s.var("COLOR_MON")->logical());
}

}  // namespace

namespace {

TEST(TextLines, ReadThroughHandles) {
  dostest::TempDir tmp;
  std::string longLine(230, 'x');
  tmp.write("T.TXT", "one\r\n  two  \rthree\r\n" + longLine + "\r\n tail ");
  harness::Session s("", {.dir = tmp.path()});
  Value h = s.rt().call("FOPEN", {Value("T.TXT")});
  ASSERT_TRUE(h.isNum() && h.num() >= 0);
  auto line = [&] { return s.rt().call("_KVFREADLN", {h}).str(); };
  EXPECT_EQ(line(), "one");
  EXPECT_EQ(line(), "  two  ");  // blanks stay when the carriage return ends the line
  EXPECT_EQ(line(), "hree");     // a lone CR takes the next character with it
  EXPECT_EQ(line(), std::string(201, 'x'));  // cut after 200 characters
  EXPECT_EQ(line(), std::string(29, 'x'));
  EXPECT_FALSE(s.rt().call("_KVFEOF", {h}).logical());
  EXPECT_EQ(line(), "tail");  // the end of the file ends the last line, trimmed
  EXPECT_TRUE(s.rt().call("_KVFEOF", {h}).logical());
  EXPECT_EQ(line(), "");
  EXPECT_EQ(s.rt().call("_KVFREADLN", {Value(-1)}).str(), "");
}

}  // namespace
