// libFuzzer target: any bytes opened as a memo file; memos read from the blocks its first bytes name, copied in bulk to a
// new file (which must give the same text back), and one rewritten.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/rdd/dbt.h"
#include "host/rdd/rdd_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static const std::string p = "/tmp/fuzz_dbt_" + std::to_string(getpid()) + ".dbt";
  FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) return 0;
  // The first four bytes choose the blocks to read; the rest is the file.
  std::fwrite(data + 4, 1, size - 4, f);
  std::fclose(f);
  try {
    auto m = host::rdd::DbtFile::open(p, false);
    auto copy = host::rdd::DbtFile::create(p + ".new");
    copy->beginBulk();
    for (int i = 0; i < 4; ++i) {
      uint32_t block = data[i] % 64;
      bool copied = false;
      uint32_t at = 0;
      try {
        at = copy->copyFrom(*m, block);
        copied = true;
      } catch (const host::rdd::RddError&) {
      }
      try {
        std::string text = m->read(block);
        if (!copied || copy->read(at) != text) __builtin_trap();  // the copy differs from the text
        if (i == 3) m->write(block, text + "x");
      } catch (const host::rdd::RddError&) {
      }
    }
  } catch (const host::rdd::RddError&) {
  }
  return 0;
}
