// NTX index maintenance: inserting with page splits, removing with borrowing and merging.
#include <algorithm>

#include "host/rdd/ntx_tree.h"

namespace host::rdd {

NtxTree::KeepCursor::KeepCursor(NtxTree& t) : t(t), positioned(t.positioned_), key(t.curKey_), rec(t.curRec_) {}

NtxTree::KeepCursor::~KeepCursor() {
  t.positioned_ = positioned;
  t.curKey_ = std::move(key);
  t.curRec_ = rec;
  t.pathValid_ = false;
}

int NtxTree::minFill() const {
  const NtxHeader& h = pager_.header();
  return std::max(1, std::min(int(h.halfPage), int(h.maxItems) / 2));
}

void NtxTree::store(uint32_t off, const NtxImage& img) { ntxEncode(img, pager_.header().maxItems, pager_.fresh(off)); }

bool NtxTree::hasKey(const std::string& key) {
  descend(Bound::Prefix, key, 0, nullptr);
  settleForward();
  return positioned_ && curKey_ == key;
}

void NtxTree::insert(std::string_view key, uint32_t recno) {
  std::string k = normalized(key);
  Access a(*this, true);
  KeepCursor keep(*this);
  if (info_.unique && hasKey(k)) return;
  bool exact = false;
  descend(Bound::Entry, k, recno, &exact);
  if (exact) return;
  pager_.touch();
  insertUp(stack_.size() - 1, 0, recno, k);
  a.done();
}

// Puts (child, rec, key) into the page at `level` of the path, at the place
// the path names; a page that overflows splits around its middle item, which
// moves up with the new left half as its child.
void NtxTree::insertUp(size_t level, uint32_t child, uint32_t rec, std::string_view key) {
  const int ks = info_.keySize;
  const size_t maxItems = size_t(pager_.header().maxItems);
  std::string carried(key);
  for (;;) {
    const Step at = stack_[level];
    NtxImage img = ntxDecode(pager_.node(at.off), ks);
    img.insert(size_t(at.idx), child, rec, carried);
    if (img.size() <= maxItems) {
      store(at.off, img);
      return;
    }
    size_t s = img.size() / 2;
    NtxImage left = img.slice(0, s, img.child[s]);
    NtxImage right = img.slice(s + 1, img.size(), img.right);
    rec = img.rec[s];
    carried.assign(img.key(s));
    child = pager_.allocate();
    store(child, left);
    store(at.off, right);
    if (level == 0) {
      NtxImage root;
      root.keySize = ks;
      root.insert(0, child, rec, carried);
      root.right = at.off;
      uint32_t r = pager_.allocate();
      store(r, root);
      pager_.header().root = r;
      return;
    }
    --level;
  }
}

bool NtxTree::remove(std::string_view key, uint32_t recno) {
  std::string k = normalized(key);
  Access a(*this, true);
  KeepCursor keep(*this);
  if (!locateExact(k, recno)) return false;
  pager_.touch();
  const int ks = info_.keySize;
  const Step at = stack_.back();
  NtxNode n = pager_.node(at.off);
  if (!n.leaf()) {
    // An inner entry gives way to its predecessor, the last key of the
    // subtree on its left, so the removal itself happens on a leaf.
    rightmostFrom(n.child(at.idx));
    Step& leaf = stack_.back();
    NtxNode ln = pager_.node(leaf.off);
    if (ln.count() == 0) pager_.corrupt("empty leaf");
    leaf.idx = ln.count() - 1;
    uint32_t predRec = ln.recno(leaf.idx);
    std::string predKey(reinterpret_cast<const char*>(ln.key(leaf.idx)), size_t(ks));
    NtxImage inner = ntxDecode(pager_.node(at.off), ks);
    inner.rec[size_t(at.idx)] = predRec;
    inner.keys.replace(size_t(at.idx) * size_t(ks), size_t(ks), predKey);
    store(at.off, inner);
  }
  const Step leaf = stack_.back();
  NtxImage img = ntxDecode(pager_.node(leaf.off), ks);
  img.erase(size_t(leaf.idx));
  rebalance(stack_.size() - 1, std::move(img));
  a.done();
  return true;
}

// Stores the changed page at `level`; one left below half full borrows an
// item through its parent from a neighbour that can spare one, or else is
// merged with a neighbour, which takes a key from the parent in turn.
void NtxTree::rebalance(size_t level, NtxImage img) {
  const int ks = info_.keySize;
  const size_t fill = size_t(minFill());
  auto sameKind = [&](const NtxImage& a) {
    if (a.leaf() != img.leaf()) pager_.corrupt("leaves at different depths");
  };
  for (;;) {
    const uint32_t off = stack_[level].off;
    if (level == 0) {
      if (img.size() == 0 && !img.leaf()) {
        pager_.header().root = img.right;
        pager_.release(off);
      } else {
        store(off, img);
      }
      return;
    }
    if (img.size() >= fill) {
      store(off, img);
      return;
    }
    const Step up = stack_[level - 1];
    NtxImage parent = ntxDecode(pager_.node(up.off), ks);
    const size_t j = size_t(up.idx);
    if (parent.childAt(j) != off) pager_.corrupt("path out of step with its pages");
    uint32_t leftOff = 0, rightOff = 0;
    NtxImage left, right;
    if (j > 0) {
      leftOff = parent.childAt(j - 1);
      left = ntxDecode(pager_.node(leftOff), ks);
      sameKind(left);
      if (left.size() > fill) {
        size_t l = left.size() - 1;
        img.insert(0, left.right, parent.rec[j - 1], parent.key(j - 1));
        parent.rec[j - 1] = left.rec[l];
        parent.keys.replace((j - 1) * size_t(ks), size_t(ks), left.key(l));
        left.right = left.child[l];
        left.erase(l);
        store(leftOff, left);
        store(off, img);
        store(up.off, parent);
        return;
      }
    }
    if (j < parent.size()) {
      rightOff = parent.childAt(j + 1);
      right = ntxDecode(pager_.node(rightOff), ks);
      sameKind(right);
      if (right.size() > fill) {
        img.insert(img.size(), img.right, parent.rec[j], parent.key(j));
        img.right = right.child[0];
        parent.rec[j] = right.rec[0];
        parent.keys.replace(j * size_t(ks), size_t(ks), right.key(0));
        right.erase(0);
        store(rightOff, right);
        store(off, img);
        store(up.off, parent);
        return;
      }
    }
    if (leftOff) {
      left.insert(left.size(), left.right, parent.rec[j - 1], parent.key(j - 1));
      left.append(img, 0, img.size());
      left.right = img.right;
      store(leftOff, left);
      pager_.release(off);
      parent.erase(j - 1);
      parent.setChildAt(j - 1, leftOff);
    } else if (rightOff) {
      img.insert(img.size(), img.right, parent.rec[j], parent.key(j));
      img.append(right, 0, right.size());
      img.right = right.right;
      store(off, img);
      pager_.release(rightOff);
      parent.erase(j);
      parent.setChildAt(j, off);
    } else {
      // A parent with a single child has nothing to lend; leave the shape.
      store(off, img);
      return;
    }
    --level;
    img = std::move(parent);
  }
}

}  // namespace host::rdd
