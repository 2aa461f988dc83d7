// NTX page layout: header fields, node checks, and taking pages apart and putting them back.
#include "host/rdd/ntx_page.h"

#include <algorithm>
#include <cstring>

#include "host/core/error.h"
#include "host/rdd/rdd_error.h"

namespace host::rdd {

int ntxMaxItems(int keySize) {
  int m = int(kNtxPageSize - 2) / (keySize + 10) - 1;
  return m & ~1;
}

static int itemSizeOf(const NtxHeader& h) { return h.keySize + 8; }

NtxHeader ntxParseHeader(const uint8_t* p, uint64_t fileSize, const std::string& path) {
  auto bad = [&](const char* why) {
    return RddError(EG_CORRUPTION, 1012, path, std::string("Corruption detected: index header, ") + why);
  };
  NtxHeader h;
  h.signature = ntxRd16(p);
  if (h.signature != 6 && h.signature != 3) throw bad("not an index file");
  h.version = ntxRd16(p + 2);
  h.root = ntxRd32(p + 4);
  h.freeList = ntxRd32(p + 8);
  int itemSize = ntxRd16(p + 12);
  h.keySize = ntxRd16(p + 14);
  h.keyDec = ntxRd16(p + 16);
  h.maxItems = ntxRd16(p + 18);
  h.halfPage = ntxRd16(p + 20);
  if (h.keySize < 1 || h.keySize > kNtxMaxKeySize || itemSize != h.keySize + 8) throw bad("key size");
  if (h.keyDec >= h.keySize && h.keyDec != 0) throw bad("key decimals");
  // The page must hold the count, max + 1 offsets and max + 1 items.
  if (h.maxItems < 2 || 2 + (h.maxItems + 1) * (itemSize + 2) > int(kNtxPageSize)) throw bad("keys per page");
  if (h.halfPage < 1 || h.halfPage > h.maxItems) throw bad("half page");
  auto pageOk = [&](uint32_t off) {
    return off >= kNtxPageSize && off % kNtxPageSize == 0 && uint64_t(off) + kNtxPageSize <= fileSize;
  };
  if (!pageOk(h.root)) throw bad("root page");
  // A free list that points nowhere only costs the pages it held.
  if (h.freeList && !pageOk(h.freeList)) h.freeList = 0;
  const char* e = reinterpret_cast<const char*>(p + 22);
  h.keyExpr.assign(e, strnlen(e, kNtxExprBytes));
  h.unique = p[278] != 0;
  h.changing = std::memcmp(p + kNtxChangingAt, kNtxChangingMark, 4) == 0;
  return h;
}

void ntxStoreHeader(const NtxHeader& h, uint8_t* p) {
  ntxWr16(p, h.signature);
  ntxWr16(p + 2, h.version);
  ntxWr32(p + 4, h.root);
  ntxWr32(p + 8, h.freeList);
  ntxWr16(p + 12, uint32_t(itemSizeOf(h)));
  ntxWr16(p + 14, uint32_t(h.keySize));
  ntxWr16(p + 16, uint32_t(h.keyDec));
  ntxWr16(p + 18, uint32_t(h.maxItems));
  ntxWr16(p + 20, uint32_t(h.halfPage));
  std::memset(p + 22, 0, kNtxExprBytes);
  std::memcpy(p + 22, h.keyExpr.data(), std::min(h.keyExpr.size(), size_t(kNtxExprBytes - 1)));
  p[278] = h.unique ? 1 : 0;
  if (h.changing) std::memcpy(p + kNtxChangingAt, kNtxChangingMark, 4);
  else std::memset(p + kNtxChangingAt, 0, 4);
}

const char* ntxCheckNode(const uint8_t* page, const NtxHeader& h, uint64_t fileEnd) {
  int n = ntxRd16(page);
  if (n > h.maxItems) return "key count";
  int itemSize = itemSizeOf(h);
  uint32_t lowest = 2 + 2 * uint32_t(h.maxItems + 1);
  for (int i = 0; i <= n; ++i) {
    uint32_t off = ntxRd16(page + 2 + 2 * i);
    if (off < lowest || off + uint32_t(itemSize) > kNtxPageSize) return "item offset";
  }
  NtxNode node{page, itemSize};
  for (int i = 0; i < n; ++i)
    if (node.recno(i) == 0) return "record number 0";
  bool leaf = node.child(0) == 0;
  for (int i = 0; i <= n; ++i) {
    uint32_t c = node.child(i);
    if (leaf) {
      if (c != 0) return "leaf and inner page at once";
    } else if (c < kNtxPageSize || c % kNtxPageSize != 0 || uint64_t(c) + kNtxPageSize > fileEnd) {
      return "child page pointer";
    }
  }
  return nullptr;
}

void NtxImage::insert(size_t i, uint32_t c, uint32_t r, std::string_view k) {
  child.insert(child.begin() + long(i), c);
  rec.insert(rec.begin() + long(i), r);
  keys.insert(i * size_t(keySize), k.data(), size_t(keySize));
}

void NtxImage::erase(size_t i) {
  child.erase(child.begin() + long(i));
  rec.erase(rec.begin() + long(i));
  keys.erase(i * size_t(keySize), size_t(keySize));
}

NtxImage NtxImage::slice(size_t from, size_t to, uint32_t rightChild) const {
  NtxImage s;
  s.keySize = keySize;
  s.append(*this, from, to);
  s.right = rightChild;
  return s;
}

void NtxImage::append(const NtxImage& o, size_t from, size_t to) {
  child.insert(child.end(), o.child.begin() + long(from), o.child.begin() + long(to));
  rec.insert(rec.end(), o.rec.begin() + long(from), o.rec.begin() + long(to));
  keys.append(o.keys, from * size_t(keySize), (to - from) * size_t(keySize));
}

NtxImage ntxDecode(const NtxNode& n, int keySize) {
  NtxImage img;
  img.keySize = keySize;
  int c = n.count();
  img.child.resize(size_t(c));
  img.rec.resize(size_t(c));
  img.keys.resize(size_t(c) * size_t(keySize));
  for (int i = 0; i < c; ++i) {
    img.child[size_t(i)] = n.child(i);
    img.rec[size_t(i)] = n.recno(i);
    std::memcpy(&img.keys[size_t(i) * size_t(keySize)], n.key(i), size_t(keySize));
  }
  img.right = n.child(c);
  return img;
}

uint32_t ntxFormatPage(uint8_t* page, size_t n, int maxItems, size_t itemSize) {
  std::memset(page, 0, kNtxPageSize);
  uint32_t base = 2 + 2 * uint32_t(maxItems + 1);
  ntxWr16(page, uint32_t(n));
  for (int i = 0; i <= maxItems; ++i) ntxWr16(page + 2 + 2 * i, base + uint32_t(i) * uint32_t(itemSize));
  return base;
}

void ntxEncode(const NtxImage& img, int maxItems, uint8_t* page) {
  size_t ks = size_t(img.keySize), itemSize = ks + 8;
  uint32_t base = ntxFormatPage(page, img.size(), maxItems, itemSize);
  for (size_t i = 0; i < img.size(); ++i) {
    uint8_t* it = page + base + i * itemSize;
    ntxWr32(it, img.child[i]);
    ntxWr32(it + 4, img.rec[i]);
    std::memcpy(it + 8, img.keys.data() + i * ks, ks);
  }
  ntxWr32(page + base + img.size() * itemSize, img.right);
}

}  // namespace host::rdd
