// Compiled evaluation speed: `a > 5 .AND. b = "X"` over memory variables and over two fields of a record buffer.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "target.h"
#include "host/core/memvar.h"
#include "host/core/runtime.h"
#include "host/expr/compiler.h"
#include "host/expr/install.h"

namespace {

// One record of a table with A N(5,0) at offset 1 and B C(1) at offset 6
// (offset 0 is the deletion flag), read straight from the bytes as a driver would.
class RecordFields : public host::DataFields {
 public:
  char record[8] = " 00010X";
  int currentArea() override { return 1; }
  uint64_t areaStamp(int) override { return 1; }
  int areaOfAlias(std::string_view) override { return 0; }
  int fieldIndex(int, std::string_view name) override {
    if (name == "A") return 0;
    if (name == "B") return 1;
    return -1;
  }
  host::Value getField(host::Runtime&, int, int index) override {
    if (index == 0) {
      double v = 0;
      for (int i = 1; i < 6; ++i)
        if (record[i] >= '0' && record[i] <= '9') v = v * 10 + (record[i] - '0');
      return host::Value::number(v, 5, 0);
    }
    return host::Value(std::string_view(record + 6, 1));
  }
  void putField(host::Runtime&, int, int, const host::Value&) override {}
  int selectArea(int a) override { return a; }
};

double perSecond(host::Runtime& rt, const host::expr::Compiled& c, long n) {
  long hits = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (long i = 0; i < n; ++i) hits += c.root->eval(rt).logical();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (hits != n) std::fprintf(stderr, "unexpected result: %ld of %ld true\n", hits, n);
  return double(n) / secs;
}

}  // namespace

int main(int argc, char** argv) {
  long n = argc > 1 ? std::atol(argv[1]) : 20000000;
  const char* text = "a > 5 .AND. b = \"X\"";
  const double target = 10e6;

  host::Runtime rt(std::make_unique<host::VirtualClock>(0));
  host::expr::install(rt);
  auto c = host::expr::compile(text);

  rt.memvars().assign("a", host::Value(10));
  rt.memvars().assign("b", host::Value("X"));
  double mem = perSecond(rt, *c, n);

  RecordFields fields;
  rt.setFields(&fields);
  rt.memvars().clear();
  double fld = perSecond(rt, *c, n);

  std::printf("bench_eval: %s, %ld evaluations each\n", text, n);
  bench::atLeast("condition on memory variables", mem / 1e6, target / 1e6, "M/s");
  std::printf("  record fields:    %6.1f M/s\n", fld / 1e6);
  return bench::status();
}
