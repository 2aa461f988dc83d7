// Moving the record pointer: GO, SKIP and SEEK in natural or index order, honouring SET DELETED, the filter and relations.
#include <cstring>

#include "host/rdd/workarea.h"
#include "host/rdd/workareas.h"

namespace host::rdd {

namespace {
constexpr int kMaxRelationDepth = 32;
}

bool WorkArea::visible() {
  if (eof_) return true;
  Runtime& rt = owner_.runtime();
  if (rt.sets().deleted() && rec_[0] == '*') return false;
  if (!filter_) return true;
  {
    // A filter over fields and variables is answered in place, running nothing.
    AreaGuard g(owner_, number_);
    if (int t = filter_->peekTruth(rt); t >= 0) return t == 1;
  }
  Value v = evalHere(filter_);
  return !v.isLogical() || v.logical();
}

void WorkArea::afterMove() {
  if (!relations_.empty()) followRelations();
}

void WorkArea::followRelations() {
  if (owner_.relationDepth >= kMaxRelationDepth) return;
  ++owner_.relationDepth;
  struct Depth {
    WorkAreas& w;
    ~Depth() { --w.relationDepth; }
  } depth{owner_};
  // A relation's key block may change the relations or close a child.
  std::vector<Relation> rels = relations_;
  for (const Relation& r : rels) {
    WorkArea& child = owner_.area(r.child);
    if (!child.used() || &child == this) continue;
    if (eof_) {
      // The parent's phantom record relates to the child's.
      child.flush();
      child.loadPhantom();
      child.found_ = false;
      child.afterMove();
      continue;
    }
    Value key = evalHere(r.key);
    if (!child.used()) continue;
    if (child.order_ > 0) {
      child.seek(key, false);
    } else {
      child.goTo(key.isNum() ? uint32_t(key.num() > 0 ? key.num() : 0) : 0);
      child.found_ = !child.eof_;
    }
  }
}

// Moves from r (the candidate record number, 0 for none) on in one
// direction to the first visible record, or to the phantom record.
void WorkArea::toVisible(uint32_t r, Order* o, bool forward) {
  while (true) {
    if (!r) {
      loadPhantom();
      return;
    }
    if (o && r > table_->recCount()) {
      // Another user may have added the record since we last looked.
      if (shared_) table_->refresh();
      if (r > table_->recCount())
        throw RddError(EG_CORRUPTION, 1012, o->ntx->path(), "Corruption detected: index entry past the last record");
    }
    load(r);
    if (eof_ || visible()) return;
    if (o)
      r = forward ? o->ntx->next() : o->ntx->prev();
    else
      r = forward ? (r < table_->recCount() ? r + 1 : 0) : r - 1;
  }
}

void WorkArea::forwardToVisible(uint32_t r, Order* o) { toVisible(r, o, true); }
void WorkArea::backToVisible(uint32_t r, Order* o) { toVisible(r, o, false); }

void WorkArea::goTop() {
  flush();
  refreshShared();
  bof_ = found_ = false;
  Order* o = order_ ? &orders_[size_t(order_ - 1)] : nullptr;
  uint32_t first = o ? o->ntx->first() : (table_->recCount() ? 1 : 0);
  forwardToVisible(first, o);
  synced_ = o != nullptr && !eof_;
  if (eof_) bof_ = true;
  afterMove();
}

void WorkArea::goBottom() {
  flush();
  refreshShared();
  bof_ = found_ = false;
  Order* o = order_ ? &orders_[size_t(order_ - 1)] : nullptr;
  uint32_t last = o ? o->ntx->last() : table_->recCount();
  backToVisible(last, o);
  synced_ = o != nullptr && !eof_;
  if (eof_) bof_ = true;
  afterMove();
}

void WorkArea::goTo(uint32_t recno) {
  flush();
  refreshShared();
  bof_ = found_ = false;
  load(recno);
  synced_ = false;
  afterMove();
}

bool WorkArea::syncCursor(Order& o) {
  if (synced_) return true;
  std::string k = keyOf(o);
  if (o.ntx->locate(k, recno_)) return synced_ = true;
  return false;
}

void WorkArea::skipNatural(long n) {
  uint32_t count = table_->recCount();
  if (n > 0) {
    while (n-- > 0 && !eof_) {
      uint32_t r = recno_ < count ? recno_ + 1 : 0;
      forwardToVisible(r, nullptr);
    }
    return;
  }
  if (eof_) {
    // SKIP -1 from the end of file lands on the last visible record.
    backToVisible(count, nullptr);
    ++n;
    if (eof_) {
      bof_ = true;
      return;
    }
  }
  while (n++ < 0) {
    uint32_t here = recno_;
    backToVisible(recno_ > 1 ? recno_ - 1 : 0, nullptr);
    if (eof_) {
      // Past the first record: stay on it with BOF set.
      load(here);
      bof_ = true;
      return;
    }
  }
}

void WorkArea::skipOrdered(long n) {
  Order& o = orders_[size_t(order_ - 1)];
  if (eof_) {
    if (n > 0) return;
    backToVisible(o.ntx->last(), &o);
    ++n;
    if (eof_) {
      bof_ = true;
      return;
    }
  } else if (!syncCursor(o)) {
    // The record is not in the index under its key (another user changed
    // it, or a unique order holds an earlier record of that key): continue
    // from where its entry would stand, after equal keys of lower numbers.
    bool f = false;
    std::string k = keyOf(o);
    uint32_t r = o.ntx->seek(k, f);
    while (r && r < recno_ && o.ntx->currentKey() == k) r = o.ntx->next();
    if (n > 0) {
      forwardToVisible(r, &o);
      --n;
    } else if (!r) {
      backToVisible(o.ntx->last(), &o);
      ++n;
    }
  }
  while (n > 0 && !eof_) {
    forwardToVisible(o.ntx->next(), &o);
    --n;
  }
  while (n < 0) {
    uint32_t here = recno_;
    ++n;
    if (!backInOrder(o, o.ntx->prev(), here)) break;
  }
  synced_ = !eof_;
}

bool WorkArea::backInOrder(Order& o, uint32_t r, uint32_t here) {
  backToVisible(r, &o);
  if (!eof_) return true;
  // Past the first record: stay on the one we left, with BOF set.
  load(here);
  o.ntx->locate(keyOf(o), here);
  bof_ = true;
  return false;
}

void WorkArea::skip(long n) {
  // Only the searches leave FOUND() set: every other move clears it.
  found_ = false;
  // A change that moved no key leaves the cursor where it was, so the walk
  // of REPLACE goes on as the plain one below.
  if (dirty_) flush();
  // The plain walk of DBEVAL and every scoped command over a table in
  // exclusive use, in record or key order: nothing to follow or re-read; in
  // key order the step stays on the index leaf and copies a cached record.
  if ((n == 1 || n == -1) && !eof_ && !shared_ && !filter_ && relations_.empty()) {
    bool hideDeleted = owner_.runtime().sets().deleted();
    if (!order_ && !hideDeleted && n == 1) {
      bof_ = false;
      load(recno_ + 1);
      return;
    }
    if (order_ && synced_) {
      bof_ = false;
      Order& o = orders_[size_t(order_ - 1)];
      bool forward = n == 1;
      uint32_t here = recno_;
      uint32_t r = forward ? o.ntx->next() : o.ntx->prev();
      if (r && r <= table_->recCount() && table_->read(r, rec_.data())) {
        recno_ = r;
        if (!hideDeleted || rec_[0] != '*') return;
        r = forward ? o.ntx->next() : o.ntx->prev();  // hidden: on to the next visible one
      }
      // The ends, an entry the table lacks, hidden records: the long way.
      if (forward) forwardToVisible(r, &o);
      else backInOrder(o, r, here);
      synced_ = !eof_;
      return;
    }
  }
  if (shared_) refreshShared();
  bof_ = false;
  if (n == 0) {
    // SKIP 0 re-reads the record, picking up another user's change.
    if (!eof_) load(recno_);
  } else if (order_) {
    skipOrdered(n);
  } else {
    skipNatural(n);
  }
  afterMove();
}

bool WorkArea::seek(const Value& key, bool soft) {
  flush();
  refreshShared();
  bof_ = false;
  if (!order_) throw RddError(EG_NOORDER, 1201, table_->path(), "No controlling order");
  Order& o = orders_[size_t(order_ - 1)];
  std::string k;
  if (key.isChar()) {
    k = key.str().size() > size_t(o.size) ? key.str().substr(0, size_t(o.size)) : key.str();
  } else {
    k = ntxEncodeKey(key, o.size, o.dec);
  }
  bool hit = false;
  uint32_t r = o.ntx->seek(k, hit);
  if (!hit && !soft) r = 0;
  forwardToVisible(r, &o);
  if (hit && !eof_) {
    // A hidden record may have moved us on to a key that no longer matches.
    std::string now = o.ntx->currentKey();
    hit = now.compare(0, k.size(), k) == 0;
    if (!hit && !soft) loadPhantom();
  }
  found_ = hit && !eof_;
  synced_ = !eof_;
  afterMove();
  return found_;
}

void WorkArea::setFilter(BlockRef b, std::string text) {
  filter_ = std::move(b);
  filterText_ = std::move(text);
}

void WorkArea::addRelation(Relation r) { relations_.push_back(std::move(r)); }

}  // namespace host::rdd
