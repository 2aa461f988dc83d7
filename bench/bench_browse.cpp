// Benchmark: the record browser on 1,000,000 records with an open index, plainly and under a filter keeping 1 %:
// the work from a key to the finished screen on the virtual terminal, per key, for opening, Down at the bottom row,
// PgDn, Ctrl-PgDn (a pan of four columns) and End; and opening on the table just opened.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "target.h"
#include "app/headless.h"
#include "host/core/runtime.h"
#include "host/rdd/dbf.h"
#include "host/term/backend.h"
#include "host/term/keyscript.h"
#include "host/term/screen.h"
#include "host/term/terminal.h"

using host::Value;

namespace {

constexpr uint32_t kRecords = 1000000;
constexpr int kRecLen = 1 + 20 + 6 + 1 + 8 * 6;

using Clock = std::chrono::steady_clock;

// The keys of one run; the time from handing out a key to the program's next
// wait for one is that key's work. A poll for a waiting key finds none, as
// when a user types at human speed.
class TimedKeys : public host::term::Backend {
 public:
  explicit TimedKeys(std::vector<int> keys) : keys_(std::move(keys)) {}
  void present(host::term::Screen&, bool) override {}
  int readKey(double seconds) override {
    if (seconds >= 0) return 0;
    auto now = Clock::now();
    if (started_) spent_.push_back(std::chrono::duration<double, std::milli>(now - handed_).count());
    if (next_ >= keys_.size()) throw host::term::ScriptEnded{};
    handed_ = Clock::now();
    return keys_[next_++];
  }
  void bell() override {}
  bool hasColour() const override { return true; }
  bool isInteractive() const override { return false; }
  // Milliseconds of work after key i (the first entry: opening, before any key).
  const std::vector<double>& spent() const { return spent_; }
  void startOpen() {
    handed_ = Clock::now();
    started_ = true;
  }

 private:
  std::vector<int> keys_;
  size_t next_ = 0;
  Clock::time_point handed_;
  std::vector<double> spent_;
  bool started_ = false;
};

// ID N6, NAME C20, FLAG C1 ("Y" on every hundredth record), F1..F6 C8: enough fields to pan.
void buildTable(const std::string& path) {
  std::vector<host::rdd::FieldDesc> f = {{"ID", 'N', 6, 0, 0}, {"NAME", 'C', 20, 0, 0}, {"FLAG", 'C', 1, 0, 0}};
  for (char i = '1'; i <= '6'; ++i) f.push_back({std::string{'F', i}, 'C', 8, 0, 0});
  { auto t = host::rdd::DbfTable::create(path, f, host::Date{2460000}); }
  std::mt19937 g(7);
  std::string data;
  data.reserve(size_t(kRecords) * kRecLen + 1);
  char id[8];
  for (uint32_t i = 0; i < kRecords; ++i) {
    data += ' ';
    std::snprintf(id, sizeof id, "%6u", (i + 1) % 1000000);
    data += id;
    std::string name(20, ' ');
    for (int k = 0; k < 12; ++k) name[size_t(k)] = char('A' + g() % 26);
    data += name;
    data += (i % 100 == 0) ? 'Y' : 'N';
    for (int k = 0; k < 6; ++k) data += "cell    ";
  }
  data += '\x1A';
  std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(32 + 9 * 32 + 1);
  out.write(data.data(), std::streamsize(data.size()));
  out.seekp(4);
  unsigned char c[4] = {uint8_t(kRecords), uint8_t(kRecords >> 8), uint8_t(kRecords >> 16), uint8_t(kRecords >> 24)};
  out.write(reinterpret_cast<char*>(c), 4);
}

double mean(const std::vector<double>& v, size_t from, size_t to) {
  double s = 0;
  for (size_t i = from; i < to; ++i) s += v[i];
  return to > from ? s / double(to - from) : 0;
}

// One browser session over the open table: `keys` after the opening; the times per key.
// The browser opens on record `start` (0: the first in the order).
std::vector<double> browse(host::Runtime& rt, std::vector<int> keys, long start = 0) {
  auto timed = std::make_unique<TimedKeys>(std::move(keys));
  TimedKeys* t = timed.get();
  host::term::terminal(rt).setBackend(std::move(timed));
  if (start > 0) rt.call("DBGOTO", {Value(start)});
  else rt.call("DBGOTOP");
  t->startOpen();
  try {
    rt.call("KV_BROWSE");
  } catch (const host::term::ScriptEnded&) {
  }
  return t->spent();
}

// Opening, ten times, each on another stretch of the table (every 100,000th
// record is one the filter keeps); `before` runs ahead of each, untimed.
void measureOpens(host::Runtime& rt, const std::string& what, const std::string& label,
                  const std::function<void()>& before) {
  std::vector<double> opens;
  for (long start = 100001; start < long(kRecords); start += 100000) {
    before();
    std::vector<double> o = browse(rt, {27}, start);
    if (!o.empty()) opens.push_back(o[0]);
  }
  std::string line = what + " (mean of " + std::to_string(opens.size()) + "), " + label;
  bench::atMost(line.c_str(), opens.empty() ? 1e9 : mean(opens, 0, opens.size()), 5.0, "ms");
}

void measure(host::Runtime& rt, const std::string& label) {
  constexpr int kDown = 24, kPgDn = 3, kCtrlPgDn = 30, kCtrlPgUp = 31, kEnd = 6, kEsc = 27;
  const int n = 50;
  // Opening, 12 Downs to the bottom row, then n Downs that each scroll a line.
  std::vector<int> keys(12, kDown);
  keys.insert(keys.end(), size_t(n), kDown);
  keys.push_back(kEsc);
  measureOpens(rt, "BROWSE open", label, [] {});
  std::vector<double> t = browse(rt, keys);
  std::string what = "Down on the bottom row, " + label;
  bench::atMost(what.c_str(), t.size() >= size_t(13 + n) ? mean(t, 13, 13 + size_t(n)) : 1e9, 5.0, "ms");

  std::vector<int> pages(size_t(n), kPgDn);
  pages.push_back(kEsc);
  t = browse(rt, pages);
  what = "PgDn, " + label;
  bench::atMost(what.c_str(), t.size() > size_t(n) ? mean(t, 1, 1 + size_t(n)) : 1e9, 5.0, "ms");

  std::vector<int> pans;
  for (int i = 0; i < n / 2; ++i) {
    pans.push_back(kCtrlPgDn);
    pans.push_back(kCtrlPgUp);
  }
  pans.push_back(kEsc);
  t = browse(rt, pans);
  what = "Ctrl-PgDn / Ctrl-PgUp (pan four columns), " + label;
  bench::atMost(what.c_str(), t.size() > size_t(n) ? mean(t, 1, 1 + size_t(n)) : 1e9, 5.0, "ms");

  t = browse(rt, {kEnd, kEsc});
  what = "End (to the last record), " + label;
  bench::atMost(what.c_str(), t.size() > 1 ? t[1] : 1e9, 5.0, "ms");
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vexor_bench_browse_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  buildTable((dir / "BIG.DBF").string());
  auto rt = app::makeHeadlessRuntime("");
  // USE opens a table for this user alone unless SET EXCLUSIVE is off: that first, then shared.
  for (bool shared : {false, true}) {
    rt->call("DBCLOSEALL");
    rt->call("DBUSEAREA", {Value(false), Value(), Value("BIG"), Value(), Value(shared)});
    if (!shared) {
      auto t0 = Clock::now();
      rt->eval("DBCREATEINDEX('BIGNAME', 'NAME', {|| NAME})");
      std::printf("index on NAME built in %.2f s\n", std::chrono::duration<double>(Clock::now() - t0).count());
    } else {
      rt->call("DBSETINDEX", {Value("BIGNAME")});
    }
    std::string mode = shared ? " (shared)" : "";
    measure(*rt, "index" + mode);
    rt->call("DBSETFILTER", {Value(rt->compileBlock("{|| FLAG = 'Y'}")), Value("FLAG = 'Y'")});
    measure(*rt, "index + 1 % filter" + mode);
  }
  for (bool shared : {false, true}) {
    for (bool filtered : {false, true}) {
      auto use = [&] {
        rt->call("DBCLOSEALL");
        rt->call("DBUSEAREA", {Value(false), Value(), Value("BIG"), Value(), Value(shared)});
        rt->call("DBSETINDEX", {Value("BIGNAME")});
        if (filtered) rt->call("DBSETFILTER", {Value(rt->compileBlock("{|| FLAG = 'Y'}")), Value("FLAG = 'Y'")});
      };
      // As after USE and SET FILTER at the prompt: nothing of the table is in memory yet.
      measureOpens(*rt, "BROWSE open after USE", std::string(filtered ? "index + 1 % filter" : "index") +
                   (shared ? " (shared)" : ""), use);
    }
  }
  rt->call("DBCLOSEALL");
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return bench::status();
}
