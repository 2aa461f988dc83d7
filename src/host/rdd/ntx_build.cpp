// NTX bulk build for INDEX ON and REINDEX: one sort, then pages written bottom-up, level by level.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/core/error.h"
#include "host/rdd/ntx_tree.h"

namespace host::rdd {

namespace {

// Twelve bytes a key while sorting: eight bytes of the key from where keys
// start to differ, and the key's position. Most comparisons end on the
// eight bytes without touching the keys.
#pragma pack(push, 4)
struct SortItem {
  uint64_t prefix;
  uint32_t idx;
};
#pragma pack(pop)
static_assert(sizeof(SortItem) == 12);

// Keys back to back in one buffer, and their order: the positions of the
// keys in key order, kept in the memory the sort used.
struct SortedKeys {
  size_t ks = 0;
  std::string flat;
  std::vector<uint32_t> recs;
  std::vector<SortItem> store;
  const uint32_t* order = nullptr;
  size_t count = 0;
  const char* key(uint32_t i) const { return flat.data() + size_t(i) * ks; }
};

uint64_t prefixAt(const char* k, size_t from, size_t ks) {
  uint64_t p = 0;
  for (size_t i = from; i < from + 8; ++i) p = (p << 8) | (i < ks ? uint8_t(k[i]) : 0);
  return p;
}

// How many leading bytes every key shares with the first (numbers keyed as
// "0000012.50" share their leading zeros): the prefix starts after them.
size_t sharedLead(const SortedKeys& s, size_t n) {
  size_t lead = s.ks;
  for (size_t i = 1; i < n && lead > 0; ++i) {
    const char* a = s.key(0);
    const char* b = s.key(uint32_t(i));
    size_t j = 0;
    while (j < lead && a[j] == b[j]) ++j;
    lead = j;
  }
  return lead;
}

SortedKeys sortKeys(NtxKeys& keys, size_t ks, bool unique) {
  SortedKeys s;
  s.ks = ks;
  s.flat.swap(keys.flat);
  s.recs.swap(keys.recs);
  size_t n = s.recs.size();
  size_t lead = n ? sharedLead(s, n) : 0;
  size_t restFrom = lead + 8, rest = ks > restFrom ? ks - restFrom : 0;

  std::vector<SortItem> items(n);
  for (size_t i = 0; i < n; ++i) items[i] = {prefixAt(s.key(uint32_t(i)), lead, ks), uint32_t(i)};
  auto less = [&](const SortItem& a, const SortItem& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (rest) {
      int c = std::memcmp(s.key(a.idx) + restFrom, s.key(b.idx) + restFrom, rest);
      if (c != 0) return c < 0;
    }
    return s.recs[a.idx] < s.recs[b.idx];
  };
  if (!std::is_sorted(items.begin(), items.end(), less)) std::sort(items.begin(), items.end(), less);
  // The order takes the items' place: item i's index is read before slot i
  // (4 bytes in) could overwrite anything not yet read (12 bytes in).
  uint32_t* order = reinterpret_cast<uint32_t*>(items.data());
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    uint32_t idx = items[i].idx;
    // A unique index keeps the lowest record of each key.
    if (unique && kept && std::memcmp(s.key(order[kept - 1]), s.key(idx), ks) == 0) continue;
    order[kept++] = idx;
  }
  s.store.swap(items);
  s.order = order;
  s.count = kept;
  return s;
}

// Writes pages one after another from offset 1024 on, in large writes.
class PageWriter {
 public:
  PageWriter(OsFile& f, int maxItems, size_t ks) : f_(f), maxItems_(maxItems), ks_(ks) {
    buf_.reserve(kBatch * kNtxPageSize);
  }
  uint32_t nextOffset() const { return next_; }
  // A node of `n` items: item i has child(i), rec(i) and key(i); item n only child(n).
  template <class Child, class Item>
  uint32_t node(int n, Child child, Item item) {
    size_t at = buf_.size();
    buf_.resize(at + kNtxPageSize);
    uint8_t* p = buf_.data() + at;
    uint32_t itemSize = uint32_t(ks_ + 8);
    uint32_t base = ntxFormatPage(p, size_t(n), maxItems_, itemSize);
    for (int i = 0; i <= n; ++i) {
      uint8_t* it = p + base + uint32_t(i) * itemSize;
      ntxWr32(it, child(i));
      if (i < n) item(i, it + 4);
    }
    uint32_t off = next_;
    next_ += kNtxPageSize;
    if (buf_.size() >= kBatch * kNtxPageSize) drain();
    return off;
  }
  void drain() {
    if (buf_.empty()) return;
    f_.writeAt(written_, buf_.data(), buf_.size());
    written_ += buf_.size();
    buf_.clear();
  }

 private:
  static constexpr size_t kBatch = 256;
  OsFile& f_;
  int maxItems_;
  size_t ks_;
  std::vector<uint8_t> buf_;
  uint32_t next_ = kNtxPageSize;
  uint64_t written_ = kNtxPageSize;
};

// Splits `total` into `parts` runs whose sizes differ by at most one.
size_t share(size_t total, size_t parts, size_t i) { return total / parts + (i < total % parts ? 1 : 0); }

// Builds the tree; returns the root's offset. Leaves and separators are
// spread evenly, which keeps every page but the root at least half full:
// with L pages over n + 1 "slots" and L = ceil((n + 1) / (max + 1)), each
// page gets at least floor((n + 1) / L) >= max / 2 + 1 slots once L >= 2.
uint32_t writeTree(PageWriter& w, const SortedKeys& s, int maxItems) {
  const size_t m1 = size_t(maxItems) + 1;
  auto putEntry = [&](uint32_t idx, uint8_t* at) {
    ntxWr32(at, s.recs[idx]);
    std::memcpy(at + 4, s.key(idx), s.ks);
  };
  const size_t n = s.count;
  size_t leaves = (n + 1 + m1 - 1) / m1;
  std::vector<uint32_t> children, seps;
  children.reserve(leaves);
  seps.reserve(leaves);
  size_t pos = 0;
  for (size_t i = 0; i < leaves; ++i) {
    size_t count = share(n + 1, leaves, i) - 1;
    const uint32_t* run = s.order + pos;
    children.push_back(w.node(int(count), [](int) { return 0u; }, [&](int k, uint8_t* at) { putEntry(run[k], at); }));
    pos += count;
    if (i + 1 < leaves) seps.push_back(s.order[pos++]);
  }
  while (children.size() > 1) {
    size_t c = children.size(), pages = (c + m1 - 1) / m1;
    std::vector<uint32_t> upChildren, upSeps;
    upChildren.reserve(pages);
    size_t a = 0;
    for (size_t i = 0; i < pages; ++i) {
      size_t fan = share(c, pages, i);
      upChildren.push_back(w.node(
          int(fan - 1), [&](int k) { return children[a + size_t(k)]; },
          [&](int k, uint8_t* at) { putEntry(seps[a + size_t(k)], at); }));
      a += fan;
      if (i + 1 < pages) upSeps.push_back(seps[a - 1]);
    }
    children.swap(upChildren);
    seps.swap(upSeps);
  }
  return children.front();
}

}  // namespace

std::unique_ptr<NtxIndex> NtxIndex::create(const std::string& hostPath, const NtxInfo& info, NtxKeys keys) {
  if (info.keySize < 1 || info.keySize > kNtxMaxKeySize)
    throw RddError(EG_CREATE, 1006, hostPath, "Create error: key size out of range");
  if (keys.keySize != size_t(info.keySize))
    throw RddError(EG_CREATE, 1006, hostPath, "Create error: keys of another size");
  // Built beside the old file and renamed over it only when complete: a
  // crash leaves the old index (marked if it was being changed) or the new.
  std::string tmp = hostPath + ".nx~";
  OsFile f;
  if (!f.create(tmp)) throw RddError(EG_CREATE, 1006, hostPath, "Create error", f.lastError());
  struct Cleanup {
    const std::string& path;
    bool armed = true;
    ~Cleanup() {
      if (armed) std::remove(path.c_str());
    }
  } cleanup{tmp};
  NtxHeader h;
  h.version = 1;
  h.keySize = info.keySize;
  h.keyDec = info.keyDec;
  h.maxItems = ntxMaxItems(info.keySize);
  h.halfPage = h.maxItems / 2;
  h.keyExpr = info.keyExpr;
  h.unique = info.unique;

  SortedKeys sorted = sortKeys(keys, size_t(info.keySize), info.unique);
  PageWriter w(f, h.maxItems, size_t(info.keySize));
  h.root = writeTree(w, sorted, h.maxItems);
  w.drain();
  std::vector<uint8_t> page(kNtxPageSize, 0);
  ntxStoreHeader(h, page.data());
  f.writeAt(0, page.data(), kNtxPageSize);
  // A new file is held exclusively; reopen it for shared use like any other.
  f.close();
  std::error_code ec;
  std::filesystem::rename(tmp, hostPath, ec);
  if (ec) throw RddError(EG_CREATE, 1006, hostPath, "Create error: " + ec.message());
  cleanup.armed = false;
  return open(hostPath, false);
}

NtxKeys ntxKeysOf(const std::vector<std::pair<std::string, uint32_t>>& keys, size_t keySize) {
  NtxKeys out(keySize);
  out.reserve(keys.size());
  for (const auto& [k, rec] : keys) std::memcpy(out.add(rec), k.data(), std::min(k.size(), keySize));
  return out;
}

}  // namespace host::rdd
