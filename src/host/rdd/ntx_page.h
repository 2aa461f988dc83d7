// NTX on-disk layout: the header page, node pages and their decoded images.
//
// The file is a run of 1,024-byte pages, integers little-endian. Page 0 is
// the header:
//     0  u16  signature: 6 (3 in files of the earlier release)
//     2  u16  version, bumped on every change so other users know to re-read
//     4  u32  file offset of the root page
//     8  u32  file offset of the first free page, 0 when none
//    12  u16  item size = key size + 8
//    14  u16  key size
//    16  u16  key decimals
//    18  u16  most keys one page holds
//    20  u16  half of that: a page below it is refilled from a neighbour
//    22  256  key expression, ended by a zero byte
//   278  u8   1 for a UNIQUE index
//  1020  4    "CHG!" while a change is under way (our mark; other writers
//             leave the bytes zero): a file that still carries it after its
//             writer stopped may not match its table
// A node page starts with u16 n, the number of keys on it, then (max + 1)
// u16 offsets of item slots inside the page, in key order. An item is u32
// file offset of the page of smaller keys (0 on a leaf), u32 record number,
// then the key. Item n holds only the right-most child pointer. A free page
// holds the offset of the next free page in its first four bytes.
//
// This is a B-tree, not a B+tree: every key lives exactly once, on a leaf or
// on an inner page between the subtrees it separates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host::rdd {

constexpr uint32_t kNtxPageSize = 1024;
constexpr int kNtxMaxKeySize = 256;
constexpr int kNtxExprBytes = 256;
// Deeper than any tree a file of 4 GB can hold; a longer path means a cycle.
constexpr size_t kNtxMaxDepth = 48;

inline uint16_t ntxRd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t ntxRd32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void ntxWr16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void ntxWr32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The most keys a page of this key size holds: the count, (max + 1) offsets
// and (max + 1) items must fit in the page, and the count is kept even so a
// split leaves two pages of exactly half.
int ntxMaxItems(int keySize);

// The fields of page 0.
struct NtxHeader {
  uint16_t signature = 6;
  uint16_t version = 0;
  uint32_t root = 0;
  uint32_t freeList = 0;
  int keySize = 0;
  int keyDec = 0;
  int maxItems = 0;
  int halfPage = 0;
  std::string keyExpr;
  bool unique = false;
  bool changing = false;  // the mark at 1020
};

constexpr uint32_t kNtxChangingAt = 1020;
constexpr char kNtxChangingMark[4] = {'C', 'H', 'G', '!'};

// Decodes and checks page 0 against the file size; throws RddError
// (EG_CORRUPTION) naming `path` when the header cannot describe an index.
NtxHeader ntxParseHeader(const uint8_t* page, uint64_t fileSize, const std::string& path);
// Writes the header fields into page 0, leaving bytes it does not own as they are.
void ntxStoreHeader(const NtxHeader& h, uint8_t* page);

// Read access to one node page that has passed ntxCheckNode.
struct NtxNode {
  const uint8_t* p;
  int itemSize;
  int count() const { return ntxRd16(p); }
  const uint8_t* item(int i) const { return p + ntxRd16(p + 2 + 2 * i); }
  uint32_t child(int i) const { return ntxRd32(item(i)); }
  uint32_t recno(int i) const { return ntxRd32(item(i) + 4); }
  const uint8_t* key(int i) const { return item(i) + 8; }
  bool leaf() const { return child(0) == 0; }
};

// Checks what a reader relies on: the key count, the slots of items 0..n
// inside the page, and child pointers (all 0 on a leaf, otherwise page
// aligned, past the header and below fileEnd). Returns the reason, or
// nullptr when the page is sound.
const char* ntxCheckNode(const uint8_t* page, const NtxHeader& h, uint64_t fileEnd);

// A page taken apart for change: flat arrays, keys back to back.
struct NtxImage {
  std::vector<uint32_t> child;
  std::vector<uint32_t> rec;
  std::string keys;
  uint32_t right = 0;  // child pointer of item n
  int keySize = 0;

  size_t size() const { return rec.size(); }
  std::string_view key(size_t i) const { return std::string_view(keys).substr(i * size_t(keySize), size_t(keySize)); }
  uint32_t childAt(size_t i) const { return i < size() ? child[i] : right; }
  void setChildAt(size_t i, uint32_t c) { (i < size() ? child[i] : right) = c; }
  bool leaf() const { return right == 0; }
  void insert(size_t i, uint32_t c, uint32_t r, std::string_view k);
  void erase(size_t i);
  // Items [from, to) with `rightChild` after them.
  NtxImage slice(size_t from, size_t to, uint32_t rightChild) const;
  void append(const NtxImage& o, size_t from, size_t to);
};

// Clears a page and writes the count and the canonical offsets (slot i at
// base + i * itemSize, in order); returns base, where item 0 goes.
uint32_t ntxFormatPage(uint8_t* page, size_t n, int maxItems, size_t itemSize);

NtxImage ntxDecode(const NtxNode& n, int keySize);
// Writes a page in the canonical layout: slot i at a fixed place, offsets in order.
void ntxEncode(const NtxImage& img, int maxItems, uint8_t* page);

}  // namespace host::rdd
