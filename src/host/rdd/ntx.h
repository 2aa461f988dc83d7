// NTX index files: a B-tree of fixed-size text keys with record numbers, in the platform's page layout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/value.h"
#include "host/rdd/rdd_error.h"

namespace host::rdd {

// A key as stored: text of exactly the key size (FORMATS.md's encoding).
// Character values are padded or cut; numbers are STR() with the key's
// length and decimals, leading blanks as "0", negatives with their digits
// complemented; dates DTOS(); logicals "T"/"F".
std::string ntxEncodeKey(const Value& v, int keySize, int keyDec);

// The key size and decimals an index takes from its first evaluated key
// (numbers: the value's display width and decimals, 10 wide by default).
void ntxKeyShape(const Value& first, int& keySize, int& keyDec);

// The key of a numeric field straight from its stored bytes, when they are
// the STR() form of the field's length and decimals (what a key of that
// shape encodes the value as); false otherwise, with `out` undefined.
bool ntxNumericKeyFromStored(const char* stored, int len, int dec, char* out);

// Keys gathered for a bulk build, back to back: key i at i * keySize, its
// record in recs[i]. About keySize + 4 bytes a key, no allocation per key.
struct NtxKeys {
  explicit NtxKeys(size_t keySize = 0) : keySize(keySize) {}
  size_t keySize;
  std::string flat;
  std::vector<uint32_t> recs;

  void reserve(size_t n) {
    flat.reserve(n * keySize);
    recs.reserve(n);
  }
  // Room for the next key (blank), to be filled by the caller.
  char* add(uint32_t rec) {
    flat.append(keySize, ' ');
    recs.push_back(rec);
    return flat.data() + flat.size() - keySize;
  }
  size_t size() const { return recs.size(); }
};

// The same from (key, record) pairs, each key padded or cut to keySize.
NtxKeys ntxKeysOf(const std::vector<std::pair<std::string, uint32_t>>& keys, size_t keySize);

struct NtxInfo {
  std::string keyExpr;  // as stored at offset 22
  int keySize = 0;
  int keyDec = 0;
  bool unique = false;
};

// One open index file. Keys compare as bytes; equal keys order by record
// number. In a unique index only the first record of each key is kept.
// Every method that reads the file may throw RddError (EG_READ,
// EG_CORRUPTION) on a damaged page; nothing is written by a reader.
// The index keeps one current position (the cursor) used by the navigation
// methods; record numbers are 1-based and 0 means "no record" (end of file).
class NtxIndex {
 public:
  virtual ~NtxIndex() = default;

  // Opens an existing file; RddError(EG_OPEN / EG_CORRUPTION) on failure.
  static std::unique_ptr<NtxIndex> open(const std::string& hostPath, bool readOnly);
  // Creates (truncates) a file holding the given keys, which need not be
  // sorted: the fast path of INDEX ON and REINDEX. The keys must be of
  // info.keySize; a key size outside 1..256 is RddError(EG_CREATE).
  static std::unique_ptr<NtxIndex> create(const std::string& hostPath, const NtxInfo& info, NtxKeys keys);

  virtual const NtxInfo& info() const = 0;
  virtual const std::string& path() const = 0;

  // Maintenance on every change of a record's key. Keys are padded or cut
  // to the key size. Inserting an entry that is already there, or a key a
  // unique index already holds, changes nothing; remove() is false when the
  // entry is not there. A read-only index throws RddError(EG_READONLY).
  // The cursor keeps its entry across changes; if that entry was removed,
  // next() and prev() go on from where it stood.
  virtual void insert(std::string_view key, uint32_t recno) = 0;
  virtual bool remove(std::string_view key, uint32_t recno) = 0;

  // Cursor. Each returns the record number it lands on, 0 past either end.
  virtual uint32_t first() = 0;
  virtual uint32_t last() = 0;
  virtual uint32_t next() = 0;
  virtual uint32_t prev() = 0;
  // Positions at the first entry whose key, compared over the length of
  // `key` (shorter search keys match as prefixes), is >= key. found is true
  // when that entry's key equals the search key over its length. Returns its
  // record number, 0 when every key is smaller.
  virtual uint32_t seek(std::string_view key, bool& found) = 0;
  // Positions exactly at (key, recno); false when that entry is not present.
  virtual bool locate(std::string_view key, uint32_t recno) = 0;
  // The entry the cursor stands on (empty key and 0 when none).
  virtual std::string currentKey() const = 0;
  virtual uint32_t currentRecno() const = 0;

  // Another process may have changed the file (shared use): re-reads the
  // header and drops cached pages when its version number moved.
  virtual void refresh() = 0;
  // Writes buffered pages and the header to the file.
  virtual void flush() = 0;
  virtual uint64_t keyCount() = 0;

  // Shared use: every operation holds the index file's lock (a read lock to
  // read, a write lock to change), catches up with other writers' changes
  // under it, and a change reaches the file before the lock goes.
  virtual void setShared(bool on) = 0;
  // Brackets one change of a record's keys (and the table record between):
  // takes the write lock in shared use and marks the file as being changed
  // before anything is written. endChange() writes the change through and
  // lets the lock go in shared use; in exclusive use the mark stays until
  // flush(). A change that failed half way (completed false) lets the lock
  // go without writing and leaves the mark, so the file reads as stale.
  virtual void beginChange() = 0;
  virtual void endChange(bool completed = true) = 0;
  // The file still carried the mark when it was opened: it may not match
  // its table (a writer stopped in the middle of a change).
  virtual bool interrupted() = 0;
};

}  // namespace host::rdd
