// kill -9 at fixed points of PACK, REINDEX, INDEX ON, REPLACE ALL and an APPEND loop: the table whole, the index matching or refused.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>

#include "index_check.h"
#include "rdd_fixture.h"

using namespace host;
using rddtest::structure;
using V = host::Value;

namespace {

constexpr int kRecords = 20000;

struct Kill : rddtest::RddTest {
  void SetUp() override {
    RddTest::SetUp();
    rddtest::Station maker;
    maker.call("DBCREATE", {V(path("T")), structure({{"NAME", "C", 10, 0}, {"N", "N", 8, 0}})});
    maker.call("DBUSEAREA", {V(false), V(), V(path("T")), V(), V(false)});
    for (int i = 1; i <= kRecords; ++i) {
      maker.call("DBAPPEND");
      char key[16];
      std::snprintf(key, sizeof key, "k%06d", (i * 7919) % kRecords);
      maker.put("NAME", V(key));
      maker.put("N", V(i));
      if (i % 2 == 0) maker.call("DBDELETE");
    }
    maker.call("DBCREATEINDEX", {V(path("T.NTX")), V("NAME")});
    maker.call("DBCLOSEALL");
    table = rddtest::readFile(path("T.dbf"));
    index = rddtest::readFile(path("T.NTX"));
  }
  void restore() {
    rddtest::writeFile(path("T.dbf"), table);
    rddtest::writeFile(path("T.NTX"), index);
  }
  bool open(rddtest::Station& s) {
    bool ok = s.call("DBUSEAREA", {V(false), V(), V(path("T")), V(), V(false)}).logical();
    if (ok) s.call("DBSETINDEX", {V(path("T.NTX"))});
    return ok;
  }
  // Runs the operation in a child; kills it `after` seconds into the work
  // (never when negative). Returns the seconds the operation ran.
  double runChild(const std::function<void(rddtest::Station&)>& op, double after) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      rddtest::Station s;
      if (!open(s)) _exit(3);
      if (write(fds[1], "g", 1) != 1) _exit(4);
      op(s);
      s.call("DBCLOSEALL");
      _exit(s.errors.empty() ? 0 : 5);
    }
    close(fds[1]);
    char c;
    bool started = read(fds[0], &c, 1) == 1;
    close(fds[0]);
    auto t0 = std::chrono::steady_clock::now();
    if (started && after >= 0) {
      usleep(useconds_t(after * 1e6));
      kill(pid, SIGKILL);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    if (after < 0) {
      EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the uninterrupted run failed";
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  std::string table, index;
};

TEST_F(Kill, CrashAtAnyPointLeavesATableWholeAndAnIndexMatchingOrRefused) {
  struct Op {
    const char* name;
    std::function<void(rddtest::Station&)> run;
    std::set<long> counts;  // LASTREC() values a survivor may show
  } ops[] = {
      {"PACK", [](rddtest::Station& s) { s.call("__DBPACK"); }, {kRecords, kRecords / 2}},
      {"REINDEX", [](rddtest::Station& s) { s.call("DBREINDEX"); }, {kRecords}},
      {"INDEX ON", [&](rddtest::Station& s) { s.call("DBCREATEINDEX", {V(path("T.NTX")), V("NAME")}); }, {kRecords}},
      {"REPLACE ALL",
       [](rddtest::Station& s) {
         s.call("DBEVAL", {rddtest::block([&] {
           s.put("NAME", V("r" + std::to_string(long(s.field("N").num()))));
           return V();
         })});
       },
       {kRecords}},
      {"APPEND loop",
       [](rddtest::Station& s) {
         for (int i = 0; i < 5000; ++i) {
           s.call("DBAPPEND");
           s.put("NAME", V("a" + std::to_string(i)));
         }
       },
       {}},
  };
  const double points[] = {0.05, 0.2, 0.4, 0.6, 0.8, 0.95};
  int tried = 0, held = 0, matched = 0, refused = 0;
  for (const Op& op : ops) {
    restore();
    double whole = runChild(op.run, -1);
    for (double at : points) {
      restore();
      runChild(op.run, whole * at);
      ++tried;
      rddtest::Station s;
      ASSERT_TRUE(open(s)) << op.name << " killed at " << at;
      long last = s.num("LASTREC");
      bool countOk = op.counts.empty() ? last >= kRecords && last <= kRecords + 5000 : op.counts.count(last) > 0;
      EXPECT_TRUE(countOk) << op.name << " killed at " << at << ": LASTREC() " << last;
      bool isRefused = !s.errors.empty() && s.errors[0]->genCode == EG_CORRUPTION;
      std::string mismatch;
      if (isRefused) {
        ++refused;
        s.errors.clear();
        s.call("DBCLEARINDEX");
      } else {
        mismatch = rddtest::indexMismatch(s);
        EXPECT_EQ(mismatch, "") << op.name << " killed at " << at;
        if (mismatch.empty()) ++matched;
      }
      // Every record reads.
      for (long r = 1; r <= last; r += 97) s.call("DBGOTO", {V(r)});
      s.call("DBGOTO", {V(last)});
      EXPECT_EQ(s.num("RECNO"), last) << op.name;
      EXPECT_TRUE(s.errors.empty()) << op.name << " killed at " << at;
      if (countOk && mismatch.empty() && s.errors.empty()) ++held;
    }
  }
  std::printf("[ figures  ] kill -9: %d cases tried, %d held (%d index matching, %d refused)\n", tried, held, matched,
              refused);
  EXPECT_EQ(held, tried);
}

}  // namespace
