// NTX page cache: loading and checking pages, LRU eviction with write-back, free-page reuse.
#include "host/rdd/ntx_pager.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "host/core/error.h"
#include "host/rdd/rdd_error.h"

namespace host::rdd {

NtxPager::NtxPager(OsFile file, bool readOnly, size_t frames) : file_(std::move(file)), readOnly_(readOnly) {
  frames_.reserve(std::max<size_t>(frames, 8));
  readHeader();
  openedChanging_ = hdr_.changing;
  hdr_.changing = false;  // the mark is someone else's; ours is set by markChanging()
}

NtxPager::~NtxPager() {
  try {
    flush();
  } catch (...) {
    // Closing must not throw; the caller flushed explicitly if it cares.
  }
}

void NtxPager::readHeader() {
  uint64_t size = file_.size();
  rawHeader_.assign(kNtxPageSize, 0);
  if (size < 2 * uint64_t(kNtxPageSize) || file_.readAt(0, rawHeader_.data(), kNtxPageSize) < kNtxPageSize)
    throw RddError(EG_CORRUPTION, 1012, path(), "Corruption detected: index file too short");
  hdr_ = ntxParseHeader(rawHeader_.data(), size, path());
  fileEnd_ = (size + kNtxPageSize - 1) / kNtxPageSize * kNtxPageSize;
  freeChecked_ = false;
}

void NtxPager::corrupt(const char* why) const {
  throw RddError(EG_CORRUPTION, 1012, path(), std::string("Corruption detected: index page, ") + why);
}

void NtxPager::requireWritable() const {
  if (readOnly_) throw RddError(EG_READONLY, 1025, path(), "Write not allowed");
}

void NtxPager::touch() {
  requireWritable();
  markChanging();
  ++hdr_.version;
  headerDirty_ = true;
}

bool NtxPager::changingOnDisk() {
  char m[4] = {0, 0, 0, 0};
  return file_.readAt(kNtxChangingAt, m, 4) == 4 && std::memcmp(m, kNtxChangingMark, 4) == 0;
}

void NtxPager::markChanging() {
  requireWritable();
  if (hdr_.changing) return;
  file_.writeAt(kNtxChangingAt, kNtxChangingMark, 4);
  hdr_.changing = true;
  headerDirty_ = true;
}

void NtxPager::unlink(int f) {
  Frame& fr = frames_[size_t(f)];
  if (fr.prev >= 0) frames_[size_t(fr.prev)].next = fr.next; else head_ = fr.next;
  if (fr.next >= 0) frames_[size_t(fr.next)].prev = fr.prev; else tail_ = fr.prev;
  fr.prev = fr.next = -1;
}

void NtxPager::pushFront(int f) {
  Frame& fr = frames_[size_t(f)];
  fr.prev = -1;
  fr.next = head_;
  if (head_ >= 0) frames_[size_t(head_)].prev = f;
  head_ = f;
  if (tail_ < 0) tail_ = f;
}

void NtxPager::writeFrame(Frame& f) {
  file_.writeAt(f.off, f.buf.data(), kNtxPageSize);
  f.dirty = false;
}

int NtxPager::victim() {
  if (frames_.size() < frames_.capacity()) {
    frames_.emplace_back();
    frames_.back().buf.assign(kNtxPageSize, 0);
    return int(frames_.size() - 1);
  }
  int f = tail_;
  Frame& fr = frames_[size_t(f)];
  ++generation_;
  if (fr.dirty) writeFrame(fr);
  unlink(f);
  map_.erase(fr.off);
  fr.off = 0;
  return f;
}

int NtxPager::frameFor(uint32_t off, bool load, bool check) {
  int f = -1;
  if (lastFrame_ >= 0 && frames_[size_t(lastFrame_)].off == off) {
    f = lastFrame_;
  } else if (auto it = map_.find(off); it != map_.end()) {
    f = it->second;
    unlink(f);
    pushFront(f);
  } else {
    f = victim();
    Frame& fr = frames_[size_t(f)];
    bool onward = load && off == lastLoaded_ + kNtxPageSize;
    bool backward = load && off + kNtxPageSize == lastLoaded_;
    if (load && file_.readAt(off, fr.buf.data(), kNtxPageSize) < kNtxPageSize) corrupt("beyond the end of the file");
    if (!load) std::memset(fr.buf.data(), 0, kNtxPageSize);
    fr.off = off;
    fr.dirty = false;
    fr.checked = false;
    map_[off] = f;
    pushFront(f);
    if (load) lastLoaded_ = off;
    size_t ahead = std::min(kReadAhead, frames_.capacity() / 4);
    if (onward) {
      readAhead(off + kNtxPageSize, ahead);
      lastLoaded_ = off + uint32_t(ahead * kNtxPageSize);
    } else if (backward && off > kNtxPageSize) {
      size_t before = std::min<size_t>(ahead, off / kNtxPageSize - 1);
      lastLoaded_ = off - uint32_t(before * kNtxPageSize);
      readAhead(lastLoaded_, before);
    }
  }
  lastFrame_ = f;
  Frame& fr = frames_[size_t(f)];
  if (check && !fr.checked) {
    const char* why = ntxCheckNode(fr.buf.data(), hdr_, fileEnd_);
    // Another user may have grown the file since we last looked.
    if (why && growToFile()) why = ntxCheckNode(fr.buf.data(), hdr_, fileEnd_);
    if (why) corrupt(why);
    fr.checked = true;
  }
  return f;
}

// A walk in key order over a built index reads its leaves in file order,
// forwards or backwards: the pages beyond two loaded one after the other
// come in one read. They take frames like any loaded page and are checked
// when first used.
void NtxPager::readAhead(uint32_t from, size_t pages) {
  pages = std::min(pages, kReadAhead);
  if (pages == 0) return;
  run_.resize(pages * kNtxPageSize);
  size_t got = file_.readAt(from, run_.data(), run_.size()) / kNtxPageSize;
  // Pages in memory may be newer than the file's, and stay newer even when
  // the frames taken below write them out: decided before any is taken.
  bool take[kReadAhead];
  for (size_t i = 0; i < got; ++i) take[i] = !map_.count(from + uint32_t(i * kNtxPageSize));
  for (size_t i = 0; i < got; ++i) {
    uint32_t off = from + uint32_t(i * kNtxPageSize);
    if (!take[i]) continue;
    int f = victim();
    Frame& fr = frames_[size_t(f)];
    std::memcpy(fr.buf.data(), run_.data() + i * kNtxPageSize, kNtxPageSize);
    fr.off = off;
    fr.dirty = false;
    fr.checked = false;
    map_[off] = f;
    pushFront(f);
  }
}

bool NtxPager::growToFile() {
  uint64_t end = (file_.size() + kNtxPageSize - 1) / kNtxPageSize * kNtxPageSize;
  if (end <= fileEnd_) return false;
  fileEnd_ = end;
  return true;
}

NtxNode NtxPager::node(uint32_t off) {
  bool aligned = off >= kNtxPageSize && off % kNtxPageSize == 0;
  if (!aligned || (uint64_t(off) + kNtxPageSize > fileEnd_ && !growToFile()) ||
      uint64_t(off) + kNtxPageSize > fileEnd_)
    corrupt("child page pointer");
  int f = frameFor(off, true, true);
  return NtxNode{frames_[size_t(f)].buf.data(), hdr_.keySize + 8};
}

uint8_t* NtxPager::write(uint32_t off) {
  requireWritable();
  node(off);
  ++generation_;
  Frame& fr = frames_[size_t(lastFrame_)];
  fr.dirty = true;
  return fr.buf.data();
}

uint8_t* NtxPager::fresh(uint32_t off) {
  requireWritable();
  int f = frameFor(off, false, false);
  ++generation_;
  Frame& fr = frames_[size_t(f)];
  std::memset(fr.buf.data(), 0, kNtxPageSize);
  fr.dirty = true;
  // The caller writes a whole node; it is sound by construction.
  fr.checked = true;
  return fr.buf.data();
}

void NtxPager::checkFreeList() {
  freeChecked_ = true;
  std::unordered_set<uint32_t> seen;
  uint32_t off = hdr_.freeList;
  while (off) {
    bool ok = off >= kNtxPageSize && off % kNtxPageSize == 0 && uint64_t(off) + kNtxPageSize <= fileEnd_ &&
              seen.insert(off).second;
    if (!ok) {
      // Reusing a page twice would overwrite a live one: give the list up.
      hdr_.freeList = 0;
      headerDirty_ = true;
      return;
    }
    off = ntxRd32(frames_[size_t(frameFor(off, true, false))].buf.data());
  }
}

uint32_t NtxPager::allocate() {
  requireWritable();
  if (!freeChecked_) checkFreeList();
  headerDirty_ = true;
  if (uint32_t off = hdr_.freeList) {
    hdr_.freeList = ntxRd32(frames_[size_t(frameFor(off, true, false))].buf.data());
    return off;
  }
  if (fileEnd_ + kNtxPageSize > UINT32_MAX) throw RddError(EG_LIMIT, 1011, path(), "Limit exceeded: index file size");
  uint32_t off = uint32_t(fileEnd_);
  fileEnd_ += kNtxPageSize;
  return off;
}

void NtxPager::release(uint32_t off) {
  if (!freeChecked_) checkFreeList();
  uint8_t* p = fresh(off);
  ntxWr32(p, hdr_.freeList);
  hdr_.freeList = off;
  headerDirty_ = true;
}

void NtxPager::flush() {
  if (readOnly_) return;
  std::vector<int> dirty;
  for (size_t i = 0; i < frames_.size(); ++i)
    if (frames_[i].off && frames_[i].dirty) dirty.push_back(int(i));
  std::sort(dirty.begin(), dirty.end(), [&](int a, int b) { return frames_[size_t(a)].off < frames_[size_t(b)].off; });
  for (int f : dirty) writeFrame(frames_[size_t(f)]);
  // Every page is in the file: the header may now say the change is over.
  hdr_.changing = false;
  if (headerDirty_) {
    ntxStoreHeader(hdr_, rawHeader_.data());
    file_.writeAt(0, rawHeader_.data(), kNtxPageSize);
    headerDirty_ = false;
  }
}

bool NtxPager::refresh() {
  uint8_t p[kNtxPageSize];
  if (file_.readAt(0, p, kNtxPageSize) < kNtxPageSize) corrupt("header missing");
  // Unsaved changes of our own win until they are flushed: the driver's
  // locks keep two writers apart, so this is a reader catching up.
  if (headerDirty_) return false;
  if (std::memcmp(p + kNtxChangingAt, kNtxChangingMark, 4) == 0)
    throw RddError(EG_CORRUPTION, 1012, path(),
                   "Corruption detected: index was being changed when its writer stopped; rebuild it");
  if (ntxRd16(p + 2) == hdr_.version && ntxRd32(p + 4) == hdr_.root && ntxRd32(p + 8) == hdr_.freeList) return false;
  for (auto& f : frames_)
    if (f.off && f.dirty) return false;
  ++generation_;
  map_.clear();
  for (auto& f : frames_) f.off = 0, f.prev = f.next = -1;
  frames_.clear();
  head_ = tail_ = lastFrame_ = -1;
  readHeader();
  hdr_.changing = false;
  return true;
}

}  // namespace host::rdd
