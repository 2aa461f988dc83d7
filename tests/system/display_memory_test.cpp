// DISPLAY MEMORY with its pauses, memory files and arrays, SAVE without the system's variables, and the status log.
#include <string>
#include <vector>

#include "display_fixture.h"

namespace {

using displaytest::lines;
using displaytest::Value;
using Rows = std::vector<std::string>;

class Memory : public displaytest::Fixture {
 protected:
  // 25 user variables and one of the system's own.
  void variables() {
    for (int i = 1; i <= 25; ++i) set(("V" + std::to_string(100 + i)).c_str(), Value(i));
    set("_K_V_SECRET", Value("system"));
  }
};

TEST_F(Memory, ToAFileListsThreeSectionsWithTotals) {
  start();
  set("NAME", Value("Ann"));
  set("FLAG", Value(true));
  set("_K_V_SECRET", Value("system"));
  line("DISPLAY MEMORY TO MEM.TXT");
  EXPECT_EQ(lines(read("MEM.TXT")),
            (Rows{"Current Memvars Used: ", "", "Memvar    Type Len  Contents", "", "NAME       C     3 Ann",
                  "FLAG       L     1 T", "Total memvars         = 2", "Memvar memory used    = 44 bytes",
                  "Free pool memory used = 4 bytes", "Current STATICs Used: ", "", "STATIC    Type Len  Contents", "",
                  "Total STATICs         = 0", "STATIC memory used    = 0 bytes", "Free pool memory used = 0 bytes",
                  "Current LOCALs Used: ", "", "LOCAL     Type Len  Contents", "", "Total LOCALs          = 0",
                  "LOCAL  memory used    = 0 bytes", "Free pool memory used = 0 bytes", ""}));
  EXPECT_FALSE(tmp.read(tmp / "VEXOR.MEM").size() > 0);  // the temporary file is gone
}

TEST_F(Memory, ScreenPausesAfter20LinesAndEscSkipsTheRest) {
  struct Case {
    const char* keys;
    int waits;
    bool locals;
  } cases[] = {{"x{Wait}x{Wait}x{Wait}x", 3, true}, {"{Esc}", 1, false}};
  for (const auto& c : cases) {
    calls.clear();
    start(c.keys);
    count("__WAIT");
    variables();
    line("DISPLAY MEMORY");
    EXPECT_EQ(calls["__WAIT"], c.waits) << c.keys;
    bool locals = false;
    for (auto& r : shown()) locals |= r.find("Total LOCALs") != std::string::npos;
    EXPECT_EQ(locals, c.locals) << c.keys;
  }
}

TEST_F(Memory, MessagesForMissingFilesAndNonArrays) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {{"DISPLAY MEMORY FILE nosuch", "File: nosuch.mem not found"},
               {"DISPLAY ARRAY cname", "cname is not an array"},
               {"WHERE myproc", "myproc not found"}};
  start();
  set("cname", Value("text"));
  for (const auto& c : cases) {
    eval("__CLS()");
    line(c.line);
    Rows rows = shown();
    EXPECT_NE(std::find(rows.begin(), rows.end(), c.message), rows.end()) << c.line;
  }
}

TEST_F(Memory, ArrayListingAndMemoryFileRestoresAdditively) {
  start();
  eval("arr := {1, 'two', NIL}");
  line("DISPLAY ARRAY arr TO ARR.TXT");
  EXPECT_EQ(lines(read("ARR.TXT")), (Rows{"arr[  1] N          1", "arr[  2] C two", "arr[  3] U ", ""}));
  set("KEEP", Value("x"));
  line("SAVE ALL LIKE K* TO KEEP");
  vexor::setMv(s->rt(), "KEEP", Value());
  s->rt().memvars().release("KEEP");
  line("DISPLAY MEMORY FILE keep");
  ASSERT_NE(s->var("KEEP"), nullptr);
  EXPECT_EQ(s->var("KEEP")->str(), "x");
}

TEST_F(Memory, SaveNeverTakesTheSystemsVariables) {
  struct Case {
    const char* line;
    const char* file;
    std::vector<std::string> names;
  } cases[] = {{"SAVE TO ALL", "ALL.mem", {"ALPHA", "BETA"}},
               {"SAVE ALL LIKE * TO LIKE", "LIKE.mem", {"ALPHA", "BETA"}},
               {"SAVE TO LIKE2 ALL LIKE a*", "LIKE2.mem", {"ALPHA"}},
               {"SAVE ALL EXCEPT A* TO EXC", "EXC.mem", {"BETA"}}};
  start();
  set("ALPHA", Value(1));
  set("BETA", Value("b"));
  set("_K_V_SECRET", Value("system"));
  for (const auto& c : cases) {
    line(c.line);
    std::string bytes = read(c.file);
    EXPECT_EQ(bytes.find("_K_V"), std::string::npos) << c.line;
    for (const auto& n : c.names) EXPECT_NE(bytes.find(n), std::string::npos) << c.line << " " << n;
    EXPECT_EQ(bytes.find("ALPHA") != std::string::npos, c.names.front() == "ALPHA") << c.line;
  }
}

TEST_F(Memory, LogWrittenTwiceWithAppendKeepsBothEntries) {
  start("{Enter}");  // the second log takes the offered A(ppend)
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(s->run("KV_LOG", {Value("MAIN"), Value(12), Value("Oops"), Value("ERR.LOG"), Value(false), Value(27)}),
              0)
        << s->errors();
  Rows got = lines(read("ERR.LOG"));
  std::vector<size_t> starts;
  for (size_t i = 2; i < got.size(); ++i)
    if (got[i] == std::string(50, '-') && got[i - 1].empty() && got[i - 2].empty()) starts.push_back(i);
  ASSERT_EQ(starts.size(), 2u);
  size_t e = starts[1];
  EXPECT_EQ(got[e + 1], "Date        : 01/01/26");
  EXPECT_EQ(got[e + 2].substr(0, 14), "Time        : ");
  EXPECT_EQ(got[e + 3], "Procedure   : MAIN");
  EXPECT_EQ(got[e + 4], "Line Number : 12");
  EXPECT_EQ(got[e + 5], "Information : Oops");
  EXPECT_EQ(got[e + 6], "Source      : MAIN.PRG");
  auto has = [&](const std::string& t) { return std::find(got.begin() + long(e), got.end(), t) != got.end(); };
  EXPECT_TRUE(has("Last Key    : 27"));
  EXPECT_TRUE(has("Current Screen contents :"));
  EXPECT_TRUE(has("Status:"));
  EXPECT_TRUE(has("Current Memvars Used: "));
}

}  // namespace
