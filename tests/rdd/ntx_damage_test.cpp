// Damaged NTX files: every reader path reports corruption (never a crash or an endless walk) and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/core/error.h"
#include "host/rdd/ntx.h"
#include "rdd/rdd_fixture.h"

namespace host::rdd {
namespace {

namespace fs = std::filesystem;

uint32_t rd(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
  return v;
}

void wr(std::string& b, size_t at, int n, uint32_t v) {
  for (int i = 0; i < n; ++i) b[at + size_t(i)] = char(v >> (8 * i));
}

constexpr int kKeys = 3000;  // three levels at 50 keys a page

// A sound index of 10-byte keys, as bytes.
const std::string& goodFile() {
  static const std::string bytes = [] {
    std::string dir = rddtest::makeTempDir();
    std::string path = dir + "/good.ntx";
    std::vector<std::pair<std::string, uint32_t>> keys;
    for (uint32_t i = 1; i <= kKeys; ++i) keys.emplace_back(std::to_string(1000000000u + i * 7919u % 100000u), i);
    NtxInfo info;
    info.keyExpr = "CODE";
    info.keySize = 10;
    NtxIndex::create(path, info, ntxKeysOf(keys, 10)).reset();
    std::string b = rddtest::readFile(path);
    fs::remove_all(dir);
    return b;
  }();
  return bytes;
}

// Where things are in the sound file.
uint32_t rootOf(const std::string& b) { return rd(b, 4, 4); }
size_t itemAt(const std::string& b, uint32_t page, int i) { return page + rd(b, page + 2 + 2 * size_t(i), 2); }
uint32_t childOf(const std::string& b, uint32_t page, int i) { return rd(b, itemAt(b, page, i), 4); }

// Runs every reading path over the file; returns the genCode of the first
// RddError, 0 when all of them went through.
int readEverything(const std::string& path, bool readOnly) {
  try {
    auto x = NtxIndex::open(path, readOnly);
    size_t steps = 0;
    for (uint32_t r = x->first(); r; r = x->next())
      if (++steps > 10 * kKeys) return -1;  // a walk that does not end
    for (uint32_t r = x->last(); r; r = x->prev())
      if (++steps > 20 * kKeys) return -1;
    bool found = false;
    for (const char* k : {"", "1000050000", "1000099999", "9"}) x->seek(k, found);
    x->keyCount();
    return 0;
  } catch (const RddError& e) {
    return e.genCode;
  }
}

using NtxDamage = rddtest::RddTest;

TEST_F(NtxDamage, BadFilesReportCorruption) {
  using Patch = std::function<void(std::string&)>;
  struct Case {
    const char* what;
    Patch patch;
  } cases[] = {
      {"empty file", [](std::string& b) { b.clear(); }},
      {"shorter than a page", [](std::string& b) { b.resize(500); }},
      {"header only", [](std::string& b) { b.resize(1024); }},
      {"cut in the middle", [](std::string& b) { b.resize(b.size() / 2 + 100); }},
      {"signature", [](std::string& b) { wr(b, 0, 2, 0x99); }},
      {"item size", [](std::string& b) { wr(b, 12, 2, 30); }},
      {"key size zero", [](std::string& b) { wr(b, 14, 2, 0), wr(b, 12, 2, 8); }},
      {"too many keys per page", [](std::string& b) { wr(b, 18, 2, 200); }},
      {"half page zero", [](std::string& b) { wr(b, 20, 2, 0); }},
      {"root not aligned", [](std::string& b) { wr(b, 4, 4, 1500); }},
      {"root past the end", [](std::string& b) { wr(b, 4, 4, uint32_t(b.size() + 4096)); }},
      {"root is the header", [](std::string& b) { wr(b, 4, 4, 0); }},
      {"key count above max", [](std::string& b) { wr(b, rootOf(b), 2, 60); }},
      {"item offset out of page", [](std::string& b) { wr(b, rootOf(b) + 2, 2, 1020); }},
      {"item offset inside counts", [](std::string& b) { wr(b, rootOf(b) + 2, 2, 3); }},
      {"child not aligned", [](std::string& b) { wr(b, itemAt(b, rootOf(b), 0), 4, 4096 + 512); }},
      {"child past the end", [](std::string& b) { wr(b, itemAt(b, rootOf(b), 0), 4, uint32_t(b.size() + 10240)); }},
      {"child is the root", [](std::string& b) { wr(b, itemAt(b, rootOf(b), 1), 4, rootOf(b)); }},
      {"grandchild is the root",
       [](std::string& b) {
         uint32_t mid = childOf(b, rootOf(b), 0);
         wr(b, itemAt(b, mid, 3), 4, rootOf(b));
       }},
      {"right-most child is its own page",
       [](std::string& b) {
         uint32_t mid = childOf(b, rootOf(b), 0);
         int n = int(rd(b, mid, 2));
         wr(b, itemAt(b, mid, n), 4, mid);
       }},
      {"leaf with a child",
       [](std::string& b) {
         uint32_t leaf = childOf(b, childOf(b, rootOf(b), 0), 0);
         wr(b, itemAt(b, leaf, 2), 4, 2048);
       }},
  };
  for (const Case& c : cases) {
    std::string b = goodFile();
    c.patch(b);
    std::string path = dir + "/bad.ntx";
    rddtest::writeFile(path, b);
    rddtest::keepForCorpus("ntx", c.what, b, std::string(1, '\0'));
    EXPECT_EQ(readEverything(path, true), EG_CORRUPTION) << c.what;
    EXPECT_EQ(rddtest::readFile(path), b) << c.what << ": a reader wrote to the file";
  }
  EXPECT_EQ(readEverything(dir + "/good-copy-missing.ntx", true), EG_OPEN);
  EXPECT_EQ(readEverything(dir, true), EG_OPEN);
  rddtest::writeFile(dir + "/good.ntx", goodFile());
  EXPECT_EQ(readEverything(dir + "/good.ntx", true), 0);
}

// A move that fails on a damaged page leaves the cursor on its entry: the
// next step goes on from there, not from where the failed move stopped.
TEST_F(NtxDamage, AFailedMoveLeavesTheCursorWhereItWas) {
  auto leftLeaf = [](const std::string& b) { return childOf(b, childOf(b, rootOf(b), 0), 0); };
  auto rightLeaf = [](const std::string& b) {
    uint32_t page = rootOf(b);
    for (int depth = 0; depth < 2; ++depth) page = childOf(b, page, int(rd(b, page, 2)));
    return page;
  };
  struct Case {
    const char* what;
    std::function<uint32_t(const std::string&)> damaged;
    std::function<void(NtxIndex&)> move;
  } cases[] = {
      {"GO TOP", leftLeaf, [](NtxIndex& x) { x.first(); }},
      {"GO BOTTOM", rightLeaf, [](NtxIndex& x) { x.last(); }},
      {"SEEK", leftLeaf, [](NtxIndex& x) { bool f = false; x.seek("1", f); }},
  };
  std::string path = dir + "/moves.ntx";
  rddtest::writeFile(path, goodFile());
  bool found = false;
  auto good = NtxIndex::open(path, true);
  uint32_t start = good->seek("1000050000", found);
  uint32_t after = good->next();
  good.reset();
  ASSERT_NE(after, 0u);
  for (const Case& c : cases) {
    std::string b = goodFile();
    wr(b, c.damaged(b), 2, 60);  // a key count above the page's room
    rddtest::writeFile(path, b);
    auto x = NtxIndex::open(path, true);
    ASSERT_EQ(x->seek("1000050000", found), start) << c.what;
    try {
      c.move(*x);
      ADD_FAILURE() << c.what << ": the damaged page went unnoticed";
    } catch (const RddError& e) {
      EXPECT_EQ(e.genCode, EG_CORRUPTION) << c.what;
    }
    EXPECT_EQ(x->next(), after) << c.what;
  }
}

// A step from an entry of an inner page down into a damaged leaf fails and
// leaves the cursor on that entry: the step back, over sound pages, lands
// where it would have without the failed step.
TEST_F(NtxDamage, AFailedStepLeavesTheCursorOnItsEntry) {
  const std::string& good = goodFile();
  uint32_t root = rootOf(good);
  // The first key of the root, and the leftmost leaf under the child after it.
  std::string key = good.substr(itemAt(good, root, 0) + 8, 10);
  uint32_t damaged = childOf(good, childOf(good, root, 1), 0);
  std::string path = dir + "/step.ntx";
  rddtest::writeFile(path, good);
  bool found = false;
  uint32_t before = 0;
  {
    auto x = NtxIndex::open(path, true);
    x->seek(key, found);
    ASSERT_TRUE(found);
    before = x->prev();
    ASSERT_NE(before, 0u);
  }
  std::string b = good;
  wr(b, damaged, 2, 60);  // a key count above the page's room
  rddtest::writeFile(path, b);
  auto x = NtxIndex::open(path, true);
  uint32_t at = x->seek(key, found);
  ASSERT_TRUE(found);
  for (int tries = 0; tries < 2; ++tries) {
    try {
      x->next();
      ADD_FAILURE() << "the damaged page went unnoticed";
    } catch (const RddError& e) {
      EXPECT_EQ(e.genCode, EG_CORRUPTION);
    }
    EXPECT_EQ(x->currentRecno(), at);
  }
  EXPECT_EQ(x->prev(), before);
}

TEST_F(NtxDamage, BrokenFreeListIsGivenUpNotFollowed) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> patch;
  } cases[] = {
      {"outside the file", [](std::string& b) { wr(b, 8, 4, uint32_t(b.size() + 1024)); }},
      {"not aligned", [](std::string& b) { wr(b, 8, 4, 3000); }},
      // A page that links to itself would be handed out twice.
      {"cycle",
       [](std::string& b) {
         uint32_t spare = uint32_t(b.size());
         b.resize(b.size() + 1024, '\0');
         wr(b, spare, 4, spare);
         wr(b, 8, 4, spare);
       }},
  };
  for (const Case& c : cases) {
    std::string b = goodFile();
    c.patch(b);
    std::string path = dir + "/free.ntx";
    rddtest::writeFile(path, b);
    {
      auto x = NtxIndex::open(path, false);
      for (uint32_t i = 0; i < 500; ++i) x->insert("0" + std::to_string(100000000 + i), 5000 + i);
      EXPECT_EQ(x->keyCount(), uint64_t(kKeys + 500)) << c.what;
    }
    EXPECT_EQ(readEverything(path, true), 0) << c.what;
    auto y = NtxIndex::open(path, true);
    bool found = false;
    EXPECT_EQ(y->seek("0100000499", found), 5499u) << c.what;
    EXPECT_EQ(y->keyCount(), uint64_t(kKeys + 500)) << c.what;
  }
}

}  // namespace
}  // namespace host::rdd
