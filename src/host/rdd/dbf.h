// DBF table files: header, field descriptors, fixed-length records, the record count and the open-mode lock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/value.h"
#include "host/rdd/fieldconv.h"
#include "host/rdd/osfile.h"

namespace host::rdd {

// The platform's limits for a table it creates.
constexpr int kMaxFields = 1024;
constexpr int kMaxRecordLen = 65535;
constexpr int kMaxNumericLen = 19;

// A table file in use. Readers validate the header and recover a record
// count that disagrees with the file's length the way dBASE-family tools do
// (records past the end of the file do not exist; bytes past the last
// counted record are ignored, except that an exclusive open takes the
// whole records an interrupted append left uncounted). Nothing is written
// to a table opened read-only. Every failure is an RddError.
class DbfTable {
 public:
  // Opens an existing table in shared or exclusive use. Every failure throws
  // the open error with the DOS error number; another user's use that
  // conflicts with the asked one is osCode 32 (the caller sets NETERR()).
  static std::unique_ptr<DbfTable> open(const std::string& path, bool readOnly, bool shared);
  // Creates (replaces) an empty table with these fields, validating names,
  // types and sizes against the platform's limits, and leaves it open for
  // exclusive use. Offsets are computed here.
  static std::unique_ptr<DbfTable> create(const std::string& path, std::vector<FieldDesc> fields, Date today);
  // Checks a structure without creating anything (EG_CREATE / EG_ARG style
  // RddError on a bad one).
  static void validate(std::vector<FieldDesc>& fields);

  ~DbfTable();

  const std::vector<FieldDesc>& fields() const { return fields_; }
  int fieldIndex(std::string_view name) const;  // -1 when none
  uint32_t recCount() const { return count_; }
  int recLen() const { return recLen_; }
  int headerLen() const { return hdrLen_; }
  bool hasMemo() const { return hasMemo_; }
  bool readOnly() const { return readOnly_; }
  bool shared() const { return shared_; }
  const std::string& path() const { return path_; }
  Date lastUpdate() const { return updated_; }
  OsFile& file() { return file_; }

  // Copies record recno (1..recCount()) into buf (recLen() bytes). false
  // when the record is past the end of the file.
  bool read(uint32_t recno, char* buf) {
    // A jump to a record whole in a cached block, the step of a walk in key
    // order, takes no more than the copy.
    if (readAhead_ && run_.empty() && recno - 1 < count_ && recno != lastRead_ + 1) {
      uint64_t off = recordOffset(recno);
      size_t valid = 0, in = size_t(off % kCacheBlock);
      const char* b = blockIfCached(off / kCacheBlock, valid);
      if (b && in + size_t(recLen_) <= valid) {
        lastRead_ = recno;
        std::memcpy(buf, b + in, size_t(recLen_));
        return true;
      }
    }
    return readRecord(recno, buf);
  }
  // The records from `first` on as the read window holds them, for a walk in
  // record order that tests records where they lie: n of them follow one
  // another from the result (0 past the end). Good until the next call on
  // the table. Only with read-ahead (readsAhead()).
  const char* recordsAt(uint32_t first, uint32_t& n) {
    if (readAhead_ && run_.empty() && first - winFirst_ < winCount_ && first - 1 < count_) {
      n = std::min(winFirst_ + winCount_, count_ + 1) - first;
      lastRead_ = first + n - 1;
      return win_.data() + size_t(first - winFirst_) * size_t(recLen_);
    }
    return readRecordsAt(first, n);
  }
  bool readsAhead() const { return readAhead_; }
  // Writes a record in place: at once, unless held (see beginHold()). An
  // appended record reaches the file here, with the end mark after it.
  void write(uint32_t recno, const char* buf);
  // Adds a record after the last one; returns its number. In shared use the
  // record and then the header's count go to the file at once (others read
  // the count). In exclusive use the record waits for its write(), and the
  // count goes to the header in batches and at flush(): an exclusive open
  // after a crash takes the complete records the count missed.
  uint32_t append(const char* buf, Date today);
  // Removes the last record when it is recno (nobody appended since).
  bool dropLast(uint32_t recno, Date today);
  // Re-reads the record count another user may have raised (shared use).
  void refresh();
  // Keeps read blocks in memory when no one else can change the file (or,
  // with `anyway`, when the reader accepts a snapshot of a shared file).
  void setReadAhead(bool on, bool anyway = false) {
    readAhead_ = on && (!shared_ || anyway);
    if (!readAhead_) {
      dropCaches();
      frames_.clear();
      blockData_.reset();
    }
  }
  // Bounds the block cache to this many blocks, a power of two (tests use a
  // small one to exercise eviction).
  void limitCache(size_t blocks) {
    dropCaches();
    frames_.clear();
    maxFrames_ = blocks;
  }
  // Writes the header's date and count when something changed.
  void flush(Date today);
  // Removes every record.
  void zap(Date today);
  // Keeps the records for which keep() is true, writing them to a new file
  // that replaces this one only when complete: a crash leaves the old table
  // or the packed one, never a mixture. Returns the number kept.
  uint32_t pack(const std::function<bool(uint32_t recno, const char* rec)>& keep, Date today);

  // Bulk appends in exclusive use (COPY TO, APPEND FROM): appended records
  // gather in memory and reach the file in large writes; the header's count
  // follows them, so the file never counts a record it lacks. endBulk(),
  // flush() and the other whole-table operations write what waits.
  void beginBulk() { bulk_ = !shared_ && !readOnly_; }
  void endBulk();
  // Long write loops in exclusive use (REPLACE ALL, DBEVAL): changed
  // records gather into contiguous runs written in large writes. Holds nest;
  // the outermost endHold(), flush() and writeHeld() write what waits.
  void beginHold() { if (!shared_ && !readOnly_) ++holds_; }
  void endHold();
  // Writes the held records now (before an index claims to match them).
  void writeHeld() { writeRun(); }

  // A blank record: live flag and blank fields.
  std::string blankRecord() const;

 private:
  DbfTable() = default;
  void load(uint64_t fileSize);
  uint64_t recordOffset(uint32_t recno) const { return uint64_t(hdrLen_) + uint64_t(recno - 1) * uint64_t(recLen_); }
  bool readRecord(uint32_t recno, char* buf);
  const char* readRecordsAt(uint32_t first, uint32_t& n);
  // Reads the window of a walk in record order from recno on.
  void fillWindow(uint32_t recno);
  void writeHeader(Date today);
  void writeRun();
  void writeCount(uint32_t n);
  void storeInCaches(uint64_t off, const char* data, size_t n);
  bool holdInBlocks(uint64_t off, const char* buf, size_t n);
  void overlayHeld(uint64_t off, char* data, size_t n);
  void writeBlocks();
  uint32_t completeRecordsPast(uint32_t count, uint64_t fileSize);
  bool holding() const { return bulk_ || holds_ > 0; }
  uint32_t runEnd() const { return runFirst_ + uint32_t(run_.size() / size_t(recLen_)); }

  OsFile file_;
  std::string path_;
  std::vector<FieldDesc> fields_;
  uint32_t count_ = 0;
  int hdrLen_ = 0;
  int recLen_ = 0;
  uint8_t version_ = 3;
  bool hasMemo_ = false;
  bool readOnly_ = false;
  bool shared_ = false;
  bool readAhead_ = false;
  bool dirty_ = false;
  bool bulk_ = false;
  int holds_ = 0;
  // Records not in the file yet: one contiguous run from runFirst_. Every
  // record past fileCount_ is in it (exclusive use only).
  std::string run_;
  uint32_t runFirst_ = 0;
  uint32_t fileCount_ = 0;    // records the file holds
  uint32_t headerCount_ = 0;  // the count the header on disk says
  Date updated_;
  // Exclusive use only: nobody else can change the file under the cache.
  // Jumps read small blocks (a walk in key order touches one record per
  // block); a walk in record order reads ahead a larger window.
  static constexpr size_t kCacheBlock = 16 * 1024;
  static constexpr size_t kCacheBlocks = 4 * 1024;
  static constexpr size_t kWindowBytes = 64 * 1024;
  // The cache is one contiguous run of frames, a power of two of them;
  // block b can only be in frame b % frames, so a lookup is one compare.
  static constexpr uint64_t kNoBlock = ~uint64_t(0);
  struct Frame {
    uint64_t bno = kNoBlock;
    size_t valid = 0;  // bytes of the block the file had (short at its end)
    uint64_t seen = kNoBlock;  // the block last jumped into here without being read whole
  };
  // The block's bytes in the cache (nullptr when not cached).
  char* blockIfCached(uint64_t bno, size_t& valid) {
    if (frames_.empty()) return nullptr;
    size_t f = size_t(bno & (frames_.size() - 1));
    if (frames_[f].bno != bno) return nullptr;
    valid = frames_[f].valid;
    return frameData(f);
  }
  char* frameData(size_t f) { return blockData_.get() + f * kCacheBlock; }
  char* cachedBlock(uint64_t bno, size_t& valid);
  bool firstJumpInto(uint64_t bno);
  size_t frameOf(uint64_t bno);  // the frame block bno goes to, frames sized first
  void sizeFrames(uint64_t bno);
  void forget(uint64_t off, size_t n);
  void dropCaches();
  void emptyFrames();
  std::vector<char> win_;
  uint32_t winFirst_ = 0, winCount_ = 0, lastRead_ = 0;
  std::vector<Frame> frames_;
  size_t maxFrames_ = kCacheBlocks;
  std::unique_ptr<char[]> blockData_;
  std::set<uint64_t> heldBlocks_;  // cached blocks changed and not written yet
  std::vector<bool> heldMarks_;    // the same by block number
  void markHeld(uint64_t bno);
  void clearHeld();
};

// Upper-cases a field or alias name and cuts it to 10 characters.
std::string normalName(std::string_view s, size_t max = 10);

}  // namespace host::rdd
