// NTX B-tree behaviour: a model-checked random workload, unique keys, seek, cursor, persistence, sharing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/core/error.h"
#include "host/rdd/ntx.h"
#include "host/rdd/ntx_tree.h"
#include "host/rdd/osfile.h"
#include "rdd/rdd_fixture.h"

namespace host::rdd {
namespace {

namespace fs = std::filesystem;
using Entry = std::pair<std::string, uint32_t>;
using Model = std::set<Entry>;

uint16_t u16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }
uint32_t u32(const std::string& b, size_t at) { return u16(b, at) | (uint32_t(u16(b, at + 2)) << 16); }

// Reads the file on its own, straight from the documented layout, and checks
// the shape rules: page fill, one leaf depth, no page used twice, sorted
// entries; returns the entries in tree order.
struct FileCheck {
  std::vector<Entry> entries;
  std::vector<uint32_t> freePages;
  std::string problem;
};

FileCheck checkFile(const std::string& path) {
  std::string b = rddtest::readFile(path);
  FileCheck out;
  if (b.size() < 2048 || u16(b, 0) != 6) return out.problem = "header", out;
  uint32_t root = u32(b, 4), keySize = u16(b, 14), maxItems = u16(b, 18), half = u16(b, 20);
  if (u16(b, 12) != keySize + 8 || half != maxItems / 2) return out.problem = "header fields", out;
  std::set<uint32_t> seen;
  int leafDepth = -1;
  auto walk = [&](auto& self, uint32_t off, int depth) -> void {
    if (!out.problem.empty()) return;
    if (off % 1024 || off + 1024 > b.size() || !seen.insert(off).second) return void(out.problem = "page pointer");
    uint32_t n = u16(b, off);
    if (n > maxItems || (off != root && n < half)) return void(out.problem = "fill of page " + std::to_string(off));
    auto item = [&](uint32_t i) { return off + u16(b, off + 2 + 2 * i); };
    bool leaf = u32(b, item(0)) == 0;
    if (leaf && leafDepth < 0) leafDepth = depth;
    if (leaf && depth != leafDepth) return void(out.problem = "leaf depth");
    for (uint32_t i = 0; i <= n; ++i) {
      if (!leaf) self(self, u32(b, item(i)), depth + 1);
      if (i < n) out.entries.emplace_back(b.substr(item(i) + 8, keySize), u32(b, item(i) + 4));
    }
  };
  walk(walk, root, 0);
  if (!std::is_sorted(out.entries.begin(), out.entries.end())) out.problem = "order";
  for (uint32_t f = u32(b, 8); f && out.freePages.size() < 100000; f = u32(b, f)) {
    if (seen.count(f)) out.problem = "free page in use";
    out.freePages.push_back(f);
  }
  return out;
}

std::vector<Entry> walkForward(NtxIndex& x) {
  std::vector<Entry> v;
  for (uint32_t r = x.first(); r; r = x.next()) v.emplace_back(x.currentKey(), r);
  return v;
}

std::vector<Entry> walkBackward(NtxIndex& x) {
  std::vector<Entry> v;
  for (uint32_t r = x.last(); r; r = x.prev()) v.emplace_back(x.currentKey(), r);
  std::reverse(v.begin(), v.end());
  return v;
}

std::unique_ptr<NtxIndex> makeIndex(const std::string& path, int keySize, bool unique,
                                    std::vector<Entry> keys = {}) {
  NtxInfo info;
  info.keyExpr = "NAME";
  info.keySize = keySize;
  info.unique = unique;
  return NtxIndex::create(path, info, ntxKeysOf(keys, size_t(keySize)));
}

std::string pad(std::string s, int n) {
  s.resize(size_t(n), ' ');
  return s;
}

void expectMatchesModel(NtxIndex& x, const Model& m, const std::string& path) {
  std::vector<Entry> want(m.begin(), m.end());
  EXPECT_EQ(walkForward(x), want);
  EXPECT_EQ(walkBackward(x), want);
  EXPECT_EQ(x.keyCount(), m.size());
  x.flush();
  FileCheck c = checkFile(path);
  EXPECT_EQ(c.problem, "");
  EXPECT_EQ(c.entries, want);
}

// Key sizes pick the page fan-out: 200 bytes gives two keys a page, so
// splits, borrowing and merging happen at every level; 10 gives 50.
struct Workload {
  int keySize;
  int alphabet;  // distinct keys: small means many equal keys
  int ops;
  size_t frames;  // page cache size: a small one evicts changed pages all the time
};

// Each test gets a scratch folder of its own, removed afterwards.
class NtxFile : public rddtest::RddTest {
 protected:
  std::string tempPath(const std::string& tag) const { return path(tag + ".ntx"); }
};

class NtxRandom : public NtxFile, public ::testing::WithParamInterface<Workload> {};

TEST_P(NtxRandom, InsertRemoveAgreeWithModel) {
  const Workload w = GetParam();
  std::string path = tempPath("rand");
  makeIndex(path, w.keySize, false).reset();
  OsFile f;
  ASSERT_EQ(f.open(path, false, false), OsFile::Opened::Ok);
  auto x = std::make_unique<NtxTree>(std::move(f), false, w.frames);
  Model m;
  std::mt19937 rng(1234u + unsigned(w.keySize));
  for (int i = 0; i < w.ops; ++i) {
    std::string key = pad("K" + std::to_string(rng() % unsigned(w.alphabet)), w.keySize);
    uint32_t rec = 1 + rng() % 500;
    if (rng() % 3 == 0 && !m.empty()) {
      // Remove an entry that is there, sometimes one that is not.
      auto it = m.begin();
      std::advance(it, long(rng() % m.size()));
      Entry e = rng() % 8 ? *it : Entry{key, rec};
      EXPECT_EQ(x->remove(e.first, e.second), m.erase(e) == 1);
    } else {
      x->insert(key, rec);
      m.insert({key, rec});
    }
    if (i % 500 == 499) expectMatchesModel(*x, m, path);
  }
  expectMatchesModel(*x, m, path);
  for (const Entry& e : m) ASSERT_TRUE(x->locate(e.first, e.second)) << e.first << e.second;
  // Drain it completely: the root must shrink back to an empty leaf.
  for (const Entry& e : Model(m)) ASSERT_TRUE(x->remove(e.first, e.second));
  m.clear();
  expectMatchesModel(*x, m, path);
  EXPECT_EQ(x->first(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, NtxRandom,
                         ::testing::Values(Workload{200, 40, 1500, 4096}, Workload{200, 40, 1500, 8},
                                           Workload{10, 30, 4000, 4096}, Workload{10, 100000, 4000, 8},
                                           Workload{1, 5, 800, 4096}));

TEST_F(NtxFile, HeaderFieldsAndVersion) {
  struct Case {
    int keySize, keyDec;
    bool unique;
    uint16_t maxItems;  // (max + 1) offsets and items must fit, kept even
  } cases[] = {{1, 0, false, 90}, {8, 0, true, 54}, {10, 2, false, 50}, {20, 0, false, 32}, {256, 0, true, 2}};
  for (const Case& c : cases) {
    std::string path = tempPath("hdr" + std::to_string(c.keySize));
    NtxInfo info;
    info.keyExpr = "UPPER(NAME)+STR(AGE,3)";
    info.keySize = c.keySize;
    info.keyDec = c.keyDec;
    info.unique = c.unique;
    auto x = NtxIndex::create(path, info, ntxKeysOf({{"A", 1}}, size_t(info.keySize)));
    std::string b = rddtest::readFile(path);
    ASSERT_EQ(b.size(), 2048u);
    EXPECT_EQ(u16(b, 0), 6);
    EXPECT_EQ(u32(b, 4), 1024u);  // root
    EXPECT_EQ(u32(b, 8), 0u);     // no free pages
    EXPECT_EQ(u16(b, 12), c.keySize + 8);
    EXPECT_EQ(u16(b, 14), c.keySize);
    EXPECT_EQ(u16(b, 16), c.keyDec);
    EXPECT_EQ(u16(b, 18), c.maxItems);
    EXPECT_EQ(u16(b, 20), c.maxItems / 2);
    EXPECT_EQ(std::string(b.c_str() + 22), info.keyExpr);
    EXPECT_EQ(b[278], c.unique ? 1 : 0);
    EXPECT_EQ(u16(b, 1024), 1);  // one key on the root leaf
    // Every change moves the version on, so other users re-read.
    uint16_t before = u16(b, 2);
    x->insert("B", 2);
    x->flush();
    std::string after = rddtest::readFile(path);
    EXPECT_NE(u16(after, 2), before);
  }
}

TEST_F(NtxFile, BulkBuildEqualsIncrementalInserts) {
  for (int n : {0, 1, 2, 3, 50, 51, 52, 2601, 5000}) {
    std::vector<Entry> keys;
    std::mt19937 rng{unsigned(n)};
    for (int i = 0; i < n; ++i) keys.emplace_back(pad(std::to_string(rng() % 997), 10), uint32_t(i + 1));
    std::string bulkPath = tempPath("bulk" + std::to_string(n));
    std::string incPath = tempPath("inc" + std::to_string(n));
    auto bulk = makeIndex(bulkPath, 10, false, keys);
    auto inc = makeIndex(incPath, 10, false);
    for (const Entry& e : keys) inc->insert(e.first, e.second);
    bulk->flush();
    inc->flush();
    FileCheck b = checkFile(bulkPath), c = checkFile(incPath);
    EXPECT_EQ(b.problem, "") << n;
    EXPECT_EQ(c.problem, "") << n;
    Model m(keys.begin(), keys.end());
    EXPECT_EQ(b.entries, std::vector<Entry>(m.begin(), m.end())) << n;
    EXPECT_EQ(b.entries, c.entries) << n;
    // A bulk-built tree takes further changes like any other.
    bulk->insert(pad("0", 10), 99999);
    m.insert({pad("0", 10), 99999});
    if (!keys.empty()) {
      bulk->remove(keys[0].first, keys[0].second);
      m.erase(keys[0]);
    }
    expectMatchesModel(*bulk, m, bulkPath);
  }
}

TEST_F(NtxFile, EqualKeysKeepRecordOrder) {
  std::string path = tempPath("eq");
  auto x = makeIndex(path, 3, false, {{"KEY", 7}, {"KEY", 3}, {"AAA", 9}});
  for (uint32_t r : {5u, 1u, 8u}) x->insert("KEY", r);
  std::vector<uint32_t> recs;
  for (uint32_t r = x->first(); r; r = x->next()) recs.push_back(r);
  EXPECT_EQ(recs, (std::vector<uint32_t>{9, 1, 3, 5, 7, 8}));
}

TEST_F(NtxFile, UniqueKeepsFirstRecordOfEachKey) {
  std::string path = tempPath("uniq");
  auto x = makeIndex(path, 1, true, {{"B", 4}, {"A", 6}, {"B", 2}, {"A", 3}, {"C", 9}});
  EXPECT_EQ(walkForward(*x), (std::vector<Entry>{{"A", 3}, {"B", 2}, {"C", 9}}));
  x->insert("A", 1);  // already there under record 3: not inserted
  x->insert("D", 5);
  EXPECT_FALSE(x->remove("A", 1));
  EXPECT_TRUE(x->remove("B", 2));
  x->insert("B", 4);  // the key is free again
  EXPECT_EQ(walkForward(*x), (std::vector<Entry>{{"A", 3}, {"B", 4}, {"C", 9}, {"D", 5}}));
  EXPECT_TRUE(x->info().unique);
}

TEST_F(NtxFile, SeekComparesOverTheSearchKeyLength) {
  std::string path = tempPath("seek");
  auto x = makeIndex(path, 5, false, {{"ABC  ", 1}, {"ABD  ", 2}, {"ABD  ", 5}, {"B    ", 3}, {"BA   ", 4}});
  struct Case {
    const char* key;
    uint32_t rec;
    bool found;
    const char* landed;
  } cases[] = {
      {"AB", 1, true, "ABC  "},     {"ABD", 2, true, "ABD  "},  {"ABE", 3, false, "B    "},
      {"A", 1, true, "ABC  "},      {"", 1, true, "ABC  "},     {"B    ", 3, true, "B    "},
      {"BA", 4, true, "BA   "},     {"C", 0, false, ""},        {"ABC   XYZ", 1, true, "ABC  "},
      {"0", 1, false, "ABC  "},
  };
  for (const Case& c : cases) {
    bool found = !c.found;
    EXPECT_EQ(x->seek(c.key, found), c.rec) << c.key;
    EXPECT_EQ(found, c.found) << c.key;
    EXPECT_EQ(x->currentKey(), c.landed) << c.key;
  }
  // After a seek the cursor walks on from where it landed.
  bool found = false;
  x->seek("ABD", found);
  EXPECT_EQ(x->next(), 5u);
  EXPECT_EQ(x->next(), 3u);
  EXPECT_EQ(x->prev(), 5u);
}

TEST_F(NtxFile, CursorSurvivesChangesAroundIt) {
  std::string path = tempPath("cursor");
  std::vector<Entry> keys;
  for (uint32_t i = 1; i <= 300; ++i) keys.emplace_back(pad(std::to_string(1000 + i), 200), i);
  auto x = makeIndex(path, 200, false, keys);
  ASSERT_TRUE(x->locate(keys[149].first, 150));
  // Removing the entry under the cursor leaves it between its neighbours.
  ASSERT_TRUE(x->remove(keys[149].first, 150));
  EXPECT_EQ(x->next(), 151u);
  ASSERT_TRUE(x->locate(keys[159].first, 160));
  ASSERT_TRUE(x->remove(keys[159].first, 160));
  EXPECT_EQ(x->prev(), 159u);
  // Inserting elsewhere (with splits above the cursor) keeps it in place.
  for (uint32_t i = 0; i < 100; ++i) x->insert(pad("0" + std::to_string(i), 200), 1000 + i);
  EXPECT_EQ(x->currentRecno(), 159u);
  EXPECT_EQ(x->next(), 161u);
  EXPECT_EQ(x->last(), 300u);
  EXPECT_EQ(x->next(), 0u);
  EXPECT_EQ(x->next(), 0u);
  EXPECT_EQ(x->currentRecno(), 0u);
  EXPECT_FALSE(x->locate(keys[149].first, 150));
}

// A walk in key order with changes between its steps, in the leaf it is on
// and elsewhere: each step lands where the model says, whether the change
// came through the walking index or, in shared use, through another user's.
TEST_F(NtxFile, StepsBetweenChangesLandWhereTheModelSays) {
  struct Variant {
    const char* what;
    bool otherUser;
    size_t frames;
  } variants[] = {{"one user", false, 4096}, {"one user, tiny cache", false, 8}, {"another user", true, 4096}};
  for (const Variant& v : variants) {
    std::string path = tempPath(std::string("steps") + std::to_string(v.frames) + (v.otherUser ? "o" : ""));
    std::vector<Entry> keys;
    for (uint32_t i = 1; i <= 600; ++i) keys.emplace_back(pad(std::to_string(100000 + 10 * i), 10), i);
    makeIndex(path, 10, false, keys).reset();
    Model m(keys.begin(), keys.end());
    auto openTree = [&] {
      OsFile f;
      EXPECT_EQ(f.open(path, false, false), OsFile::Opened::Ok);
      auto t = std::make_unique<NtxTree>(std::move(f), false, v.frames);
      t->setShared(v.otherUser);
      return t;
    };
    auto walker = openTree();
    auto other = v.otherUser ? openTree() : nullptr;
    NtxIndex& writer = other ? *other : *walker;
    std::mt19937 rng(99);
    Entry at = *m.begin();
    ASSERT_EQ(walker->first(), at.second);
    for (int i = 0; i < 3000; ++i) {
      // Changes next to the cursor, so that they hit its leaf, between
      // runs of plain steps.
      auto near = m.lower_bound(at);
      for (int k = int(rng() % 5); k > 0 && near != m.end(); --k) ++near;
      int what = int(rng() % 8);
      if (what == 0 && near != m.end()) {
        Entry gone = *near;
        ASSERT_TRUE(writer.remove(gone.first, gone.second));
        m.erase(gone);
      } else if (what == 1) {
        Entry added{near == m.end() ? at.first : near->first, 1000 + uint32_t(i)};
        writer.insert(added.first, added.second);
        m.insert(added);
      } else if (what == 2) {
        // A read of every page: a small cache gives the cursor's leaf to others.
        ASSERT_EQ(walker->keyCount(), m.size());
      }
      bool forward = rng() % 4 != 0;
      uint32_t r = forward ? walker->next() : walker->prev();
      auto want = forward ? m.upper_bound(at) : m.lower_bound(at);
      if (!forward) want = want == m.begin() ? m.end() : std::prev(want);
      ASSERT_EQ(r, want == m.end() ? 0u : want->second) << v.what << " step " << i;
      if (!r) {
        // Off either end: start over from the top.
        r = walker->first();
        want = m.begin();
      }
      at = *want;
      ASSERT_EQ(walker->currentKey(), at.first) << v.what << " step " << i;
    }
    walker->flush();
    if (other) other->flush();
    EXPECT_EQ(checkFile(path).entries, std::vector<Entry>(m.begin(), m.end())) << v.what;
  }
}

TEST_F(NtxFile, PersistsAcrossCloseAndOpen) {
  std::string path = tempPath("persist");
  Model m;
  {
    auto x = makeIndex(path, 8, false, {{"20240101", 1}, {"19991231", 2}});
    for (uint32_t i = 0; i < 400; ++i) {
      std::string k = std::to_string(20000000 + i * 37);
      x->insert(k, 10 + i);
      m.insert({k, 10 + i});
    }
    m.insert({"20240101", 1});
    m.insert({"19991231", 2});
  }  // closing writes what the cache holds
  auto y = NtxIndex::open(path, true);
  EXPECT_EQ(y->info().keyExpr, "NAME");
  EXPECT_EQ(y->info().keySize, 8);
  EXPECT_EQ(walkForward(*y), std::vector<Entry>(m.begin(), m.end()));
  try {
    y->insert("20250101", 5);
    ADD_FAILURE() << "read-only index took an insert";
  } catch (const RddError& e) {
    EXPECT_EQ(e.genCode, EG_READONLY);
  }
}

TEST_F(NtxFile, FreedPagesAreReused) {
  std::string path = tempPath("free");
  std::vector<Entry> keys;
  for (uint32_t i = 1; i <= 600; ++i) keys.emplace_back(pad(std::to_string(100000 + i), 200), i);
  auto x = makeIndex(path, 200, false, keys);
  for (uint32_t i = 1; i <= 600; i += 2) ASSERT_TRUE(x->remove(keys[i - 1].first, i));
  x->flush();
  FileCheck afterRemove = checkFile(path);
  ASSERT_EQ(afterRemove.problem, "");
  EXPECT_GT(afterRemove.freePages.size(), 50u);
  uintmax_t size = fs::file_size(path);
  // While free pages remain, splits take them instead of growing the file.
  for (uint32_t i = 1; i <= 60; i += 2) x->insert(keys[i - 1].first, i);
  x->flush();
  FileCheck afterInsert = checkFile(path);
  EXPECT_EQ(afterInsert.problem, "");
  EXPECT_EQ(afterInsert.entries.size(), 330u);
  EXPECT_LT(afterInsert.freePages.size(), afterRemove.freePages.size());
  EXPECT_FALSE(afterInsert.freePages.empty());
  EXPECT_EQ(fs::file_size(path), size) << afterInsert.freePages.size() << " " << afterRemove.freePages.size();
}

TEST_F(NtxFile, SecondUserSeesChangesAfterRefresh) {
  std::string path = tempPath("share");
  auto a = makeIndex(path, 4, false, {{"AAAA", 1}, {"CCCC", 3}});
  auto b = NtxIndex::open(path, false);
  bool found = false;
  EXPECT_EQ(b->seek("BBBB", found), 3u);
  a->insert("BBBB", 2);
  for (uint32_t i = 0; i < 200; ++i) a->insert("D" + std::to_string(100 + i), 10 + i);  // root splits
  a->flush();
  b->refresh();
  EXPECT_EQ(b->seek("BBBB", found), 2u);
  EXPECT_TRUE(found);
  EXPECT_EQ(b->keyCount(), 203u);
  // Nothing moved: refreshing keeps the cursor where it was.
  b->refresh();
  EXPECT_EQ(b->next(), 3u);
}

}  // namespace
}  // namespace host::rdd
