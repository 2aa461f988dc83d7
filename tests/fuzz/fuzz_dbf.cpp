// libFuzzer target: any bytes opened as a table, every record and field read; only RddError may come out.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/rdd/dbf.h"
#include "host/rdd/rdd_error.h"

namespace {

std::string scratchPath() {
  static std::string p = "/tmp/fuzz_dbf_" + std::to_string(getpid()) + ".dbf";
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string p = scratchPath();
  FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  try {
    auto t = host::rdd::DbfTable::open(p, true, true);
    if (!t) return 0;
    std::string rec(size_t(t->recLen()), 0);
    for (uint32_t r = 1; r <= t->recCount() && r <= 4096; ++r) {
      if (!t->read(r, rec.data())) break;
      for (const auto& fd : t->fields()) {
        if (fd.type == 'M') {
          uint32_t block;
          host::rdd::decodeMemoRef(rec.data() + fd.offset, fd.len, block);
        } else {
          host::rdd::decodeField(fd, rec.data() + fd.offset);
        }
      }
    }
  } catch (const host::rdd::RddError&) {
  }
  return 0;
}
