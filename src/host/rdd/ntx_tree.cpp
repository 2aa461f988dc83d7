// NTX index reading: opening a file, the cursor's path stack, seek, locate and walking in key order.
#include "host/rdd/ntx_tree.h"

#include <cstring>
#include <unordered_set>

#include "host/core/error.h"

namespace host::rdd {

std::unique_ptr<NtxIndex> NtxIndex::open(const std::string& hostPath, bool readOnly) {
  OsFile f;
  // Whether others may share the index is the table's business: its locks
  // and its share mode keep writers apart, so the index itself is shared.
  if (f.open(hostPath, readOnly, false) != OsFile::Opened::Ok)
    throw RddError(EG_OPEN, 1003, hostPath, "Open error", f.lastError());
  return std::make_unique<NtxTree>(std::move(f), readOnly);
}

NtxTree::NtxTree(OsFile file, bool readOnly, size_t frames)
    : pager_(std::move(file), readOnly, frames), path_(pager_.path()) {
  const NtxHeader& h = pager_.header();
  info_.keyExpr = h.keyExpr;
  info_.keySize = h.keySize;
  info_.keyDec = h.keyDec;
  info_.unique = h.unique;
}

NtxTree::~NtxTree() = default;

std::string NtxTree::normalized(std::string_view key) const {
  std::string k(key.substr(0, size_t(info_.keySize)));
  k.resize(size_t(info_.keySize), ' ');
  return k;
}

NtxNode NtxTree::enter(uint32_t off) {
  if (stack_.size() >= kNtxMaxDepth) pager_.corrupt("tree too deep");
  for (const Step& s : stack_)
    if (s.off == off) pager_.corrupt("cycle of child pointers");
  return pager_.node(off);
}

bool NtxTree::below(const NtxNode& n, int i, Bound how, std::string_view key, uint32_t recno) const {
  int c = std::memcmp(n.key(i), key.data(), key.size());
  if (how == Bound::Prefix) return c < 0;
  return c < 0 || (c == 0 && n.recno(i) < recno);
}

void NtxTree::descend(Bound how, std::string_view key, uint32_t recno, bool* exact) {
  restartPath();
  uint32_t off = pager_.header().root;
  for (;;) {
    NtxNode n = enter(off);
    int lo = 0, hi = n.count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (below(n, mid, how, key, recno)) lo = mid + 1; else hi = mid;
    }
    if (exact && lo < n.count() && n.recno(lo) == recno && std::memcmp(n.key(lo), key.data(), key.size()) == 0)
      *exact = true;
    stack_.push_back({off, lo});
    if (n.leaf()) return;
    off = n.child(lo);
  }
}

void NtxTree::leftmostFrom(uint32_t off) {
  for (;;) {
    NtxNode n = enter(off);
    stack_.push_back({off, 0});
    if (n.leaf()) return;
    off = n.child(0);
  }
}

void NtxTree::rightmostFrom(uint32_t off) {
  for (;;) {
    NtxNode n = enter(off);
    stack_.push_back({off, n.count()});
    if (n.leaf()) return;
    off = n.child(n.count());
  }
}

uint32_t NtxTree::land() { return land(pager_.node(stack_.back().off)); }

uint32_t NtxTree::land(const NtxNode& n) {
  const Step& t = stack_.back();
  curKey_.assign(reinterpret_cast<const char*>(n.key(t.idx)), size_t(info_.keySize));
  curRec_ = n.recno(t.idx);
  positioned_ = pathValid_ = true;
  leaf_ = n.leaf() ? n.p : nullptr;
  leafOff_ = t.off;
  leafGeneration_ = pager_.generation();
  return curRec_;
}

uint32_t NtxTree::fall() {
  stack_.clear();
  leaf_ = nullptr;
  positioned_ = pathValid_ = false;
  curKey_.clear();
  curRec_ = 0;
  return 0;
}

// The top of the path names a place between items; moves to the item at or
// after it, climbing out of pages that are used up.
uint32_t NtxTree::settleForward() {
  while (!stack_.empty()) {
    NtxNode n = pager_.node(stack_.back().off);
    if (stack_.back().idx < n.count()) return land(n);
    stack_.pop_back();
  }
  return fall();
}

// Moves to the item just before the place the top of the path names.
uint32_t NtxTree::settleBackward() {
  while (!stack_.empty()) {
    if (stack_.back().idx > 0) {
      --stack_.back().idx;
      return land();
    }
    stack_.pop_back();
  }
  return fall();
}

uint32_t NtxTree::stepForward() {
  Step& t = stack_.back();
  NtxNode n = pager_.node(t.off);
  ++t.idx;
  if (!n.leaf()) leftmostFrom(n.child(t.idx));
  return settleForward();
}

uint32_t NtxTree::stepBackward() {
  const Step& t = stack_.back();
  NtxNode n = pager_.node(t.off);
  if (!n.leaf()) rightmostFrom(n.child(t.idx));
  return settleBackward();
}

uint32_t NtxTree::first() {
  Access a(*this, false);
  restartPath();
  leftmostFrom(pager_.header().root);
  return settleForward();
}

uint32_t NtxTree::last() {
  Access a(*this, false);
  restartPath();
  rightmostFrom(pager_.header().root);
  return settleBackward();
}

// A step that fails on a damaged page leaves its path half walked; the
// cursor is still on its entry, found again by its key at the next move.
uint32_t NtxTree::step(bool forward) {
  try {
    return forward ? stepForward() : stepBackward();
  } catch (...) {
    pathValid_ = false;
    throw;
  }
}

bool NtxTree::resync(bool forward, uint32_t& out) {
  std::string key = curKey_;
  uint32_t rec = curRec_;
  if (locateExact(key, rec)) return false;
  // Our entry went away: the cursor stands between its neighbours.
  if (forward) {
    out = currentRecno();
  } else {
    out = positioned_ ? step(false) : last();
  }
  return true;
}

uint32_t NtxTree::next() {
  if (!positioned_) return 0;
  // In exclusive use nothing changes the pages behind our back; in shared
  // use the step waits for the lock and the check of the header under it.
  if (!shared_ && stepWithinLeaf(1)) return curRec_;
  Access a(*this, false);
  uint32_t r = 0;
  if (!pathValid_ && resync(true, r)) return r;
  if (stepWithinLeaf(1)) return curRec_;
  return step(true);
}

uint32_t NtxTree::prev() {
  if (!positioned_) return 0;
  if (!shared_ && stepWithinLeaf(-1)) return curRec_;
  Access a(*this, false);
  uint32_t r = 0;
  if (!pathValid_ && resync(false, r)) return r;
  if (stepWithinLeaf(-1)) return curRec_;
  return step(false);
}

uint32_t NtxTree::seek(std::string_view key, bool& found) {
  Access a(*this, false);
  std::string_view k = key.substr(0, size_t(info_.keySize));
  descend(Bound::Prefix, k, 0, nullptr);
  settleForward();
  found = positioned_ && std::memcmp(curKey_.data(), k.data(), k.size()) == 0;
  return currentRecno();
}

bool NtxTree::locateExact(const std::string& key, uint32_t recno) {
  bool exact = false;
  descend(Bound::Entry, key, recno, &exact);
  settleForward();
  if (positioned_ && curRec_ == recno && curKey_ == key) return true;
  // Files written elsewhere need not keep equal keys in record order.
  descend(Bound::Prefix, key, 0, nullptr);
  for (settleForward(); positioned_ && curKey_ == key; step(true))
    if (curRec_ == recno) return true;
  descend(Bound::Entry, key, recno, nullptr);
  settleForward();
  return false;
}

bool NtxTree::locate(std::string_view key, uint32_t recno) {
  Access a(*this, false);
  return locateExact(normalized(key), recno);
}

void NtxTree::refresh() {
  // In shared use every operation catches up under the lock already.
  if (shared_) return;
  if (pager_.refresh()) pathValid_ = false;
}

void NtxTree::flush() { pager_.flush(); }

uint64_t NtxTree::keyCount() {
  Access a(*this, false);
  uint64_t total = 0;
  std::unordered_set<uint32_t> seen;
  std::vector<std::pair<uint32_t, size_t>> todo{{pager_.header().root, 0}};
  while (!todo.empty()) {
    auto [off, depth] = todo.back();
    todo.pop_back();
    if (depth >= kNtxMaxDepth) pager_.corrupt("tree too deep");
    if (!seen.insert(off).second) pager_.corrupt("page reached twice");
    NtxNode n = pager_.node(off);
    int c = n.count();
    total += uint64_t(c);
    if (n.leaf()) continue;
    for (int i = 0; i <= c; ++i) todo.push_back({n.child(i), depth + 1});
  }
  return total;
}

}  // namespace host::rdd
