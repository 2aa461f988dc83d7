// DBT memo files: 512-byte blocks, texts ended by 0x1A 0x1A, next free block in block 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/rdd/osfile.h"

namespace host::rdd {

constexpr uint32_t kMemoBlock = 512;
// The longest memo text: as long as the longest text an expression builds.
constexpr size_t kMaxMemoLen = size_t(1) << 24;

class DbtFile {
 public:
  // Opens an existing memo file (RddError EG_OPEN / EG_CORRUPTION).
  static std::unique_ptr<DbtFile> open(const std::string& path, bool readOnly);
  // Creates (replaces) an empty memo file.
  static std::unique_ptr<DbtFile> create(const std::string& path);
  // Writes what bulk use left waiting.
  ~DbtFile();

  // The text starting at `block`; block 0 is the empty memo. A block past
  // the end of the file, or a text with no end marker before the file ends,
  // is a damaged pointer: RddError(EG_CORRUPTION).
  std::string read(uint32_t block);
  // Stores text for a field that pointed at oldBlock (0 for none) and
  // returns the block it now points at: in place when the text still fits
  // the blocks the old one used, else appended at the end of the file.
  // An empty text stores nothing and returns 0.
  uint32_t write(uint32_t oldBlock, const std::string& text);
  // Bulk writing of a memo file that only its writer uses (a rewrite's new
  // file): new texts gather in memory and reach the file in large writes;
  // endBulk() and flush() write what waits and then the header's next free
  // block.
  void beginBulk();
  void endBulk();
  // The text at `block` of `from` added to this file in bulk use, as
  // write(0, from.read(block)) would, but read through a window of `from`
  // that grows while the texts come in file order (a rewrite's pass over
  // its records). Returns the new block, 0 for an empty memo.
  uint32_t copyFrom(DbtFile& from, uint32_t block);
  // Empties the file for ZAP: block 0 only, the next memo going to block 1.
  void zap();
  void flush();
  const std::string& path() const { return file_.path(); }
  bool readOnly() const { return readOnly_; }

 private:
  DbtFile() = default;
  uint32_t nextFree();
  // Length of the stored text at block, including no terminator.
  size_t storedLength(uint32_t block, std::string* text);

  void writePending();
  // The bulk path of write(): the text and its end marker added to pending_.
  uint32_t appendPending(const char* text, size_t len);
  // The text at `block` when it ends inside the read window (loaded or moved
  // as needed); false when it runs on past what one window holds.
  bool windowText(uint32_t block, const char*& text, size_t& len);
  void loadWindow(uint64_t pos, size_t len);

  OsFile file_;
  bool readOnly_ = false;
  bool bulk_ = false;
  std::string pending_;        // whole blocks not in the file yet (bulk use)
  uint32_t pendingFirst_ = 0;  // the block they start at
  uint32_t bulkNext_ = 0;      // the next free block, counting the pending ones
  std::string window_;         // the read window of copyFrom(): bytes of the file from windowAt_
  uint64_t windowAt_ = 0;
  uint64_t windowFileSize_ = 0;  // the file's size when the window was loaded
  size_t windowStep_ = 0;        // how much the next load reads
};

}  // namespace host::rdd
