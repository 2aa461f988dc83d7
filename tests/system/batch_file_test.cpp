// Batch files at the prompt: parameters, labels, the echo, Escape, the last line, AUTOEXEC.KVB and the command-line argument.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "harness/session.h"
#include "host/core/memvar.h"
#include "host/core/runtime.h"
#include "lifecycle/xbase.h"
#include "prompt/batch.h"

namespace {

using host::Value;

class Batch : public ::testing::Test {
 protected:
  Batch() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK");
    tmp.write("WORK/VEXOR.SYS", "PROM=OFF\r\n");
    dos::setDriveTable("C=" + tmp.path());
  }
  ~Batch() override { dos::resetDriveTable(); }
  // Runs a session that starts `file` (DEMO.KVB) with BATCH and the
  // arguments, then types `after`; returns every non-empty row below the status lines.
  std::vector<std::string> run(const std::string& file, const std::string& args = "",
                               const std::string& after = "", harness::Options o = {}) {
    tmp.write("WORK/DEMO.KVB", file);
    if (o.dir.empty()) o.dir = tmp / "WORK";
    harness::Session s("BATCH DEMO" + args + "{Enter}" + after, o);
    s.run();
    return rows(s);
  }
  static std::vector<std::string> rows(harness::Session& s) {
    std::vector<std::string> out;
    for (int r = 2; r < 25; ++r)
      if (!s.row(r).empty()) out.push_back(s.row(r));
    return out;
  }
  static bool has(const std::vector<std::string>& rows, const std::string& text) {
    for (const auto& r : rows)
      if (r == text) return true;
    return false;
  }
  dostest::TempDir tmp;
};

TEST_F(Batch, ParametersLabelsAndTheLastLine) {
  struct Case {
    const char* file;
    const char* args;
    std::vector<const char*> shown, hidden;
  } cases[] = {
      {"? '%1-%2-%3'\r\n", " A B", {"A-B-"}, {}},  // a missing parameter is empty
      {"? '%6%%1'\r\n", " A", {"%6%A"}, {}},       // % before anything but 1-5 is copied
      {"? 'one'\r\n? 'two'", "", {"one", "two"}, {}},  // no carriage return after the last line
      {"? 'one'\r\nGOLINE skip\r\n? 'two'\r\n:SKIP\r\n? 'three'\r\n", "", {"one", "three"}, {"two"}},
      {"IF 1 > 0 GOLINE end\r\n? 'two'\r\n:END\r\n", "", {}, {"two", "Label :END not found"}},  // a label on the last line
      {"IF .F. GOLINE end\r\n? 'two'\r\n:END\r\n? 'three'\r\n", "", {"two", "three"}, {}},
      {":TOP\r\n? 'one'\r\nGOLINE TOP\r\n? 'two'\r\n? 'three'\r\n", "", {"one", "Label :TOP not found"}, {"two", "three"}},
      {"? 'outer'\r\nBATCH DEMO\r\n? 'after'\r\n", "", {"outer", " Syntax Error", "after"}, {}},  // nested BATCH
      {"  ? 'lead'\r\n", "", {"lead", ". ? 'lead'"}, {}},  // leading blanks go; the echo shows the line
      {"? 1/0\r\n? 'goes on'\r\n", "", {"goes on"}, {}},  // a failing line is reported and the file goes on
  };
  for (const auto& c : cases) {
    auto out = run(c.file, c.args);
    for (const char* t : c.shown) EXPECT_TRUE(has(out, t)) << c.file << " shows " << t;
    for (const char* t : c.hidden) EXPECT_FALSE(has(out, t)) << c.file << " hides " << t;
  }
}

TEST_F(Batch, EchoOffAndMissingFile) {
  auto quiet = run("_K_V_TALK = .F.\r\n? 'quiet'\r\n");
  EXPECT_TRUE(has(quiet, ". _K_V_TALK = .F."));
  EXPECT_FALSE(has(quiet, ". ? 'quiet'"));
  EXPECT_TRUE(has(quiet, "quiet"));

  harness::Session s("BATCH NOPE{Enter}", {.dir = tmp / "WORK"});
  s.run();
  EXPECT_TRUE(has(rows(s), "Batch File: NOPE.kvb not found."));
}

TEST_F(Batch, EscapeEndsTheFileAfterTheLineReadLast) {
  tmp.write("WORK/DEMO.KVB", "? 'one'\r\n? 'two'\r\n");
  // The Esc stands in the buffer while the first line is read.
  harness::Session s("BATCH DEMO{Enter}{Wait}{Esc}", {.dir = tmp / "WORK"});
  s.rt().routines().add("NEXTKEY", [](host::Runtime&, host::Args&) { return Value(27); });
  s.run();
  auto out = rows(s);
  EXPECT_TRUE(has(out, "one"));
  EXPECT_FALSE(has(out, "two"));
}

TEST_F(Batch, StartupFileAndCommandLineArgument) {
  tmp.write("WORK/AUTOEXEC.KVB", "? 'auto'\r\n");
  harness::Session autoexec("", {.dir = tmp / "WORK"});
  autoexec.run();
  EXPECT_TRUE(has(rows(autoexec), "auto"));
  EXPECT_FALSE(has(rows(autoexec), "TUTOR starts the lessons, F1 gives help;"));

  // The argument wins over AUTOEXEC.KVB.
  tmp.write("WORK/FIRST.KVB", "? 'first'\r\n");
  harness::Session arg("", {.args = {"FIRST"}, .dir = tmp / "WORK"});
  arg.run();
  EXPECT_TRUE(has(rows(arg), "first"));
  EXPECT_FALSE(has(rows(arg), "auto"));
}

TEST(BatchParameters, Substitution) {
  host::Runtime rt(std::make_unique<host::VirtualClock>(0));
  host::FrameGuard frame(rt.stack(), "TEST");
  vexor::setMv(rt, "_K_V_VB1", Value("ab"));
  vexor::setMv(rt, "_K_V_VB5", Value("Z"));
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"%1", "ab"}, {"x%5y", "xZy"}, {"%2", ""}, {"%0%6%", "%0%6%"}, {"%%1", "%ab"}, {"100%", "100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(vexor::substituteParameters(rt, c.in), c.out) << c.in;
}

}  // namespace
