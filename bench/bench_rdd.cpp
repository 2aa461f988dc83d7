// Speed of the table driver on 1,000,000 records of 57 bytes, each figure beside its target and a baseline measured in the same run.
//
// bench_rdd [directory]   (default: a fresh directory under /tmp, removed afterwards)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "target.h"
#include "host/core/clock.h"
#include "host/core/memvar.h"
#include "host/core/runtime.h"
#include "host/rdd/dbf.h"
#include "host/rdd/install.h"
#include "host/rdd/workareas.h"

using namespace host;
using V = host::Value;

namespace {

constexpr uint32_t kRecords = 1000000;
const char* kStates[] = {"CA", "NY", "TX", "WA", "FL", "OR", "NV", "AZ", "CO", "MA"};

// Runs of a row paired with their baseline.
constexpr int kPairs = 5;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

long currentRssKb() {
  long pages = 0, rss = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &rss) != 2) rss = 0;
    std::fclose(f);
  }
  return rss * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

class CppBlock : public CodeBlock {
 public:
  explicit CppBlock(std::function<Value()> f) : f_(std::move(f)) {}
  Value eval(Runtime&, Args&) override { return f_(); }

 private:
  std::function<Value()> f_;
};

std::string randomName(std::mt19937& g) {
  std::string s(20, ' ');
  for (int i = 0; i < 14; ++i) s[size_t(i)] = char('A' + g() % 26);
  return s;
}

// NAME C20, CITY C15, STATE C2, AMOUNT N10.2, DAY D, FLAG L: 57 bytes with the delete flag.
std::vector<std::string> buildTable(const std::string& path) {
  std::vector<rdd::FieldDesc> f = {{"NAME", 'C', 20, 0, 0}, {"CITY", 'C', 15, 0, 0}, {"STATE", 'C', 2, 0, 0},
                                   {"AMOUNT", 'N', 10, 2, 0}, {"DAY", 'D', 8, 0, 0},  {"FLAG", 'L', 1, 0, 0}};
  { auto t = rdd::DbfTable::create(path, f, Date{2460000}); }
  std::mt19937 g(42);
  std::vector<std::string> names;
  names.reserve(kRecords);
  std::string data;
  data.reserve(size_t(kRecords) * 57 + 1);
  char amt[16];
  for (uint32_t i = 0; i < kRecords; ++i) {
    std::string n = randomName(g);
    names.push_back(n);
    data += ' ';
    data += n;
    data += "Springfield    ";
    data += kStates[g() % 10];
    std::snprintf(amt, sizeof amt, "%10.2f", double(g() % 1000000) / 100.0);
    data += amt;
    data += "20240115";
    data += (i & 1) ? 'T' : 'F';
  }
  data += '\x1A';
  std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(32 + 6 * 32 + 1);
  out.write(data.data(), std::streamsize(data.size()));
  out.seekp(4);
  unsigned char c[4] = {uint8_t(kRecords), uint8_t(kRecords >> 8), uint8_t(kRecords >> 16), uint8_t(kRecords >> 24)};
  out.write(reinterpret_cast<char*>(c), 4);
  return names;
}

// What a hand-written scan of the same file costs: the floor for SUM FOR. It reads
// whole records in one reused window of about 64 KB, as a careful C program would.
double baselineScan(const std::string& path, double& sum) {
  double t0 = now();
  constexpr size_t kRec = 57, kPerRead = 1150;
  std::vector<char> window(kRec * kPerRead);
  FILE* f = std::fopen(path.c_str(), "rb");
  sum = 0;
  if (!f) return now() - t0;
  std::setvbuf(f, nullptr, _IONBF, 0);
  size_t hdr = 32 + 6 * 32 + 1;
  std::fseek(f, long(hdr), SEEK_SET);
  for (uint32_t left = kRecords; left > 0;) {
    size_t want = std::min<size_t>(left, kPerRead);
    size_t got = std::fread(window.data(), kRec, want, f);
    if (got == 0) break;
    for (size_t r = 0; r < got; ++r) {
      const char* p = window.data() + r * kRec;
      if (p[36] != 'C' || p[37] != 'A') continue;
      // N(10,2) by hand: digits, a point, two decimals.
      long cents = 0;
      for (int i = 38; i < 48; ++i)
        if (p[i] >= '0' && p[i] <= '9') cents = cents * 10 + (p[i] - '0');
      sum += double(cents) / 100.0;
    }
    left -= uint32_t(got);
  }
  std::fclose(f);
  return now() - t0;
}

// The best sort of the same keys: fixed-size byte keys with the record
// number after them, compared as plain bytes.
template <size_t N>
double rawSort(const std::vector<std::string>& keys) {
  std::vector<std::array<char, N + 4>> v(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    std::memcpy(v[i].data(), keys[i].data(), N);
    uint32_t r = uint32_t(i + 1);
    for (int b = 0; b < 4; ++b) v[i][N + size_t(b)] = char(r >> (24 - 8 * b));
  }
  double t0 = now();
  std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return std::memcmp(a.data(), b.data(), N + 4) < 0; });
  return now() - t0;
}

// The bytes of the AMOUNT fields, in record order.
std::vector<std::string> amountKeys(const std::string& path) {
  std::vector<std::string> out;
  out.reserve(kRecords);
  std::ifstream in(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t hdr = 32 + 6 * 32 + 1;
  for (uint32_t r = 0; r < kRecords && hdr + size_t(r + 1) * 57 <= all.size(); ++r)
    out.push_back(all.substr(hdr + size_t(r) * 57 + 38, 10));
  return out;
}

// Visiting every record in key order by hand: an in-order walk of the
// index file's pages in memory, each record's bytes read from the table's.
double baselineOrderedWalk(const std::string& table, const std::string& index) {
  auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::string dbf = slurp(table), ntx = slurp(index);
  auto u16 = [&](size_t at) { return unsigned(uint8_t(ntx[at])) | unsigned(uint8_t(ntx[at + 1])) << 8; };
  auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
  size_t hdr = 32 + 6 * 32 + 1;
  char rec[57];
  unsigned seen = 0, visited = 0;
  std::function<void(uint32_t)> walk = [&](uint32_t page) {
    if (page == 0 || page + 1024 > ntx.size()) return;
    unsigned n = u16(page);
    for (unsigned i = 0; i <= n; ++i) {
      size_t item = page + u16(page + 2 + 2 * i);
      walk(u32(item));
      if (i == n) break;
      uint32_t r = u32(item + 4);
      std::memcpy(rec, dbf.data() + hdr + size_t(r - 1) * 57, 57);
      seen += unsigned(rec[1]);
      ++visited;
    }
  };
  double t0 = now();
  walk(u32(4));
  double t = now() - t0;
  if (visited != kRecords || seen == 0) std::printf("  (the hand walk saw %u records)\n", visited);
  return t;
}

// Write calls the process has made so far.
long writeCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long v = 0;
  while (io >> key >> v)
    if (key == "syscw:") return v;
  return -1;
}

void report(const char* what, double secs, double target, const char* baseline = nullptr, double base = 0) {
  bench::atMost(what, secs, target, "s");
  if (baseline) std::printf("        (%s %.3f s, ratio %.1fx)\n", baseline, base, base > 0 ? secs / base : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "";
  bool own = dir.empty();
  if (own) {
    dir = (std::filesystem::temp_directory_path() / ("vxbench" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
  }
  std::string table = dir + "/BIG.DBF";
  std::printf("building %u records of 57 bytes in %s ...\n", kRecords, dir.c_str());
  std::vector<std::string> names = buildTable(table);

  Runtime rt(std::make_unique<VirtualClock>(1.7e9));
  rdd::install(rt);
  auto& w = rt.ext<rdd::WorkAreas>();
  if (!w.use(table, "", false, false, false)) {
    std::printf("cannot open %s\n", table.c_str());
    return 1;
  }
  rdd::WorkArea& area = w.cur();
  int amountField = area.fieldIndex("AMOUNT");

  // SUM AMOUNT FOR STATE = "CA" through the compiled condition and DBEVAL, paired with
  // the C scan run by run: the median ratio of the pairs rides out a load that changes.
  BlockRef cond = rt.compileBlock("STATE = \"CA\"");
  double sum = 0, cSum = 0;
  V add(BlockRef(std::make_shared<CppBlock>([&] {
    sum += rt.fields()->getField(rt, 1, amountField).num();
    return V();
  })));
  // Runs DBEVAL(block, cond) kPairs times, each after the C scan: the times and their ratios.
  auto pairedSums = [&](const V& block, const std::function<void()>& reset, std::vector<double>& times) {
    std::vector<double> ratios;
    for (int pass = 0; pass < kPairs; ++pass) {
      double base = baselineScan(table, cSum);
      reset();
      double start = now();
      rt.call("DBEVAL", {block, V(cond)});
      times.push_back(now() - start);
      ratios.push_back(times.back() / base);
    }
    return median(ratios);
  };
  std::vector<double> sumTimes, compiledTimes;
  double t0 = 0;
  double sumRatio = pairedSums(add, [&] { sum = 0; }, sumTimes);
  report("SUM AMOUNT FOR STATE = \"CA\"", median(sumTimes), 0.10);
  bench::atMost("SUM FOR with DBEVAL, ratio to the C scan", sumRatio, 2.0, "x");
  if (std::abs(sum - cSum) > 0.5) std::printf("  sum differs from the baseline: %.2f vs %.2f\n", sum, cSum);
  // The same SUM with the block the command compiles, {|| total := total + AMOUNT}
  // over a memory variable.
  rt.memvars().declarePublic("TOTAL");
  BlockRef zero = rt.compileBlock("TOTAL := 0");
  double compiledRatio =
      pairedSums(V(rt.compileBlock("TOTAL := TOTAL + AMOUNT")), [&] { rt.evalBlock(zero); }, compiledTimes);
  bench::atMost("SUM FOR with a compiled block, ratio to the C scan", compiledRatio, 2.0, "x");
  double total = rt.evalBlock(rt.compileBlock("TOTAL")).num();
  if (std::abs(total - cSum) > 0.5) std::printf("  compiled sum differs from the baseline: %.2f vs %.2f\n", total, cSum);

  // INDEX ON NAME, built in a child process so that the memory it takes is
  // measured on its own; the parent then opens the index it wrote. Paired with
  // the raw sort build by build, the median ratio counts.
  {
    std::vector<double> buildTimes, buildRatios, memKb;
    for (int pass = 0; pass < kPairs; ++pass) {
      int fds[2];
      if (pipe(fds) != 0) return 1;
      std::fflush(nullptr);
      pid_t pid = fork();
      if (pid == 0) {
        long before = currentRssKb();
        double c0 = now();
        rt.call("DBCREATEINDEX", {V(dir + "/BIGNAME.NTX"), V("NAME"), V(rt.compileBlock("NAME")), V(false)});
        double res[2] = {now() - c0, double(peakKb() - before)};
        ssize_t wr = write(fds[1], res, sizeof res);
        _exit(wr == sizeof res ? 0 : 1);
      }
      close(fds[1]);
      double res[2] = {0, 0};
      ssize_t rd = read(fds[0], res, sizeof res);
      close(fds[0]);
      waitpid(pid, nullptr, 0);
      if (rd != sizeof res) {
        std::printf("INDEX ON failed in the child\n");
        return 1;
      }
      double tSort = rawSort<20>(names);
      buildTimes.push_back(res[0]);
      buildRatios.push_back(res[0] / tSort);
      memKb.push_back(res[1]);
    }
    double mem = *std::max_element(memKb.begin(), memKb.end());
    report("INDEX ON NAME (20-character key)", median(buildTimes), 0.60);
    bench::atMost("INDEX ON NAME, ratio to the raw sort", median(buildRatios), 1.5, "x");
    bench::atMost("memory taken by INDEX ON", mem / 1024.0, 200, "MB");
    bench::atMost("INDEX ON memory per key", mem * 1024.0 / kRecords, 40, "B");
    rt.call("DBSETINDEX", {V(dir + "/BIGNAME.NTX")});
  }

  // INDEX ON a N(10,2) field against the raw sort of its stored bytes.
  {
    std::vector<std::string> amounts = amountKeys(table);
    double tSort = rawSort<10>(amounts);
    double c0 = now();
    rt.call("DBCREATEINDEX", {V(dir + "/BIGAMT.NTX"), V("AMOUNT"), V(rt.compileBlock("AMOUNT")), V(false)});
    double tIndex = now() - c0;
    report("INDEX ON AMOUNT (N 10,2)", tIndex, 1.0, "raw sort of the fixed-size keys", tSort);
    bench::atMost("INDEX ON AMOUNT, ratio to the raw sort", tIndex / tSort, 1.5, "x");
    rt.call("DBCLEARINDEX");
    rt.call("DBSETINDEX", {V(dir + "/BIGNAME.NTX")});
  }

  // 100,000 random SEEKs.
  {
    std::mt19937 g(7);
    std::vector<V> probes;
    for (int i = 0; i < 100000; ++i) probes.push_back(V(names[g() % kRecords]));
    long hits = 0;
    t0 = now();
    for (const V& p : probes) hits += area.seek(p, false);
    report("100,000 random SEEKs", now() - t0, 2.0);
    if (hits != 100000) std::printf("  only %ld of 100000 keys found\n", hits);
  }

  // A full SKIP through the index.
  {
    uint32_t n = 0;
    t0 = now();
    for (area.goTop(); !area.eof(); area.skip(1)) ++n;
    double tWalk = now() - t0;
    double tBase = baselineOrderedWalk(table, dir + "/BIGNAME.NTX");
    report("SKIP through 1,000,000 records in key order", tWalk, 0.50, "C walk of the same order", tBase);
    bench::atMost("SKIP in key order, ratio to the C walk", tWalk / tBase, 3.0, "x");
    if (n != kRecords) std::printf("  visited %u records\n", n);
  }

  // APPEND BLANK + REPLACE of 100,000 records with one index open.
  {
    std::string t2 = dir + "/ADD.DBF";
    w.createTable(t2, area.table().fields());
    w.selectArea(2);
    w.use(t2, "", false, false, false);
    rt.call("DBCREATEINDEX", {V(dir + "/ADDNAME.NTX"), V("NAME"), V(rt.compileBlock("NAME")), V(false)});
    rdd::WorkArea& a2 = w.cur();
    int fName = a2.fieldIndex("NAME"), fState = a2.fieldIndex("STATE"), fAmt = a2.fieldIndex("AMOUNT");
    std::mt19937 g(9);
    t0 = now();
    for (int i = 0; i < 100000; ++i) {
      a2.appendBlank();
      a2.putField(fName, V(names[g() % kRecords]));
      a2.putField(fState, V("CA"));
      a2.putField(fAmt, V(double(i)));
    }
    a2.commit();
    report("APPEND BLANK + REPLACE x 100,000, one index", now() - t0, 2.0);
    a2.close();
    w.selectArea(1);
  }

  // Write calls of APPEND BLANK + REPLACE without an index.
  {
    std::string t3 = dir + "/ADD3.DBF";
    w.createTable(t3, area.table().fields());
    w.selectArea(3);
    w.use(t3, "", false, false, false);
    rdd::WorkArea& a3 = w.cur();
    int fName = a3.fieldIndex("NAME");
    constexpr int kAppends = 10000;
    long before = writeCalls();
    for (int i = 0; i < kAppends; ++i) {
      a3.appendBlank();
      a3.putField(fName, V(names[size_t(i)]));
    }
    long inLoop = writeCalls() - before;
    a3.commit();
    long atCommit = writeCalls() - before - inLoop;
    // The record count goes to the header at COMMIT and CLOSE, not per record.
    bench::atMost("APPEND, write calls per record before COMMIT", double(inLoop) / kAppends, 1.0, "");
    std::printf("        (COMMIT then wrote %ld more)\n", atCommit);
    a3.close();
    w.selectArea(1);
  }

  // PACK with every tenth record deleted.
  {
    area.clearIndexes();
    for (uint32_t r = 10; r <= kRecords; r += 10) {
      area.goTo(r);
      area.setDeleted(true);
    }
    area.flush();
    t0 = now();
    area.pack();
    double tPack = now() - t0;
    report("PACK with 10% deleted", tPack, 1.0);
    if (area.lastRec() != kRecords - kRecords / 10) std::printf("  %u records left\n", area.lastRec());
  }
  w.closeAll();
  if (own) std::filesystem::remove_all(dir);
  return bench::status();
}
