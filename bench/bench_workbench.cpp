// Speed of the workbench's table rewrites on large tables, each beside its target and, where one exists, a baseline of the same run.
//
// bench_workbench [directory [part]]   (default: a fresh directory under /tmp, removed afterwards;
// part is modstru, insert or pack to time that one alone)
// MODIFY STRUCTURE runs headless with the editor's keys typed ahead; its result is read
// back with python3-dbf when that is installed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/headless.h"
#include "target.h"
#include "host/core/runtime.h"

using V = host::Value;

namespace {

constexpr uint32_t kRecords = 1000000;

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void put16(std::string& s, size_t at, unsigned v) {
  s[at] = char(v & 0xFF);
  s[at + 1] = char(v >> 8);
}
void put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

struct Field {
  const char* name;
  char type;
  int len, dec;
};

// A table written byte by byte: NAME C20, CITY C15, AMOUNT N10.2, DAY D, FLAG L.
void buildTable(const std::string& path, uint32_t records) {
  const Field fields[] = {{"NAME", 'C', 20, 0}, {"CITY", 'C', 15, 0}, {"AMOUNT", 'N', 10, 2}, {"DAY", 'D', 8, 0},
                          {"FLAG", 'L', 1, 0}};
  const int n = 5, recLen = 1 + 20 + 15 + 10 + 8 + 1;
  std::string head(size_t(32 + 32 * n + 1), '\0');
  head[0] = 0x03;
  head[1] = 126, head[2] = 1, head[3] = 1;
  put32(head, 4, records);
  put16(head, 8, unsigned(head.size()));
  put16(head, 10, unsigned(recLen));
  for (int i = 0; i < n; ++i) {
    size_t d = size_t(32 + 32 * i);
    std::snprintf(&head[d], 11, "%s", fields[i].name);
    head[d + 11] = fields[i].type;
    head[d + 16] = char(fields[i].len);
    head[d + 17] = char(fields[i].dec);
  }
  head.back() = 0x0D;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << head;
  std::string chunk;
  char rec[128];
  for (uint32_t r = 1; r <= records; ++r) {
    std::snprintf(rec, sizeof rec, " %-20.20s%-15.15s%10.2f20240115%c", ("NAME" + std::to_string(r)).c_str(),
                  "Springfield", double(r % 100000) / 100.0, (r & 1) ? 'T' : 'F');
    chunk.append(rec, size_t(recLen));
    if (chunk.size() > (1 << 20)) {
      out << chunk;
      chunk.clear();
    }
  }
  out << chunk << '\x1A';
}

void report(const char* what, double secs, double target) { bench::atMost(what, secs, target, "s"); }

// MODIFY STRUCTURE of BIG with NAME made 30 wide.
void modifyStructure() {
  buildTable("BIG.DBF", kRecords);
  const char* keys = "{Wait}E{Wait}{Enter}{Enter}{Wait}30{Enter}{Wait}X{Wait}{Enter}{Wait}Y{Enter}";
  auto rt = app::makeHeadlessRuntime(keys);
  rt->call("DBUSEAREA", {V(false), V(), V("BIG"), V(), V(false)});
  double t0 = now();
  std::string errors;
  app::runRoutine(*rt, "KV_MODSTRU", {}, &errors);
  double secs = now() - t0;
  V width = rt->eval("DBSTRUCT()[1][3]");
  V count = rt->call("LASTREC");
  report("MODIFY STRUCTURE, 1,000,000 records, NAME 20 to 30", secs, 3.0);
  if (!errors.empty()) std::printf("  error: %s\n", errors.c_str());
  if (!width.isNum() || width.num() != 30 || !count.isNum() || count.num() != kRecords)
    std::printf("  result wrong: NAME width %s, %s records\n", width.isNum() ? std::to_string(width.num()).c_str() : "?",
                count.isNum() ? std::to_string(count.num()).c_str() : "?");
  rt.reset();
  // An independent reader sees the same records.
  const char* check =
      "/usr/bin/python3 -c \"import dbf; t = dbf.Table('BIG.DBF'); t.open(dbf.READ_ONLY); "
      "print(len(t), t.field_info('name')[1], t[0].name.strip(), t[-1].name.strip(), float(t[-1].amount))\"";
  std::printf("  python3-dbf reads: ");
  std::fflush(stdout);
  if (std::system(check) != 0) std::printf("(python3-dbf not available)\n");
}

// Seconds a routine takes on the table named, opened exclusively in a fresh headless runtime.
double timed(const std::string& table, const char* keys, const std::function<void(host::Runtime&)>& work) {
  auto rt = app::makeHeadlessRuntime(keys);
  rt->call("DBUSEAREA", {V(false), V(), V(table), V(), V(false)});
  double t0 = now();
  work(*rt);
  return now() - t0;
}

// Both files of a table, whichever case its extensions are in.
void copyTable(const std::string& from, const std::string& to) {
  for (const char* ext : {".DBF", ".DBT", ".dbf", ".dbt"})
    if (std::filesystem::exists(from + ext))
      std::filesystem::copy_file(from + ext, to + ext, std::filesystem::copy_options::overwrite_existing);
}

// INSERT of 1,000 blank records in the middle of BIG, against the driver's PACK of the same table.
void insertRecords() {
  buildTable("INS.DBF", kRecords);
  copyTable("INS", "INSPACK");
  double pack = timed("INSPACK", "", [](host::Runtime& rt) { rt.call("__DBPACK"); });
  double secs = timed("INS", "x", [](host::Runtime& rt) {
    rt.call("DBGOTO", {V(double(kRecords / 2))});
    std::string errors;
    app::runRoutine(rt, "KV_INSERT", {V(1000)}, &errors);
    if (rt.call("LASTREC").num() != kRecords + 1000) std::printf("  INSERT left %.0f records\n", rt.call("LASTREC").num());
  });
  report("INSERT 1,000 into the middle of 1,000,000", secs, 3 * pack);
  std::printf("  (driver PACK of the same table %.3f s, ratio %.1fx)\n", pack, pack > 0 ? secs / pack : 0.0);
}

// The memo-safe PACK of 200,000 records with a memo each and every tenth deleted, against the driver's PACK.
void packWithMemos() {
  constexpr int kMemoRecords = 200000;
  {
    auto rt = app::makeHeadlessRuntime("");
    V st = V::array({V::array({V("NAME"), V("C"), V(20), V(0)}), V::array({V("NOTE"), V("M"), V(10), V(0)})});
    rt->call("DBCREATE", {V("MEMOS"), st});
    rt->call("DBUSEAREA", {V(false), V(), V("MEMOS"), V(), V(false)});
    for (int i = 1; i <= kMemoRecords; ++i) {
      rt->call("DBAPPEND");
      rt->call("FIELDPUT", {V(1), V("NAME" + std::to_string(i))});
      rt->call("FIELDPUT", {V(2), V("memo text of record " + std::to_string(i))});
      if (i % 10 == 0) rt->call("DBDELETE");
    }
  }
  copyTable("MEMOS", "MEMPACK");
  double pack = timed("MEMPACK", "", [](host::Runtime& rt) { rt.call("__DBPACK"); });
  double secs = timed("MEMOS", "", [](host::Runtime& rt) {
    std::string errors;
    app::runRoutine(rt, "KV_PACK", {}, &errors);
    if (rt.call("LASTREC").num() != kMemoRecords - kMemoRecords / 10)
      std::printf("  PACK left %.0f records\n", rt.call("LASTREC").num());
  });
  report("memo-safe PACK, 200,000 records, 10% deleted", secs, 3 * pack);
  std::printf("  (driver PACK of the same table %.3f s, ratio %.1fx)\n", pack, pack > 0 ? secs / pack : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "";
  std::string part = argc > 2 ? argv[2] : "";
  auto wanted = [&](const char* name) { return part.empty() || part == name; };
  bool own = dir.empty();
  if (own) dir = (std::filesystem::temp_directory_path() / ("vxbenchwb" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  if (wanted("modstru")) modifyStructure();
  if (wanted("insert")) insertRecords();
  if (wanted("pack")) packWithMemos();
  std::filesystem::current_path("/");
  if (own) std::filesystem::remove_all(dir);
  return bench::status();
}
