// DBF table layout and its reader/writer.
//
// The file starts with a 32-byte header: a version byte (0x03 plain, 0x83
// when a DBT memo file belongs to it), the date of the last change as three
// bytes (years since 1900, month, day), the 32-bit record count, the 16-bit
// header length (where record 1 starts) and the 16-bit record length
// including the delete-flag byte; 20 bytes stay zero. Then come 32-byte
// field descriptors: the name (11 bytes, zero padded), the type letter at
// 11, the length at 16 and the decimals at 17 (a character field longer
// than 255 keeps the high byte of its length where the decimals would be).
// A 0x0D byte ends the descriptors; the header length, not the descriptor
// count, says where data begins. Records are the flag byte (' ' live, '*'
// deleted) and the fields packed together; a 0x1A byte follows the last.
#include "host/rdd/dbf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/core/error.h"
#include "host/rdd/rdd_error.h"

namespace host::rdd {

namespace {

// Held records and appended ones wait for at most this much before a write,
// and the header's count lags the file by at most this much.
constexpr size_t kRunBytes = size_t(1) << 20;

uint16_t get16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t get32(const unsigned char* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
void put16(unsigned char* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void put32(unsigned char* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }

[[noreturn]] void corrupt(const std::string& path, const char* why) {
  throw RddError(EG_CORRUPTION, 1012, path, std::string("Corruption detected: ") + why);
}

bool validNameChar(char c, bool first) {
  if (c >= 'A' && c <= 'Z') return true;
  if (first) return false;
  return (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string normalName(std::string_view s, size_t max) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  std::string out(s.substr(b, e - b));
  if (out.size() > max) out.resize(max);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

DbfTable::~DbfTable() {
  // Errors while closing cannot be reported from a destructor; the work area
  // flushes explicitly before it lets a table go.
  try {
    if (!readOnly_ && file_.isOpen() && dirty_) flush(updated_);
  } catch (...) {
  }
}

void DbfTable::validate(std::vector<FieldDesc>& fields) {
  auto bad = [](const std::string& what) { throw RddError(EG_CREATE, 1004, "", what); };
  if (fields.empty()) bad("No fields in structure");
  if (int(fields.size()) > kMaxFields) bad("Too many fields");
  int off = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    FieldDesc& f = fields[i];
    f.name = normalName(f.name);
    if (f.name.empty() || !validNameChar(f.name[0], true)) bad("Invalid field name: " + f.name);
    for (char c : f.name)
      if (!validNameChar(c, false)) bad("Invalid field name: " + f.name);
    for (size_t j = 0; j < i; ++j)
      if (fields[j].name == f.name) bad("Duplicate field name: " + f.name);
    if (f.type >= 'a' && f.type <= 'z') f.type = char(f.type - 32);
    switch (f.type) {
      case 'C':
        if (f.len < 1 || f.len > kMaxRecordLen - 1) bad("Invalid field length: " + f.name);
        f.dec = 0;
        break;
      case 'N':
        if (f.len < 1 || f.len > kMaxNumericLen) bad("Invalid field length: " + f.name);
        if (f.dec < 0 || (f.dec > 0 && f.dec > f.len - 2)) bad("Invalid decimals: " + f.name);
        break;
      case 'D': f.len = 8; f.dec = 0; break;
      case 'L': f.len = 1; f.dec = 0; break;
      case 'M': f.len = 10; f.dec = 0; break;
      default: bad(std::string("Invalid field type: ") + f.type);
    }
    f.offset = off;
    off += f.len;
    if (off > kMaxRecordLen) bad("Record too long");
  }
}

std::unique_ptr<DbfTable> DbfTable::create(const std::string& path, std::vector<FieldDesc> fields, Date today) {
  validate(fields);
  std::unique_ptr<DbfTable> t(new DbfTable());
  t->path_ = path;
  t->fields_ = std::move(fields);
  t->recLen_ = 1;
  for (auto& f : t->fields_) {
    t->recLen_ += f.len;
    if (f.type == 'M') t->hasMemo_ = true;
  }
  t->version_ = t->hasMemo_ ? 0x83 : 0x03;
  t->hdrLen_ = int(32 + 32 * t->fields_.size() + 1);
  if (!t->file_.create(path)) throw RddError(EG_CREATE, 1004, path, "Create error", t->file_.lastError());
  t->writeHeader(today);
  unsigned char eof = 0x1A;
  t->file_.writeAt(uint64_t(t->hdrLen_), &eof, 1);
  return t;
}

void DbfTable::writeHeader(Date today) {
  std::vector<unsigned char> h(size_t(hdrLen_), 0);
  h[0] = version_;
  int y = 1900, m = 1, d = 1;
  if (!today.empty()) civilDate(today.jd, y, m, d);
  h[1] = uint8_t(y - 1900);
  h[2] = uint8_t(m);
  h[3] = uint8_t(d);
  put32(&h[4], count_);
  put16(&h[8], uint32_t(hdrLen_));
  put16(&h[10], uint32_t(recLen_));
  for (size_t i = 0; i < fields_.size(); ++i) {
    unsigned char* p = &h[32 + 32 * i];
    const FieldDesc& f = fields_[i];
    std::memcpy(p, f.name.data(), f.name.size() < 10 ? f.name.size() : 10);
    p[11] = uint8_t(f.type);
    p[16] = uint8_t(f.len & 0xFF);
    p[17] = uint8_t(f.type == 'C' ? (f.len >> 8) : f.dec);
  }
  // A header cut one byte short of its terminator (some writers do) keeps
  // its length: the first record starts where it always did.
  size_t term = 32 + 32 * fields_.size();
  if (term < h.size()) h[term] = 0x0D;
  file_.writeAt(0, h.data(), h.size());
  headerCount_ = count_;
  updated_ = today;
  dirty_ = false;
}

std::unique_ptr<DbfTable> DbfTable::open(const std::string& path, bool readOnly, bool shared) {
  std::unique_ptr<DbfTable> t(new DbfTable());
  t->path_ = path;
  t->readOnly_ = readOnly;
  t->shared_ = shared;
  if (t->file_.open(path, readOnly, !shared) != OsFile::Opened::Ok)
    throw RddError(EG_OPEN, 1001, path, "Open error", t->file_.lastError());
  t->load(t->file_.size());
  t->readAhead_ = !shared;
  return t;
}

void DbfTable::load(uint64_t fileSize) {
  unsigned char h[32];
  if (fileSize < 32 || file_.readAt(0, h, 32) != 32) corrupt(path_, "table header is short");
  version_ = h[0];
  // dBASE III and its successors keep the format in the low bits; FoxPro
  // marks its tables 0x30/0xF5 and stores the same layout.
  if ((version_ & 0x07) != 0x03 && version_ != 0x30 && version_ != 0x31 && version_ != 0xF5)
    corrupt(path_, "not a table");
  hasMemo_ = (version_ & 0x80) != 0 || version_ == 0xF5;
  uint32_t count = get32(h + 4);
  hdrLen_ = get16(h + 8);
  recLen_ = get16(h + 10);
  if (hdrLen_ < 32 + 32 + 1 || uint64_t(hdrLen_) > fileSize || recLen_ < 2) corrupt(path_, "header lengths");
  int y = 1900 + h[1], m = h[2], d = h[3];
  updated_ = (m >= 1 && m <= 12 && d >= 1 && d <= 31) ? Date{julianDay(y, m, d)} : Date{};

  std::vector<unsigned char> desc(size_t(hdrLen_ - 32));
  if (file_.readAt(32, desc.data(), desc.size()) != desc.size()) corrupt(path_, "table header is short");
  fields_.clear();
  int off = 1;
  bool memoField = false;
  for (size_t p = 0; p + 32 <= desc.size() && desc[p] != 0x0D; p += 32) {
    const unsigned char* fd = &desc[p];
    FieldDesc f;
    for (int i = 0; i < 11 && fd[i]; ++i) f.name += char(fd[i]);
    f.name = normalName(f.name);
    f.type = char(fd[11]);
    if (f.type >= 'a' && f.type <= 'z') f.type = char(f.type - 32);
    f.len = fd[16];
    f.dec = fd[17];
    switch (f.type) {
      case 'C': f.len += 256 * f.dec; f.dec = 0; break;
      case 'F': f.type = 'N'; [[fallthrough]];
      case 'N': if (f.len == 0 || f.dec >= f.len) corrupt(path_, "numeric field size"); break;
      case 'D': if (f.len != 8) corrupt(path_, "date field size"); f.dec = 0; break;
      case 'L': if (f.len != 1) corrupt(path_, "logical field size"); f.dec = 0; break;
      case 'M': if (f.len != 10) corrupt(path_, "memo field size"); f.dec = 0; memoField = true; break;
      default: corrupt(path_, "unknown field type");
    }
    if (f.name.empty() || f.len == 0) corrupt(path_, "field descriptor");
    f.offset = off;
    off += f.len;
    fields_.push_back(std::move(f));
  }
  if (fields_.empty()) corrupt(path_, "no fields");
  if (off != recLen_) corrupt(path_, "record length disagrees with the fields");
  hasMemo_ = hasMemo_ || memoField;
  // The header count is the truth, except that records past the end of the
  // file (a crash during an append, a copy cut short) do not exist.
  uint64_t avail = (fileSize - uint64_t(hdrLen_)) / uint64_t(recLen_);
  count_ = count <= avail ? count : uint32_t(avail);
  // In exclusive use the count reaches the header after the records, so a
  // crash can leave complete records it does not count yet. In shared use
  // the count is written with each record under the append lock; anything
  // past it is another user's append in flight, or a leftover the next
  // append overwrites.
  if (!shared_ && count_ == count) count_ += completeRecordsPast(count, fileSize);
  if (count_ != count && !readOnly_) dirty_ = true;
  headerCount_ = count;
  fileCount_ = count_;
  dropCaches();
}

// Records past the count are taken only when they are what an interrupted
// append leaves: whole records, each with a valid flag byte, and the end mark
// right after the last. Anything else (a foreign tail, a torn write, an end
// mark over a flag byte) keeps the header's count.
uint32_t DbfTable::completeRecordsPast(uint32_t count, uint64_t fileSize) {
  uint64_t rl = uint64_t(recLen_);
  uint64_t start = uint64_t(hdrLen_) + uint64_t(count) * rl;
  if (fileSize <= start + 1 || (fileSize - start - 1) % rl != 0) return 0;
  uint64_t extra = (fileSize - start - 1) / rl;
  if (extra > uint64_t(UINT32_MAX - count)) return 0;
  char mark = 0;
  if (file_.readAt(fileSize - 1, &mark, 1) != 1 || mark != 0x1A) return 0;
  uint64_t perChunk = std::max<uint64_t>(1, kRunBytes / rl);
  std::vector<char> buf;
  for (uint64_t done = 0; done < extra;) {
    uint64_t n = std::min(perChunk, extra - done);
    buf.resize(size_t(n * rl));
    if (file_.readAt(start + done * rl, buf.data(), buf.size()) != buf.size()) return 0;
    for (uint64_t i = 0; i < n; ++i) {
      char flag = buf[size_t(i * rl)];
      if (flag != ' ' && flag != '*') return 0;
    }
    done += n;
  }
  return uint32_t(extra);
}

int DbfTable::fieldIndex(std::string_view name) const {
  std::string n = normalName(name);
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == n) return int(i);
  return -1;
}

std::string DbfTable::blankRecord() const {
  std::string r(size_t(recLen_), ' ');
  return r;
}

// Frames enough for the file as it is (and for block bno), up to the
// cache's size: a small table takes little memory, a large one the most.
void DbfTable::sizeFrames(uint64_t bno) {
  uint64_t need = std::max<uint64_t>(bno + 1, (file_.size() + kCacheBlock - 1) / kCacheBlock);
  size_t n = std::min<size_t>(8, maxFrames_);
  while (n < maxFrames_ && n < need) n *= 2;
  if (n <= frames_.size()) return;
  writeBlocks();
  frames_.assign(n, Frame{});
  // Not zeroed: a frame's bytes count only once a block is read into it.
  blockData_.reset(new char[n * kCacheBlock]);
}

size_t DbfTable::frameOf(uint64_t bno) {
  if (frames_.size() < maxFrames_ && bno >= frames_.size()) sizeFrames(bno);
  return size_t(bno & (frames_.size() - 1));
}

char* DbfTable::cachedBlock(uint64_t bno, size_t& valid) {
  if (char* b = blockIfCached(bno, valid)) return b;
  size_t f = frameOf(bno);
  // A changed block goes to the file before another takes its frame.
  if (frames_[f].bno != kNoBlock && heldBlocks_.count(frames_[f].bno)) writeBlocks();
  frames_[f].bno = kNoBlock;
  frames_[f].valid = file_.readAt(bno * kCacheBlock, frameData(f), kCacheBlock);
  frames_[f].bno = bno;
  valid = frames_[f].valid;
  return frameData(f);
}

// A block's first jump reads the record alone: jumps scattered over a large table (a
// filter over an index, GOTO) would read and fault in a whole block for each record.
// A block jumped into again, as a walk in key order comes back to it, is read whole.
// A block not cached holds no change that is not in the file.
bool DbfTable::firstJumpInto(uint64_t bno) {
  size_t valid = 0;
  if (blockIfCached(bno, valid)) return false;
  Frame& f = frames_[frameOf(bno)];
  if (f.seen == bno) return false;
  f.seen = bno;
  return true;
}

bool DbfTable::readRecord(uint32_t recno, char* buf) {
  if (recno < 1 || recno > count_) return false;
  size_t rl = size_t(recLen_);
  if (!run_.empty() && recno >= runFirst_ && recno < runEnd()) {
    std::memcpy(buf, run_.data() + size_t(recno - runFirst_) * rl, rl);
    return true;
  }
  uint64_t off = uint64_t(hdrLen_) + uint64_t(recno - 1) * rl;
  if (!readAhead_) return file_.readAt(off, buf, rl) == rl;
  uint32_t prev = lastRead_;
  lastRead_ = recno;
  if (recno >= winFirst_ && recno < winFirst_ + winCount_) {
    std::memcpy(buf, win_.data() + size_t(recno - winFirst_) * rl, rl);
    return true;
  }
  if (recno == prev + 1) {
    fillWindow(recno);
    if (!winCount_) return false;
    std::memcpy(buf, win_.data(), rl);
    return true;
  }
  // Jumps (an index order, GOTO) go through the block cache.
  uint64_t bno = off / kCacheBlock;
  if ((off + rl - 1) / kCacheBlock == bno && firstJumpInto(bno)) return file_.readAt(off, buf, rl) == rl;
  // Records may straddle two blocks of the cache.
  size_t done = 0;
  while (done < rl) {
    uint64_t pos = off + done;
    size_t valid = 0;
    const char* b = cachedBlock(pos / kCacheBlock, valid);
    size_t in = size_t(pos % kCacheBlock);
    if (in >= valid) return false;
    size_t n = std::min(rl - done, valid - in);
    std::memcpy(buf + done, b + in, n);
    done += n;
  }
  return true;
}

// A walk in record order reads ahead into one reused window.
void DbfTable::fillWindow(uint32_t recno) {
  size_t rl = size_t(recLen_);
  uint64_t off = recordOffset(recno);
  uint32_t n = uint32_t(std::max<size_t>(1, kWindowBytes / rl));
  if (n > count_ - recno + 1) n = count_ - recno + 1;
  win_.resize(size_t(n) * rl);
  size_t got = file_.readAt(off, win_.data(), win_.size());
  overlayHeld(off, win_.data(), got);
  winFirst_ = recno;
  winCount_ = uint32_t(got / rl);
}

const char* DbfTable::readRecordsAt(uint32_t first, uint32_t& n) {
  n = 0;
  if (!readAhead_ || first < 1 || first > count_) return nullptr;
  size_t rl = size_t(recLen_);
  // Records not in the file yet are in the run, which the window does not see.
  if (!run_.empty() && first >= runFirst_ && first < runEnd()) {
    n = runEnd() - first;
    lastRead_ = first + n - 1;
    return run_.data() + size_t(first - runFirst_) * rl;
  }
  if (first < winFirst_ || first >= winFirst_ + winCount_) fillWindow(first);
  if (first < winFirst_ || first >= winFirst_ + winCount_) return nullptr;
  n = std::min(winFirst_ + winCount_, count_ + 1) - first;
  if (!run_.empty() && runFirst_ > first) n = std::min(n, runFirst_ - first);
  lastRead_ = first + n - 1;
  return win_.data() + size_t(first - winFirst_) * rl;
}

void DbfTable::emptyFrames() {
  for (Frame& f : frames_) f = Frame{};
}

void DbfTable::dropCaches() {
  writeBlocks();
  emptyFrames();
  winCount_ = 0;
  lastRead_ = 0;
}

void DbfTable::forget(uint64_t off, size_t n) {
  for (uint64_t b = off / kCacheBlock; b <= (off + n) / kCacheBlock && !frames_.empty(); ++b) {
    size_t valid = 0;
    if (blockIfCached(b, valid)) frames_[size_t(b & (frames_.size() - 1))] = Frame{};
  }
}

void DbfTable::storeInCaches(uint64_t off, const char* data, size_t n) {
  size_t rl = size_t(recLen_);
  if (winCount_) {
    uint64_t winOff = uint64_t(hdrLen_) + uint64_t(winFirst_ - 1) * rl;
    uint64_t from = std::max(off, winOff), to = std::min(off + n, winOff + uint64_t(winCount_) * rl);
    if (from < to) std::memcpy(win_.data() + (from - winOff), data + (from - off), size_t(to - from));
  }
  // Cached blocks take the new bytes, so the cache never disagrees with the file.
  for (size_t done = 0; done < n && !frames_.empty();) {
    uint64_t pos = off + done;
    size_t in = size_t(pos % kCacheBlock);
    size_t len = std::min(n - done, kCacheBlock - in);
    size_t valid = 0;
    if (char* b = blockIfCached(pos / kCacheBlock, valid)) {
      if (in + len <= valid)
        std::memcpy(b + in, data + done, len);
      else
        forget(pos, 0);
    }
    done += len;
  }
}

void DbfTable::write(uint32_t recno, const char* buf) {
  if (readOnly_) throw RddError(EG_READONLY, 1025, path_, "Write not allowed: table is read-only");
  size_t rl = size_t(recLen_);
  dirty_ = true;
  if (!run_.empty() && recno >= runFirst_ && recno < runEnd()) {
    std::memcpy(run_.data() + size_t(recno - runFirst_) * rl, buf, rl);
    if (!holding()) writeRun();
    return;
  }
  uint64_t off = uint64_t(hdrLen_) + uint64_t(recno - 1) * rl;
  // Records in the file change in their cached blocks, which go out whole,
  // adjacent ones together: a walk in any order writes each block once.
  if (holding() && readAhead_ && recno >= 1 && recno <= fileCount_ && holdInBlocks(off, buf, rl)) return;
  if (holding() && recno >= 1 && recno <= count_) {
    if (!run_.empty() && recno != runEnd()) writeRun();
    if (run_.empty()) runFirst_ = recno;
    run_.append(buf, rl);
    if (run_.size() >= kRunBytes) writeRun();
    return;
  }
  file_.writeAt(off, buf, rl);
  storeInCaches(off, buf, rl);
}

uint32_t DbfTable::append(const char* buf, Date today) {
  if (readOnly_) throw RddError(EG_READONLY, 1025, path_, "Write not allowed: table is read-only");
  size_t rl = size_t(recLen_);
  dirty_ = true;
  updated_ = today;
  if (shared_) {
    refresh();
    std::vector<char> tail(rl + 1);
    std::memcpy(tail.data(), buf, rl);
    tail[rl] = 0x1A;
    uint64_t off = uint64_t(hdrLen_) + uint64_t(count_) * rl;
    file_.writeAt(off, tail.data(), tail.size());
    forget(off, tail.size());
    fileCount_ = ++count_;
    writeCount(count_);
    return count_;
  }
  uint32_t recno = count_ + 1;
  if (!run_.empty() && runEnd() != recno) writeRun();
  if (run_.empty()) runFirst_ = recno;
  run_.append(buf, rl);
  count_ = recno;
  if (run_.size() >= kRunBytes) writeRun();
  return recno;
}

bool DbfTable::holdInBlocks(uint64_t off, const char* buf, size_t n) {
  for (size_t done = 0; done < n;) {
    uint64_t pos = off + done;
    size_t valid = 0;
    char* b = cachedBlock(pos / kCacheBlock, valid);  // may write the held ones first
    size_t in = size_t(pos % kCacheBlock);
    size_t len = std::min(n - done, kCacheBlock - in);
    if (in + len > valid) {  // not in the file as cached: write through
      writeBlocks();
      file_.writeAt(pos, buf + done, n - done);
      storeInCaches(pos, buf + done, n - done);
      return true;
    }
    std::memcpy(b + in, buf + done, len);
    markHeld(pos / kCacheBlock);
    done += len;
  }
  if (winCount_) {
    uint64_t winOff = uint64_t(hdrLen_) + uint64_t(winFirst_ - 1) * uint64_t(recLen_);
    uint64_t from = std::max(off, winOff), to = std::min(off + n, winOff + win_.size());
    if (from < to) std::memcpy(win_.data() + (from - winOff), buf + (from - off), size_t(to - from));
  }
  return true;
}

void DbfTable::overlayHeld(uint64_t off, char* data, size_t n) {
  for (auto it = heldBlocks_.lower_bound(off / kCacheBlock); it != heldBlocks_.end() && *it * kCacheBlock < off + n; ++it) {
    size_t valid = 0;
    const char* b = blockIfCached(*it, valid);
    uint64_t bOff = *it * kCacheBlock;
    uint64_t from = std::max(off, bOff), to = std::min(off + n, bOff + valid);
    if (b && from < to) std::memcpy(data + (from - off), b + (from - bOff), size_t(to - from));
  }
}

// Adjacent held blocks go out in one write. The header's bytes are skipped:
// block 0 holds them as read, and the header changes on its own.
void DbfTable::writeBlocks() {
  if (heldBlocks_.empty()) return;
  std::string out;
  uint64_t outAt = 0;
  auto send = [&] {
    if (!out.empty()) file_.writeAt(outAt, out.data(), out.size());
    out.clear();
  };
  // The blocks stay held until all are out, so a failed write loses nothing.
  for (uint64_t bno : heldBlocks_) {
    size_t size = 0;
    const char* b = blockIfCached(bno, size);
    if (!b) continue;  // held blocks keep their frames until written
    uint64_t at = bno * kCacheBlock;
    size_t skip = at < uint64_t(hdrLen_) ? size_t(std::min<uint64_t>(uint64_t(hdrLen_) - at, size)) : 0;
    if (!out.empty() && (outAt + out.size() != at + skip || out.size() >= kRunBytes)) send();
    if (out.empty()) outAt = at + skip;
    out.append(b + skip, size - skip);
    // A block shorter than the cache's is the file's end: nothing follows it.
    if (size < kCacheBlock) send();
  }
  send();
  clearHeld();
}

// The set orders the held blocks for writeBlocks(); the marks spare a long
// loop the set's search at every record it changes.
void DbfTable::markHeld(uint64_t bno) {
  if (bno >= heldMarks_.size()) heldMarks_.resize(size_t(bno) + 1);
  if (heldMarks_[size_t(bno)]) return;
  heldMarks_[size_t(bno)] = true;
  heldBlocks_.insert(bno);
}

void DbfTable::clearHeld() {
  for (uint64_t bno : heldBlocks_) heldMarks_[size_t(bno)] = false;
  heldBlocks_.clear();
}

void DbfTable::writeRun() {
  writeBlocks();
  if (run_.empty()) return;
  size_t n = run_.size();
  uint32_t last = runEnd() - 1;
  uint64_t off = uint64_t(hdrLen_) + uint64_t(runFirst_ - 1) * uint64_t(recLen_);
  if (last == count_) run_.push_back(0x1A);
  try {
    file_.writeAt(off, run_.data(), run_.size());
  } catch (...) {
    run_.resize(n);
    throw;
  }
  storeInCaches(off, run_.data(), n);
  if (last > fileCount_) fileCount_ = last;
  run_.clear();
  // The count follows the records in batches; flush() brings it up to date.
  uint32_t inFile = std::min(count_, fileCount_);
  if (inFile > headerCount_ && uint64_t(inFile - headerCount_) * uint64_t(recLen_) >= kRunBytes) writeCount(inFile);
}

void DbfTable::writeCount(uint32_t n) {
  unsigned char c[4];
  put32(c, n);
  file_.writeAt(4, c, 4);
  headerCount_ = n;
}

void DbfTable::endBulk() {
  bulk_ = false;
  writeRun();
  if (count_ != headerCount_ && !readOnly_) writeCount(count_);
}

void DbfTable::endHold() {
  if (holds_ > 0 && --holds_ == 0) writeRun();
}

bool DbfTable::dropLast(uint32_t recno, Date today) {
  if (shared_) refresh();
  if (readOnly_ || recno != count_ || recno == 0) return false;
  if (recno > fileCount_) {  // never reached the file: only the run has it
    run_.resize(run_.size() - size_t(recLen_));
    count_ = recno - 1;
    return true;
  }
  writeRun();
  count_ = recno - 1;
  fileCount_ = count_;
  writeCount(count_);
  uint64_t end = uint64_t(hdrLen_) + uint64_t(count_) * uint64_t(recLen_);
  unsigned char eof = 0x1A;
  file_.writeAt(end, &eof, 1);
  file_.truncate(end + 1);
  dropCaches();
  dirty_ = true;
  updated_ = today;
  return true;
}

void DbfTable::refresh() {
  // In exclusive use no one else changes the file, and its header may lag.
  if (!shared_) return;
  unsigned char c[4];
  if (file_.readAt(4, c, 4) != 4) return;
  uint32_t n = get32(c);
  uint64_t size = file_.size();
  uint64_t avail = size > uint64_t(hdrLen_) ? (size - uint64_t(hdrLen_)) / uint64_t(recLen_) : 0;
  count_ = n <= avail ? n : uint32_t(avail);
  fileCount_ = count_;
  headerCount_ = n;
  dropCaches();
}

void DbfTable::flush(Date today) {
  if (readOnly_ || !dirty_) return;
  writeRun();
  if (!shared_) {
    writeHeader(today);
    return;
  }
  // In shared use the count went to the file under the append lock when each
  // record was added; rewriting it here could undo another user's append.
  int y = 1900, m = 1, d = 1;
  if (!today.empty()) civilDate(today.jd, y, m, d);
  unsigned char date[3] = {uint8_t(y - 1900), uint8_t(m), uint8_t(d)};
  file_.writeAt(1, date, 3);
  updated_ = today;
  dirty_ = false;
}

void DbfTable::zap(Date today) {
  if (readOnly_) throw RddError(EG_READONLY, 1025, path_, "Write not allowed: table is read-only");
  run_.clear();
  clearHeld();
  count_ = fileCount_ = 0;
  writeHeader(today);
  unsigned char eof = 0x1A;
  file_.writeAt(uint64_t(hdrLen_), &eof, 1);
  file_.truncate(uint64_t(hdrLen_) + 1);
  dropCaches();
}

uint32_t DbfTable::pack(const std::function<bool(uint32_t, const char*)>& keep, Date today) {
  if (readOnly_) throw RddError(EG_READONLY, 1025, path_, "Write not allowed: table is read-only");
  writeRun();
  uint32_t saveHeaderCount = headerCount_;
  std::string tmp = path_ + ".pk~";
  OsFile out;
  // Created for exclusive use before it gets the table's name, so no one can slip in after the rename.
  if (!out.create(tmp)) throw RddError(EG_CREATE, 1004, tmp, "Create error", out.lastError());
  // The packed table keeps the permissions of the file it replaces.
  std::error_code modeErr;
  auto mode = std::filesystem::status(path_, modeErr);
  if (!modeErr) std::filesystem::permissions(tmp, mode.permissions() & std::filesystem::perms::mask, modeErr);
  size_t rl = size_t(recLen_);
  std::vector<char> buf;
  std::vector<char> rec(rl);
  uint32_t kept = 0;
  uint64_t pos = uint64_t(hdrLen_);
  bool saved = readAhead_;
  readAhead_ = true;
  try {
    for (uint32_t r = 1; r <= count_; ++r) {
      if (!read(r, rec.data())) break;
      if (!keep(r, rec.data())) continue;
      buf.insert(buf.end(), rec.begin(), rec.end());
      ++kept;
      if (buf.size() >= (1u << 20)) {
        out.writeAt(pos, buf.data(), buf.size());
        pos += buf.size();
        buf.clear();
      }
    }
    buf.push_back(0x1A);
    out.writeAt(pos, buf.data(), buf.size());
    // The header goes last: a half-written copy never claims its records.
    uint32_t saveCount = count_;
    count_ = kept;
    std::swap(file_, out);
    try {
      writeHeader(today);
    } catch (...) {
      std::swap(file_, out);
      count_ = saveCount;
      throw;
    }
    std::swap(file_, out);
    count_ = saveCount;
    out.sync();
  } catch (...) {
    readAhead_ = saved;
    headerCount_ = saveHeaderCount;
    out.close();
    std::remove(tmp.c_str());
    throw;
  }
  readAhead_ = saved;
  std::error_code ec;
  std::filesystem::rename(tmp, path_, ec);
  if (ec) {
    headerCount_ = saveHeaderCount;
    std::remove(tmp.c_str());
    throw RddError(EG_WRITE, 1011, path_, "Write error: " + ec.message());
  }
  // The old descriptor still holds the replaced file; from now on the new one serves.
  file_ = std::move(out);
  count_ = fileCount_ = headerCount_ = kept;
  dropCaches();
  updated_ = today;
  dirty_ = false;
  return kept;
}

}  // namespace host::rdd
