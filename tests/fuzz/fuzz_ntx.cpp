// libFuzzer target for the NTX reader and its maintenance on damaged files.
//
// The first byte picks how the input becomes an index file: taken as it is,
// or a sound index built from a few keys and then patched at the offsets the
// rest of the input names, which reaches the page checks far more often.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/rdd/ntx.h"

using host::rdd::NtxIndex;
using host::rdd::RddError;

namespace {

std::string scratch(const char* tag) { return "/tmp/fuzz_ntx_" + std::to_string(getpid()) + tag; }

void put(const std::string& path, const uint8_t* p, size_t n) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (n) std::fwrite(p, 1, n, f);
    std::fclose(f);
  }
}

std::string get(const std::string& path) {
  std::string b;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.append(buf, n);
    std::fclose(f);
  }
  return b;
}

std::string patched(const uint8_t* data, size_t size) {
  std::string path = scratch(".base");
  host::rdd::NtxInfo info;
  info.keyExpr = "K";
  info.keySize = 1 + data[0] % 24;
  std::vector<std::pair<std::string, uint32_t>> keys;
  size_t n = 40 + (size > 1 ? data[1] : 0) * 8;
  for (size_t i = 0; i < n; ++i) keys.emplace_back(std::to_string(i * 2654435761u % 100003u), uint32_t(i + 1));
  NtxIndex::create(path, info, host::rdd::ntxKeysOf(keys, size_t(info.keySize))).reset();
  std::string b = get(path);
  // Each patch: two bytes of offset (in units of 2 bytes), one byte of value.
  for (size_t i = 2; i + 3 <= size && !b.empty(); i += 3) {
    size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) * 2 % b.size();
    b[at] = char(data[i + 2]);
  }
  return b;
}

void readAll(NtxIndex& x) {
  size_t steps = 0;
  for (uint32_t r = x.first(); r && steps < 200000; r = x.next()) ++steps;
  for (uint32_t r = x.last(); r && steps < 400000; r = x.prev()) ++steps;
  bool found = false;
  for (const char* k : {"", "5", "50001", "~"}) x.seek(k, found);
  x.keyCount();
}

void change(NtxIndex& x) {
  for (uint32_t i = 0; i < 60; ++i) x.insert(std::to_string(i * 7919u % 1000u), 100000 + i);
  for (uint32_t r = x.first(), i = 0; r && i < 40; r = x.next(), ++i) {
    std::string k = x.currentKey();
    x.remove(k, r);
  }
  x.flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string file;
  try {
    file = data[0] & 0x80 ? patched(data, size) : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  } catch (const RddError&) {
    return 0;
  }
  std::string path = scratch(".ntx");
  put(path, reinterpret_cast<const uint8_t*>(file.data()), file.size());
  try {
    auto x = NtxIndex::open(path, true);
    readAll(*x);
  } catch (const RddError&) {
  }
  try {
    auto x = NtxIndex::open(path, false);
    change(*x);
    readAll(*x);
  } catch (const RddError&) {
  }
  return 0;
}
