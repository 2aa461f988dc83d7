// Shared use: 4 processes x 5,000 appends to one table with one index under the append lock, beside one process doing all 20,000 alone.
//
// bench_shared [directory]   (default: a fresh directory under /tmp, removed afterwards)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "target.h"
#include "host/core/clock.h"
#include "host/core/runtime.h"
#include "host/rdd/install.h"
#include "host/rdd/workareas.h"

using namespace host;
using V = host::Value;

namespace {

constexpr int kWriters = 4;
constexpr int kAppends = 5000;

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Session {
  Runtime rt{std::make_unique<VirtualClock>(1.7e9)};
  Session() { rdd::install(rt); }
  Value call(const char* n, std::vector<Value> a = {}) { return rt.call(n, std::move(a)); }
};

void makeTable(const std::string& dir) {
  Session s;
  std::vector<Value> f1 = {V("NAME"), V("C"), V(12), V(0)};
  std::vector<Value> f2 = {V("N"), V("N"), V(8), V(0)};
  s.call("DBCREATE", {V(dir + "/T"), Value::array({Value::array(f1), Value::array(f2)})});
  s.call("DBUSEAREA", {V(false), V(), V(dir + "/T"), V(), V(false)});
  s.call("DBCREATEINDEX", {V(dir + "/T.NTX"), V("NAME")});
  s.call("DBCLOSEALL");
}

// Appends `count` records with keys of its own; false when an append failed.
bool appendAll(const std::string& dir, int id, int count, bool shared) {
  Session s;
  s.call("DBUSEAREA", {V(false), V(), V(dir + "/T"), V(), V(shared)});
  s.call("DBSETINDEX", {V(dir + "/T.NTX")});
  for (int i = 0; i < count; ++i) {
    int tries = 0;
    for (;;) {
      s.call("DBAPPEND");
      if (!s.call("NETERR").logical()) break;
      if (++tries > 1000000) return false;
      usleep(20);
    }
    char key[16];
    std::snprintf(key, sizeof key, "%02d%07d", id, (i * 7919) % 1000003);
    s.call("FIELDPUT", {V(1), V(key)});
    s.call("FIELDPUT", {V(2), V(i)});
    s.call("DBUNLOCK");
  }
  s.call("DBCLOSEALL");
  return true;
}

long keysInIndex(const std::string& dir) {
  Session s;
  s.call("DBUSEAREA", {V(false), V(), V(dir + "/T"), V(), V(false)});
  s.call("DBSETINDEX", {V(dir + "/T.NTX")});
  long n = 0;
  for (s.call("DBGOTOP"); !s.call("EOF").logical(); s.call("DBSKIP")) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : std::string();
  bool own = dir.empty();
  if (own) {
    char t[] = "/tmp/vxbenchsharedXXXXXX";
    dir = mkdtemp(t);
  }
  makeTable(dir);
  double t0 = now();
  appendAll(dir, 99, kWriters * kAppends, false);
  double alone = now() - t0;
  std::filesystem::remove(dir + "/T.DBF");
  std::filesystem::remove(dir + "/T.NTX");

  makeTable(dir);
  t0 = now();
  std::vector<pid_t> pids;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    if (pid == 0) _exit(appendAll(dir, w, kAppends, true) ? 0 : 1);
    pids.push_back(pid);
  }
  bool ok = true;
  for (pid_t p : pids) {
    int st = 0;
    waitpid(p, &st, 0);
    ok = ok && WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }
  double together = now() - t0;
  long keys = keysInIndex(dir);
  std::printf("one process, exclusive, %d appends: %.3f s\n", kWriters * kAppends, alone);
  std::printf("%d processes x %d appends, shared, under the append lock: %.3f s (%.0f appends/s), %ld keys\n",
              kWriters, kAppends, together, kWriters * kAppends / together, keys);
  if (own) std::filesystem::remove_all(dir);
  if (!ok || keys != kWriters * kAppends) {
    std::printf("FAILED: a writer failed or keys are missing\n");
    return 1;
  }
  bench::atMost("4 x 5,000 shared appends with one index", together, 3.0, "s");
  return bench::status();
}
