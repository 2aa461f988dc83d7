// Several processes appending and updating one indexed table under RLOCK and FLOCK: no lost update, every key where it belongs.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "index_check.h"
#include "rdd_fixture.h"

using namespace host;
using rddtest::structure;
using V = host::Value;

namespace {

struct MultiProcess : rddtest::RddTest {
  void SetUp() override {
    RddTest::SetUp();
    rddtest::Station maker;
    maker.call("DBCREATE", {V(path("T")), structure({{"NAME", "C", 10, 0}, {"N", "N", 8, 0}})});
    maker.call("DBUSEAREA", {V(false), V(), V(path("T")), V(), V(false)});
    for (int i = 1; i <= 5; ++i) {
      maker.call("DBAPPEND");
      maker.put("NAME", V("seed" + std::to_string(i)));
      maker.put("N", V(0));
    }
    maker.call("DBCREATEINDEX", {V(path("T.NTX")), V("NAME")});
  }
  bool open(rddtest::Station& s) {
    bool ok = s.call("DBUSEAREA", {V(false), V(), V(path("T")), V(), V(true)}).logical();
    if (ok) s.call("DBSETINDEX", {V(path("T.NTX"))});
    return ok;
  }
  template <class F>
  static bool retry(F lock) {
    for (int i = 0; i < 200000; ++i)
      if (lock()) return true;
      else usleep(50);
    return false;
  }
  // One writer: appends `rounds` keys of its own (renaming every fifth
  // afterwards), and adds 1 to N of some record each round. Exits with 0,
  // or 255 on a failure.
  [[noreturn]] void writer(int id, int rounds) {
    rddtest::Station s;
    if (!open(s)) _exit(255);
    unsigned seed = unsigned(id) * 7919u;
    for (int i = 0; i < rounds; ++i) {
      std::string key = "w" + std::to_string(id) + "-" + std::to_string(i);
      if (i % 3 == 0) {
        if (!retry([&] { return s.flag("FLOCK"); })) _exit(255);
        s.call("DBAPPEND");
      } else {
        if (!retry([&] {
              s.call("DBAPPEND");
              return !s.flag("NETERR");
            }))
          _exit(255);
      }
      s.put("NAME", V(key));
      s.put("N", V(0));
      if (i % 5 == 4) s.put("NAME", V(key + "x"));
      s.call("DBUNLOCK");
      seed = seed * 1103515245u + 12345u;
      long target = 1 + long((seed >> 8) % unsigned(s.num("LASTREC")));
      s.call("DBGOTO", {V(target)});
      if (!retry([&] { return s.flag("RLOCK"); })) _exit(255);
      s.put("N", V(s.field("N").num() + 1));
      s.call("DBUNLOCK");
      if (!s.errors.empty()) {
        std::fprintf(stderr, "writer %d: %s\n", id, s.errors[0]->description.c_str());
        _exit(255);
      }
    }
    s.call("DBCLOSEALL");
    _exit(0);
  }
};

TEST_F(MultiProcess, WritersUnderLocksLoseNothing) {
  struct Run {
    int writers, rounds;
  } runs[] = {{2, 400}, {3, 400}, {4, 400}};
  long expectedRecords = 5;
  long expectedSum = 0;
  for (const Run& run : runs) {
    std::vector<pid_t> pids;
    for (int w = 0; w < run.writers; ++w) {
      pid_t pid = fork();
      if (pid == 0) writer(w + 10 * run.writers, run.rounds);
      pids.push_back(pid);
    }
    for (pid_t p : pids) {
      int st = 0;
      waitpid(p, &st, 0);
      ASSERT_TRUE(WIFEXITED(st)) << "a writer died by signal " << WTERMSIG(st);
      ASSERT_EQ(WEXITSTATUS(st), 0) << "a writer failed";
    }
    expectedRecords += run.writers * run.rounds;
    expectedSum += run.writers * run.rounds;

    rddtest::Station s;
    ASSERT_TRUE(open(s));
    EXPECT_EQ(s.num("LASTREC"), expectedRecords) << run.writers << " writers";
    long sum = 0;
    std::set<std::string> keys;
    for (long r = 1; r <= s.num("LASTREC"); ++r) {
      s.call("DBGOTO", {V(r)});
      sum += long(s.field("N").num());
      keys.insert(s.text("NAME"));
    }
    EXPECT_EQ(sum, expectedSum) << run.writers << " writers: increments lost";
    EXPECT_EQ(long(keys.size()), expectedRecords) << run.writers << " writers: an append was blanked or doubled";
    EXPECT_EQ(rddtest::indexMismatch(s), "") << run.writers << " writers";
    std::printf("[ figures  ] %d writers x %d rounds: %ld records, %ld increments, index whole\n", run.writers,
                run.rounds, expectedRecords, expectedSum);
  }
}

}  // namespace
