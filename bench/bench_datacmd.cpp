// Benchmark: the data commands typed at the dot prompt over 1,000,000 records: APPEND FROM and COPY TO SDF, and REPLACE ALL with an open index against a DBEVAL scan that changes nothing.
//
// The times of APPEND FROM and COPY TO are reported; REPLACE ALL has its
// target as a ratio. DBEVAL of the same assignment, without the command's
// escape probe, shows what the driver's writes cost on their own.
//
// bench_datacmd   (works in a fresh directory under /tmp, removed afterwards)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "app/headless.h"
#include "host/core/runtime.h"
#include "host/term/terminal.h"
#include "target.h"

namespace {

constexpr int kRecords = 1000000;
const char* const kStates[] = {"CA", "NY", "TX", "WA", "FL", "OR", "NV", "AZ", "CO", "MA"};

// BIG.TXT: one fixed-field line per record, NAME C20, CITY C15, STATE C2, AMOUNT N10.2, DAY D, FLAG L.
void writeSdf(const std::string& path) {
  std::mt19937 g(42);
  std::string all;
  all.reserve(size_t(kRecords) * 58 + 1);
  char line[80];
  for (int i = 0; i < kRecords; ++i) {
    char name[21];
    for (int k = 0; k < 14; ++k) name[k] = char('A' + g() % 26);
    name[14] = 0;
    std::snprintf(line, sizeof line, "%-20s%-15s%s%10.2f20240115%c\r\n", name, "Springfield", kStates[g() % 10],
                  double(g() % 1000000) / 100.0, (i & 1) ? 'T' : 'F');
    all += line;
  }
  all += '\x1A';
  std::ofstream(path, std::ios::binary) << all;
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

int main() {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vexor_bench_datacmd." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::printf("writing %d SDF lines in %s ...\n", kRecords, dir.c_str());
  writeSdf("BIG.TXT");
  std::ofstream("VEXOR.SYS") << "PROM=OFF\r\n";
  std::ofstream("AUTOEXEC.KVB") << "";

  // Each command line between two marks; a mark is an expression line the prompt evaluates.
  const char* const lines[] = {
      "DBCREATE('BIG', {{'NAME','C',20,0},{'CITY','C',15,0},{'STATE','C',2,0},{'AMOUNT','N',10,2},"
      "{'DAY','D',8,0},{'FLAG','L',1,0}})",
      "USE big",
      "MARK_('start')",
      "APPEND FROM big.txt SDF",
      "MARK_('APPEND FROM SDF')",
      "INDEX ON NAME TO byname",
      "MARK_('INDEX ON NAME')",
      "DBEVAL({|| NIL})",
      "MARK_('DBEVAL scan')",
      "REPLACE ALL AMOUNT WITH AMOUNT + 1",
      "MARK_('REPLACE ALL')",
      "DBEVAL({|| _FIELD->AMOUNT := AMOUNT + 1})",
      "MARK_('DBEVAL replace')",
      "COPY TO out.txt SDF",
      "MARK_('COPY TO SDF')",
      "MARK_('LASTREC ' + STR(LASTREC()))",
  };
  std::string keys;
  for (const char* l : lines) {
    for (const char* c = l; *c; ++c) keys += *c == '{' ? std::string("{{") : std::string(1, *c);
    keys += "{Enter}{Wait}";
  }
  auto rt = app::makeHeadlessRuntime(keys);
  std::map<std::string, double> at;
  std::string last, facts;
  rt->routines().add("MARK_", [&](host::Runtime&, host::Args& a) {
    std::string what = a[0].isChar() ? a[0].str() : "";
    if (what.rfind("LASTREC", 0) == 0) facts = what;
    at[what] = now() - (last.empty() ? now() : at["@"]);
    at["@"] = now();
    last = what;
    return host::Value();
  });
  std::string errors;
  app::runEntry(*rt, {}, &errors);
  if (!errors.empty()) std::printf("error: %s\n", errors.c_str());
  if (!facts.size())
    for (int r = 0; r < 25; ++r) std::printf("%s\n", host::term::terminal(*rt).screen().rowText(r).c_str());

  auto out = std::filesystem::exists("out.txt") ? std::filesystem::file_size("out.txt") : 0;
  std::printf("%s; out.txt %ju bytes\n", facts.c_str(), std::uintmax_t(out));
  double append = at["APPEND FROM SDF"], scan = at["DBEVAL scan"], replace = at["REPLACE ALL"];
  std::printf("APPEND FROM SDF %.3f s; COPY TO SDF %.3f s; INDEX ON NAME %.3f s\n", append, at["COPY TO SDF"],
              at["INDEX ON NAME"]);
  std::printf("in index order: DBEVAL scan %.3f s; REPLACE ALL %.3f s; DBEVAL of the same assignment %.3f s\n", scan,
              replace, at["DBEVAL replace"]);
  bench::atMost("REPLACE ALL with an open index, ratio to the DBEVAL scan", scan > 0 ? replace / scan : 0, 3.0, "x");
  bool ok = out == size_t(kRecords) * 58 + 1 && facts.find("1000000") != std::string::npos;
  if (!ok) std::printf("the commands did not leave 1,000,000 records and their SDF copy\n");
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(dir);
  return ok ? bench::status() : 1;
}
