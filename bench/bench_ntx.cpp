// NTX index speed: bulk build of 1,000,000 20-byte keys, random seeks, a full walk, incremental inserts.
//
// Usage: bench_ntx [directory]   (default: the system's temporary directory)
// Targets: the build well under INDEX ON's 0.6 s (it also evaluates the
// keys), 100,000 seeks under 2 s, the walk under 0.5 s, 100,000 inserts
// under 2 s, peak memory under 200 MB. The baseline is sorting the same keys
// as std::string pairs with std::sort, measured in the same run.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "target.h"
#include "host/rdd/ntx.h"

using host::rdd::NtxIndex;
using Keys = std::vector<std::pair<std::string, uint32_t>>;

namespace {

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string randomKey(std::mt19937& rng) {
  std::string k(20, ' ');
  size_t len = 6 + rng() % 14;
  for (size_t i = 0; i < len; ++i) k[i] = char('A' + rng() % 26);
  return k;
}

long peakMb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t n = 1000000;
  std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  std::string path = (dir / ("bench_ntx_" + std::to_string(getpid()) + ".ntx")).string();

  std::mt19937 rng(42);
  Keys keys;
  keys.reserve(n);
  for (uint32_t r = 1; r <= n; ++r) keys.emplace_back(randomKey(rng), r);
  std::vector<std::string> probes;
  for (int i = 0; i < 100000; ++i) probes.push_back(keys[rng() % n].first);

  host::rdd::NtxInfo info;
  info.keyExpr = "NAME";
  info.keySize = 20;
  auto t0 = std::chrono::steady_clock::now();
  auto x = NtxIndex::create(path, info, host::rdd::ntxKeysOf(keys, 20));
  double build = since(t0);

  t0 = std::chrono::steady_clock::now();
  size_t hits = 0;
  for (const std::string& k : probes) {
    bool found = false;
    x->seek(k, found);
    hits += found;
  }
  double seeks = since(t0);

  t0 = std::chrono::steady_clock::now();
  size_t walked = 0;
  for (uint32_t r = x->first(); r; r = x->next()) ++walked;
  double walk = since(t0);

  t0 = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < 100000; ++i) x->insert(randomKey(rng), n + 1 + i);
  x->flush();
  double inserts = since(t0);
  uint64_t count = x->keyCount();
  x.reset();
  std::filesystem::remove(path);

  // Last, so that its million frees do not land on the build's allocations.
  rng.seed(42);
  Keys again;
  again.reserve(n);
  for (uint32_t r = 1; r <= n; ++r) again.emplace_back(randomKey(rng), r);
  t0 = std::chrono::steady_clock::now();
  std::sort(again.begin(), again.end());
  double baseline = since(t0);

  std::printf("baseline std::sort of 1,000,000 string keys: %.3f s\n", baseline);
  bench::atMost("bulk build 1,000,000 x 20-byte keys", build, 0.6, "s");
  std::printf("        (%.2fx the baseline)\n", build / baseline);
  bench::atMost("100,000 random seeks", seeks, 2, "s");
  bench::atMost("full forward walk", walk, 0.5, "s");
  bench::atMost("100,000 inserts + flush", inserts, 2, "s");
  bench::atMost("peak memory", double(peakMb()), 200, "MB");
  bool ok = hits == probes.size() && walked == n && count == n + 100000u;
  if (!ok)
    std::printf("  wrong results: %zu of %zu found, %zu walked, %llu keys\n", hits, probes.size(), walked,
                static_cast<unsigned long long>(count));
  return ok ? bench::status() : 1;
}
