// NTX bulk build for INDEX ON and REINDEX: one sort, then pages written bottom-up, level by level.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/core/error.h"
#include "host/rdd/ntx_tree.h"

namespace host::rdd {

namespace {

// Keys back to back in one buffer, sorted through a small array of
// (first eight bytes, position): most comparisons never touch the keys.
struct SortedKeys {
  size_t ks = 0;
  std::string flat;
  std::vector<uint32_t> recs;
  std::vector<uint32_t> order;
  const char* key(uint32_t i) const { return flat.data() + size_t(i) * ks; }
};

uint64_t prefixOf(const char* k, size_t ks) {
  uint64_t p = 0;
  for (size_t i = 0; i < 8; ++i) p = (p << 8) | (i < ks ? uint8_t(k[i]) : 0);
  return p;
}

struct SortItem {
  uint64_t prefix;
  uint32_t idx;
};

// One counting pass on the first two bytes, then each bucket sorted on its
// own: the buckets are small enough to stay in cache.
template <class Less>
std::vector<SortItem> bucketSort(std::vector<SortItem> items, Less less) {
  std::vector<uint32_t> start(65537, 0);
  for (const SortItem& it : items) ++start[(it.prefix >> 48) + 1];
  for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  std::vector<SortItem> out(items.size());
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (const SortItem& it : items) out[fill[it.prefix >> 48]++] = it;
  std::vector<SortItem>().swap(items);
  for (size_t b = 0; b + 1 < start.size(); ++b)
    if (start[b + 1] - start[b] > 1) std::sort(out.begin() + start[b], out.begin() + start[b + 1], less);
  return out;
}

SortedKeys sortKeys(std::vector<std::pair<std::string, uint32_t>>& keys, size_t ks, bool unique) {
  SortedKeys s;
  s.ks = ks;
  size_t n = keys.size();
  s.flat.assign(n * ks, ' ');
  s.recs.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const std::string& k = keys[i].first;
    std::memcpy(&s.flat[i * ks], k.data(), std::min(k.size(), ks));
    s.recs[i] = keys[i].second;
  }
  // The caller's copies are no longer needed: give their memory back first.
  std::vector<std::pair<std::string, uint32_t>>().swap(keys);

  std::vector<SortItem> items(n);
  for (size_t i = 0; i < n; ++i) items[i] = {prefixOf(s.key(uint32_t(i)), ks), uint32_t(i)};
  size_t rest = ks > 8 ? ks - 8 : 0;
  auto less = [&](const SortItem& a, const SortItem& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (rest) {
      int c = std::memcmp(s.key(a.idx) + 8, s.key(b.idx) + 8, rest);
      if (c != 0) return c < 0;
    }
    return s.recs[a.idx] < s.recs[b.idx];
  };
  if (!std::is_sorted(items.begin(), items.end(), less)) items = bucketSort(std::move(items), less);
  s.order.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t idx = items[i].idx;
    // A unique index keeps the lowest record of each key.
    if (unique && !s.order.empty() && std::memcmp(s.key(s.order.back()), s.key(idx), ks) == 0) continue;
    s.order.push_back(idx);
  }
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
  const size_t n = s.order.size();
  size_t leaves = (n + 1 + m1 - 1) / m1;
  std::vector<uint32_t> children, seps;
  children.reserve(leaves);
  seps.reserve(leaves);
  size_t pos = 0;
  for (size_t i = 0; i < leaves; ++i) {
    size_t count = share(n + 1, leaves, i) - 1;
    const uint32_t* run = s.order.data() + pos;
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

std::unique_ptr<NtxIndex> NtxIndex::create(const std::string& hostPath, const NtxInfo& info,
                                           std::vector<std::pair<std::string, uint32_t>> keys) {
  if (info.keySize < 1 || info.keySize > kNtxMaxKeySize)
    throw RddError(EG_CREATE, 1006, hostPath, "Create error: key size out of range");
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

}  // namespace host::rdd
