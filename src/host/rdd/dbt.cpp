// DBT memo layout and its reader/writer.
//
// The file is a row of 512-byte blocks. Block 0 is the header: its first
// four bytes hold the number of the next free block (where the next new memo
// goes); the rest is not used. A memo starts at the beginning of a block
// and runs over as many following blocks as it needs, ended by two 0x1A
// bytes. The memo field of a record holds the number of the first block as
// ten right-aligned digits. Blocks of replaced memos are not reused.
#include "host/rdd/dbt.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "host/core/error.h"
#include "host/rdd/rdd_error.h"

namespace host::rdd {

namespace {

// Bulk texts reach the file in writes of about this size.
constexpr size_t kPendingLimit = size_t(4) << 20;
// copyFrom()'s read window: small after a jump, doubling while the texts come in file order.
constexpr size_t kWindowMin = 8 * kMemoBlock;
constexpr size_t kWindowMax = size_t(1) << 20;

void putNextFree(OsFile& f, uint32_t next) {
  unsigned char b[4] = {uint8_t(next), uint8_t(next >> 8), uint8_t(next >> 16), uint8_t(next >> 24)};
  f.writeAt(0, b, 4);
}

}  // namespace

std::unique_ptr<DbtFile> DbtFile::open(const std::string& path, bool readOnly) {
  std::unique_ptr<DbtFile> m(new DbtFile());
  m->readOnly_ = readOnly;
  // The table's open governs who may use the memo file.
  if (m->file_.open(path, readOnly, false) != OsFile::Opened::Ok)
    throw RddError(EG_OPEN, 1002, path, "Open error", m->file_.lastError());
  if (m->file_.size() < 4) throw RddError(EG_CORRUPTION, 1012, path, "Corruption detected: memo header");
  return m;
}

std::unique_ptr<DbtFile> DbtFile::create(const std::string& path) {
  std::unique_ptr<DbtFile> m(new DbtFile());
  if (!m->file_.create(path)) throw RddError(EG_CREATE, 1005, path, "Create error", m->file_.lastError());
  std::vector<unsigned char> h(kMemoBlock, 0);
  h[0] = 1;  // the first memo goes to block 1
  m->file_.writeAt(0, h.data(), h.size());
  return m;
}

DbtFile::~DbtFile() {
  try {
    flush();
  } catch (...) {
    // A failing write cannot be reported from here; a table that wanted the texts flushed explicitly.
  }
}

uint32_t DbtFile::nextFree() {
  unsigned char b[4] = {0, 0, 0, 0};
  file_.readAt(0, b, 4);
  uint32_t n = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
  // Every memo is written out to whole blocks before the header moves on, so
  // the next free block is the end of the file. A header that points inside
  // the used blocks would let a new memo overwrite an old one; one that
  // points past the end (a damaged file) would make a huge sparse file.
  uint64_t blocks = (file_.size() + kMemoBlock - 1) / kMemoBlock;
  if (blocks < 1) blocks = 1;
  if (blocks > UINT32_MAX) throw RddError(EG_LIMIT, 1011, path(), "Limit exceeded: memo file size");
  if (n != blocks) n = uint32_t(blocks);
  return n;
}

size_t DbtFile::storedLength(uint32_t block, std::string* text) {
  uint64_t size = file_.size();
  uint64_t pos = uint64_t(block) * kMemoBlock;
  if (block == 0 || pos >= size) throw RddError(EG_CORRUPTION, 1012, path(), "Corruption detected: memo pointer");
  std::string out;
  char buf[kMemoBlock];
  while (true) {
    size_t got = file_.readAt(pos, buf, sizeof buf);
    if (got == 0) break;  // some writers end the last memo at the end of the file
    const char* e = static_cast<const char*>(std::memchr(buf, 0x1A, got));
    if (e) {
      out.append(buf, size_t(e - buf));
      if (text) *text = std::move(out);
      return text ? text->size() : out.size();
    }
    out.append(buf, got);
    pos += got;
    if (out.size() > kMaxMemoLen * 16) throw RddError(EG_CORRUPTION, 1012, path(), "Corruption detected: memo without end");
  }
  size_t n = out.size();
  if (text) *text = std::move(out);
  return n;
}

std::string DbtFile::read(uint32_t block) {
  if (block == 0) return {};
  if (!pending_.empty() && block >= pendingFirst_) writePending();
  std::string s;
  storedLength(block, &s);
  return s;
}

uint32_t DbtFile::write(uint32_t oldBlock, const std::string& text) {
  if (readOnly_) throw RddError(EG_READONLY, 1025, path(), "Write not allowed: memo is read-only");
  window_.clear();  // what copyFrom() read of this file may change now
  if (text.empty()) return 0;
  std::vector<char> data(text.begin(), text.end());
  data.push_back(0x1A);
  data.push_back(0x1A);
  uint64_t need = (data.size() + kMemoBlock - 1) / kMemoBlock;
  if (oldBlock) {
    size_t oldLen = 0;
    bool ok = true;
    try {
      oldLen = storedLength(oldBlock, nullptr);
    } catch (const RddError&) {
      ok = false;  // a damaged old pointer: the new text goes to fresh blocks
    }
    uint64_t had = (oldLen + 2 + kMemoBlock - 1) / kMemoBlock;
    if (ok && need <= had) {
      file_.writeAt(uint64_t(oldBlock) * kMemoBlock, data.data(), data.size());
      return oldBlock;
    }
  }
  if (bulk_) return appendPending(text.data(), text.size());
  // Two users editing different records may both add memos: the header's
  // next-free number is read and moved on under a lock, or both would take
  // the same blocks. The lock is held for microseconds, so a short spin does.
  bool locked = false;
  for (int i = 0; i < 100000 && !(locked = file_.lock(kLockBase, 1, true)); ++i) std::this_thread::yield();
  if (!locked) throw RddError(EG_LOCK, 1041, path(), "Lock error: memo file");
  struct Unlock {
    OsFile& f;
    ~Unlock() { f.unlock(kLockBase, 1); }
  } unlock{file_};
  uint32_t blk = nextFree();
  data.resize(size_t(need * kMemoBlock), 0);
  file_.writeAt(uint64_t(blk) * kMemoBlock, data.data(), data.size());
  uint32_t next = blk + uint32_t(need);
  putNextFree(file_, next);
  return blk;
}

uint32_t DbtFile::appendPending(const char* text, size_t len) {
  size_t need = (len + 2 + kMemoBlock - 1) / kMemoBlock;
  uint32_t blk = bulkNext_;
  size_t at = pending_.size();
  pending_.resize(at + need * kMemoBlock, '\0');
  std::memcpy(&pending_[at], text, len);
  pending_[at + len] = pending_[at + len + 1] = 0x1A;
  bulkNext_ += uint32_t(need);
  if (pending_.size() >= kPendingLimit) writePending();
  return blk;
}

void DbtFile::loadWindow(uint64_t pos, size_t len) {
  windowFileSize_ = file_.size();
  if (pos >= windowFileSize_) throw RddError(EG_CORRUPTION, 1012, path(), "Corruption detected: memo pointer");
  if (len > windowFileSize_ - pos) len = size_t(windowFileSize_ - pos);
  window_.resize(len);
  window_.resize(file_.readAt(pos, window_.data(), len));
  windowAt_ = pos;
}

bool DbtFile::windowText(uint32_t block, const char*& text, size_t& len) {
  uint64_t pos = uint64_t(block) * kMemoBlock;
  uint64_t end = windowAt_ + window_.size();
  if (pos < windowAt_ || pos >= end) {
    bool onward = !window_.empty() && pos >= windowAt_ && pos - end <= windowStep_;
    windowStep_ = onward ? std::min(windowStep_ * 2, kWindowMax) : kWindowMin;
    loadWindow(pos, windowStep_);
  }
  for (;;) {
    size_t off = size_t(pos - windowAt_);
    text = window_.data() + off;
    const void* mark = std::memchr(text, 0x1A, window_.size() - off);
    if (mark || windowAt_ + window_.size() >= windowFileSize_) {
      // Without a marker the text runs to the end of the file, as some writers leave the last one.
      len = mark ? size_t(static_cast<const char*>(mark) - text) : window_.size() - off;
      return true;
    }
    if (off == 0) return false;  // longer than a window
    loadWindow(pos, std::max(windowStep_, kWindowMax));
  }
}

uint32_t DbtFile::copyFrom(DbtFile& from, uint32_t block) {
  if (readOnly_) throw RddError(EG_READONLY, 1025, path(), "Write not allowed: memo is read-only");
  if (block == 0) return 0;
  const char* text = nullptr;
  size_t len = 0;
  if (bulk_ && &from != this && from.windowText(block, text, len)) return len ? appendPending(text, len) : 0;
  return write(0, from.read(block));
}

void DbtFile::zap() {
  if (readOnly_) throw RddError(EG_READONLY, 1025, path(), "Write not allowed: memo is read-only");
  window_.clear();
  std::vector<unsigned char> h(kMemoBlock, 0);
  h[0] = 1;
  file_.writeAt(0, h.data(), h.size());
  file_.truncate(kMemoBlock);
}

void DbtFile::beginBulk() {
  if (readOnly_) return;
  writePending();
  bulk_ = true;
  bulkNext_ = pendingFirst_ = nextFree();
}

void DbtFile::writePending() {
  if (pending_.empty()) return;
  file_.writeAt(uint64_t(pendingFirst_) * kMemoBlock, pending_.data(), pending_.size());
  pending_.clear();
  pendingFirst_ = bulkNext_;
}

void DbtFile::endBulk() {
  flush();
  bulk_ = false;
}

void DbtFile::flush() {
  if (!bulk_) return;
  writePending();
  // The header moves on once, after the texts it counts are in the file.
  putNextFree(file_, bulkNext_);
}

}  // namespace host::rdd
