// The open NTX index: cursor, search and maintenance over the page cache.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/rdd/ntx.h"
#include "host/rdd/ntx_pager.h"

namespace host::rdd {

class NtxTree final : public NtxIndex {
 public:
  // `frames` bounds the page cache (tests use a tiny one to exercise eviction).
  NtxTree(OsFile file, bool readOnly, size_t frames = 4096);
  ~NtxTree() override;

  const NtxInfo& info() const override { return info_; }
  const std::string& path() const override { return path_; }

  void insert(std::string_view key, uint32_t recno) override;
  bool remove(std::string_view key, uint32_t recno) override;

  uint32_t first() override;
  uint32_t last() override;
  uint32_t next() override;
  uint32_t prev() override;
  uint32_t seek(std::string_view key, bool& found) override;
  bool locate(std::string_view key, uint32_t recno) override;
  std::string currentKey() const override { return positioned_ ? curKey_ : std::string(); }
  uint32_t currentRecno() const override { return positioned_ ? curRec_ : 0; }

  void refresh() override;
  void flush() override;
  uint64_t keyCount() override;

  void setShared(bool on) override { shared_ = on; }
  void beginChange() override;
  void endChange(bool completed = true) override;
  bool interrupted() override;

 private:
  // Holds the index lock for one operation in shared use (see ntx_share.cpp).
  class Access {
   public:
    Access(NtxTree& t, bool write);
    ~Access();
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;
    // Writes a change through before the lock goes.
    void done();

   private:
    NtxTree& t_;
    bool write_;
    bool active_;         // shared use
    bool outer_ = false;  // the operation that took the lock
  };
  void lockFile(bool write);
  void unlockFile();
  // One step of the path from the root: for pages above the cursor, the
  // child taken; for the last page, the item the cursor is on.
  struct Step {
    uint32_t off;
    int idx;
  };
  enum class Bound { Prefix, Entry };
  // The cursor's entry survives a change of the tree; only its path goes stale.
  struct KeepCursor {
    explicit KeepCursor(NtxTree& t);
    ~KeepCursor();
    NtxTree& t;
    bool positioned;
    std::string key;
    uint32_t rec;
  };

  std::string normalized(std::string_view key) const;
  // A new path from the root: until it lands, the cursor's entry is found
  // again by its key (a damaged page met on the way leaves it where it was).
  void restartPath() {
    stack_.clear();
    pathValid_ = false;
  }
  NtxNode enter(uint32_t off);
  // Lower bound of a search: walks down to a leaf, leaving at each level the
  // first item not below the target. `exact` is set when an item equals
  // (key, recno) on the way.
  void descend(Bound how, std::string_view key, uint32_t recno, bool* exact);
  bool below(const NtxNode& n, int i, Bound how, std::string_view key, uint32_t recno) const;
  void leftmostFrom(uint32_t off);
  void rightmostFrom(uint32_t off);
  uint32_t settleForward();
  uint32_t settleBackward();
  uint32_t land();
  uint32_t land(const NtxNode& n);
  // The cursor stands on the leaf it landed on, and its page is as it was.
  bool onLeaf() const {
    return leaf_ && pathValid_ && leafGeneration_ == pager_.generation() && stack_.back().off == leafOff_;
  }
  // Moves the cursor by one entry on the leaf it stands on, without looking
  // the page up again; false when the step leaves the leaf or the page
  // cache changed since the cursor landed (the slow path takes over).
  bool stepWithinLeaf(int by) {
    if (!onLeaf()) return false;
    NtxNode n{leaf_, info_.keySize + 8};
    Step& t = stack_.back();
    int i = t.idx + by;
    if (i < 0 || i >= n.count()) return false;
    t.idx = i;
    std::memcpy(curKey_.data(), n.key(i), size_t(info_.keySize));
    curRec_ = n.recno(i);
    return true;
  }
  uint32_t fall();
  uint32_t stepForward();
  uint32_t stepBackward();
  uint32_t step(bool forward);
  // Brings the path back to the cursor's entry after the tree changed.
  bool resync(bool forward, uint32_t& out);
  bool locateExact(const std::string& key, uint32_t recno);

  void insertUp(size_t level, uint32_t child, uint32_t rec, std::string_view key);
  void rebalance(size_t level, NtxImage img);
  void store(uint32_t off, const NtxImage& img);
  bool hasKey(const std::string& key);
  int minFill() const;
  void changed();

  NtxPager pager_;
  NtxInfo info_;
  std::string path_;
  std::vector<Step> stack_;
  bool shared_ = false;
  int lockDepth_ = 0;
  bool positioned_ = false;
  bool pathValid_ = false;
  std::string curKey_;
  uint32_t curRec_ = 0;
  // The leaf page the cursor landed on (nullptr on an inner page) and its
  // offset, valid while the pager stays at leafGeneration_.
  const uint8_t* leaf_ = nullptr;
  uint32_t leafOff_ = 0;
  uint64_t leafGeneration_ = 0;
};

}  // namespace host::rdd
