// NTX page cache: a small LRU of raw pages over the index file, the header, and page allocation.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/rdd/ntx_page.h"
#include "host/rdd/osfile.h"

namespace host::rdd {

// Owns the file. Pointers handed out stay valid only until the next call
// that may load a page (read, write, fresh, allocate, release), since that
// call may reuse the frame. Node pages are checked once, when loaded.
class NtxPager {
 public:
  // Reads and checks the header; throws RddError on a file that is no index.
  // Frames are taken as pages are first used, so a small index costs little;
  // a large one keeps up to `frames` pages (4 MB), its upper levels always.
  NtxPager(OsFile file, bool readOnly, size_t frames = 4096);
  ~NtxPager();
  NtxPager(const NtxPager&) = delete;
  NtxPager& operator=(const NtxPager&) = delete;

  const std::string& path() const { return file_.path(); }
  bool readOnly() const { return readOnly_; }
  NtxHeader& header() { return hdr_; }
  const NtxHeader& header() const { return hdr_; }
  // Marks the header changed and moves the version on (once per change);
  // the first change since the last flush marks the file on disk first.
  void touch();
  // Puts the "being changed" mark into the file now, before any page of a
  // change (or the table record it follows) is written; flush() clears it.
  void markChanging();
  // The file carried the mark when it was opened: a writer stopped mid-change.
  bool openedChanging() const { return openedChanging_; }
  // Whether the file carries the mark now.
  bool changingOnDisk();
  OsFile& file() { return file_; }

  // A checked node page.
  NtxNode node(uint32_t off);
  // Moves on whenever a page in memory may change or give its frame to
  // another: a node seen at one generation is the same while it holds.
  uint64_t generation() const { return generation_; }
  // The page for rewriting; its old contents are loaded and checked.
  uint8_t* write(uint32_t off);
  // A page about to be written in full: nothing is read.
  uint8_t* fresh(uint32_t off);
  // A page for a new node: from the free list, else at the end of the file.
  uint32_t allocate();
  // Puts a page that no node points to any more on the free list.
  void release(uint32_t off);

  // Writes changed pages and the header.
  void flush();
  // Re-reads the header; when another user's change moved the version,
  // drops the pages this process has not changed. True when it moved. A
  // mark of another writer's change means that writer stopped in the middle
  // (the caller holds the index lock): RddError(EG_CORRUPTION).
  bool refresh();
  [[noreturn]] void corrupt(const char* why) const;

 private:
  struct Frame {
    uint32_t off = 0;  // 0: frame unused
    bool dirty = false;
    bool checked = false;
    int prev = -1, next = -1;
    std::vector<uint8_t> buf;
  };
  int frameFor(uint32_t off, bool load, bool check);
  int victim();
  void readAhead(uint32_t from, size_t pages);
  void unlink(int f);
  void pushFront(int f);
  void writeFrame(Frame& f);
  void checkFreeList();
  void readHeader();
  // Moves the end of the file out to its size on disk; true when it grew.
  bool growToFile();
  void requireWritable() const;

  OsFile file_;
  bool readOnly_;
  NtxHeader hdr_;
  std::vector<uint8_t> rawHeader_;
  bool headerDirty_ = false;
  bool openedChanging_ = false;
  bool freeChecked_ = false;
  uint64_t fileEnd_ = 0;
  std::vector<Frame> frames_;
  std::unordered_map<uint32_t, int> map_;
  int head_ = -1, tail_ = -1;  // most and least recently used
  int lastFrame_ = -1;
  // Pages read at once when the walk goes on past the last page loaded, on
  // either side.
  static constexpr size_t kReadAhead = 16;
  uint32_t lastLoaded_ = 0;
  std::vector<uint8_t> run_;
  uint64_t generation_ = 0;
};

}  // namespace host::rdd
