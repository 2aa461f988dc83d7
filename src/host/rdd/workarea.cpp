// A work area's table in use: the record buffer, field reads and writes, appends, deletion, commit, pack and zap.
#include "host/rdd/workarea.h"

#include <algorithm>
#include <cstring>

#include "host/rdd/workareas.h"

namespace host::rdd {

WorkArea::WorkArea(WorkAreas& owner, int number) : owner_(owner), number_(number) {}

WorkArea::~WorkArea() {
  try {
    close();
  } catch (...) {
  }
}

Date WorkArea::today() { return owner_.today(); }

Value WorkArea::evalHere(const BlockRef& b) {
  // The block may replace the filter or key it came from: keep it alive.
  BlockRef keep = b;
  InUse busy(*this);
  AreaGuard g(owner_, number_);
  return owner_.runtime().evalBlock(keep);
}

void WorkArea::attach(std::unique_ptr<DbfTable> t, std::unique_ptr<DbtFile> m, const OpenOptions& o) {
  close();
  table_ = std::move(t);
  memo_ = std::move(m);
  alias_ = o.alias;
  shared_ = o.shared;
  readOnly_ = o.readOnly;
  table_->setReadAhead(!shared_);
  rec_.assign(size_t(table_->recLen()), ' ');
  owner_.bump(number_);
  goTop();
}

void WorkArea::close() {
  if (!table_) return;
  if (busy_) throw RddError(EG_CLOSE, 1001, table_->path(), "Close error: work area in use by a running operation");
  // The files close even when the last write fails; the failure is still reported.
  struct Closer {
    WorkArea& a;
    ~Closer() {
      a.orders_.clear();
      a.memo_.reset();
      a.table_.reset();
      a.relations_.clear();
      a.filter_.reset();
      a.filterText_.clear();
      a.locks_.clear();
      a.flocked_ = false;
      a.scanOnly_ = false;
      a.alias_.clear();
      a.order_ = 0;
      a.dirty_ = a.appended_ = false;
      a.recno_ = 0;
      a.eof_ = true;
      a.bof_ = a.found_ = false;
      a.locateFor.reset();
      a.locateWhile.reset();
      a.owner_.bump(a.number_);
    }
  } closer{*this};
  flush();
  flushOrders();
  table_->flush(today());
}

// --- record buffer

void WorkArea::loadPhantom() {
  std::fill(rec_.begin(), rec_.end(), ' ');
  recno_ = table_->recCount() + 1;
  eof_ = true;
}

void WorkArea::load(uint32_t recno) {
  if (recno >= 1 && recno <= table_->recCount() && table_->read(recno, rec_.data())) {
    recno_ = recno;
    eof_ = false;
  } else {
    loadPhantom();
  }
}

uint32_t WorkArea::lastRec() {
  if (shared_ && !dirty_ && !scanOnly_) table_->refresh();
  return table_->recCount();
}

void WorkArea::scanOnly() {
  if (!table_ || !readOnly_) return;
  scanOnly_ = true;
  table_->setReadAhead(true, true);
}

// Indexes catch up by themselves under their lock at every operation.
void WorkArea::refreshShared() {
  if (shared_ && !scanOnly_) table_->refresh();
}

int WorkArea::fieldCount() const { return table_ ? int(table_->fields().size()) : 0; }
int WorkArea::fieldIndex(std::string_view name) const { return table_ ? table_->fieldIndex(name) : -1; }
const FieldDesc& WorkArea::field(int i) const { return table_->fields()[size_t(i)]; }

Value WorkArea::getField(int i) {
  const FieldDesc& f = field(i);
  const char* p = rec_.data() + f.offset;
  if (f.type != 'M') return decodeField(f, p);
  uint32_t block = 0;
  if (!decodeMemoRef(p, f.len, block))
    throw RddError(EG_CORRUPTION, 1012, table_->path(), "Corruption detected: memo pointer");
  if (!block || !memo_) return Value::memo("");
  return Value::memo(memo_->read(block));
}

bool WorkArea::deleted() const { return table_ && !eof_ && rec_[0] == '*'; }

bool WorkArea::canWrite() {
  if (readOnly_) throw RddError(EG_READONLY, 1025, table_->path(), "Write not allowed");
  if (eof_) return false;  // the phantom record takes no values
  if (shared_ && !flocked_ && !isLocked(recno_))
    throw RddError(EG_UNLOCKED, 1022, table_->path(), "Lock required");
  return true;
}

// The keys a record had before its first change are kept until the change
// is written, so that the orders can drop exactly those entries.
void WorkArea::beginChange() {
  if (dirty_) return;
  if (!appended_) keysInto(oldKeys_);
  dirty_ = true;
}

void WorkArea::putField(int i, const Value& v) {
  if (!canWrite()) return;
  const FieldDesc& f = field(i);
  char* p = rec_.data() + f.offset;
  if (f.type == 'M') {
    if (!v.isChar()) throw RddError(EG_DATATYPE, 1020, table_->path(), "Data type error");
    if (!memo_) throw RddError(EG_CORRUPTION, 1012, table_->path(), "Corruption detected: no memo file");
    if (v.str().size() > kMaxMemoLen) throw RddError(EG_DATAWIDTH, 1021, table_->path(), "Data width error");
    uint32_t old = 0;
    decodeMemoRef(p, f.len, old);
    beginChange();
    encodeMemoRef(memo_->write(old, v.str()), f.len, p);
    return;
  }
  // The new bytes are made aside: a refused value leaves the record as it was.
  char small[64];
  std::vector<char> large;
  char* tmp = small;
  if (size_t(f.len) > sizeof small) {
    large.resize(size_t(f.len));
    tmp = large.data();
  }
  switch (encodeField(f, v, tmp)) {
    case PutStatus::TypeMismatch: throw RddError(EG_DATATYPE, 1020, table_->path(), "Data type error");
    case PutStatus::TooWide: throw RddError(EG_DATAWIDTH, 1021, table_->path(), "Data width error");
    case PutStatus::Ok: break;
  }
  if (std::memcmp(tmp, p, size_t(f.len)) == 0) return;
  beginChange();
  std::memcpy(p, tmp, size_t(f.len));
}

void WorkArea::putRaw(int i, const char* bytes) {
  if (!canWrite()) return;
  const FieldDesc& f = field(i);
  beginChange();
  std::memcpy(rec_.data() + f.offset, bytes, size_t(f.len));
}

void WorkArea::setDeleted(bool on) {
  if (!canWrite()) return;
  char flag = on ? '*' : ' ';
  if (rec_[0] == flag) return;
  beginChange();
  rec_[0] = flag;
}

bool WorkArea::appendBlank() {
  if (readOnly_) throw RddError(EG_READONLY, 1025, table_->path(), "Write not allowed");
  flush();
  std::string blank = table_->blankRecord();
  uint32_t recno;
  if (shared_ && !flocked_) {
    // The append lock keeps two users from taking the same record number;
    // the new record stays locked for the one who added it, as the platform does.
    OsFile& f = table_->file();
    if (!f.lock(kLockBase, 1, true)) return false;
    struct AppendLock {
      OsFile& f;
      ~AppendLock() { f.unlock(kLockBase, 1); }
    } held{f};
    unlock();
    recno = table_->append(blank.data(), today());
    // Locked before the append lock goes, so no one else gets in between.
    if (f.lock(recordLockOffset(recno), 1, true)) locks_.push_back(recno);
  } else {
    recno = table_->append(blank.data(), today());
  }
  std::memcpy(rec_.data(), blank.data(), rec_.size());
  recno_ = recno;
  eof_ = bof_ = found_ = false;
  appended_ = true;
  dirty_ = true;  // the orders learn of the record when it is written
  synced_ = false;
  afterMove();
  return true;
}

void WorkArea::dropAppended() {
  if (!appended_ || !dirty_) return;
  if (table_->dropLast(recno_, today())) {
    dirty_ = appended_ = false;
    loadPhantom();
    return;
  }
  setDeleted(true);
}

void WorkArea::flush() {
  if (!table_ || !dirty_) return;
  keysInto(newKeys_);
  // A change that leaves every key as it was (REPLACE of a field no key is
  // made of) needs nothing from the indexes, and the cursor stays where it is.
  if (!appended_ && newKeys_ == oldKeys_) {
    table_->write(recno_, rec_.data());
  } else {
    // Each index is marked as being changed (and locked, in shared use) before
    // the record reaches the table, so a crash in between leaves it marked.
    ChangeBracket bracket(orders_);
    table_->write(recno_, rec_.data());
    size_t at = 0;
    for (Order& o : orders_) {
      std::string_view now(newKeys_.data() + at, size_t(o.size));
      if (appended_) {
        o.ntx->insert(now, recno_);
      } else if (at + size_t(o.size) <= oldKeys_.size()) {
        std::string_view old(oldKeys_.data() + at, size_t(o.size));
        if (old != now) {
          o.ntx->remove(old, recno_);
          o.ntx->insert(now, recno_);
        }
      }
      at += size_t(o.size);
    }
    bracket.complete();
    synced_ = false;
  }
  dirty_ = appended_ = false;
  oldKeys_.clear();
}

WorkArea::ChangeBracket::ChangeBracket(std::vector<Order>& orders) : orders_(orders) {
  for (; begun_ < orders_.size(); ++begun_) orders_[begun_].ntx->beginChange();
}

void WorkArea::ChangeBracket::complete() {
  while (begun_ > 0) orders_[--begun_].ntx->endChange(true);
}

WorkArea::ChangeBracket::~ChangeBracket() {
  while (begun_ > 0) {
    try {
      orders_[--begun_].ntx->endChange(false);
    } catch (...) {
    }
  }
}

// The table's held records go first: an index whose change mark is cleared
// must never count records the file lacks.
void WorkArea::flushOrders() {
  table_->writeHeld();
  for (auto& o : orders_) o.ntx->flush();
}

void WorkArea::holdWrites() {
  if (table_) table_->beginHold();
}

void WorkArea::releaseWrites() {
  if (table_) table_->endHold();
}

void WorkArea::markOrdersChanging() {
  for (auto& o : orders_) {
    o.ntx->beginChange();
    o.ntx->endChange();
  }
}

void WorkArea::commit() {
  if (!table_) return;
  flush();
  flushOrders();
  table_->flush(today());
  table_->file().sync();
}

void WorkArea::zap() {
  if (readOnly_) throw RddError(EG_READONLY, 1025, table_->path(), "Write not allowed");
  if (shared_) throw RddError(EG_SHARED, 1023, table_->path(), "Exclusive required");
  dirty_ = appended_ = false;
  markOrdersChanging();
  table_->zap(today());
  if (memo_) memo_->zap();
  reindex();
  goTop();
}

void WorkArea::pack() {
  if (readOnly_) throw RddError(EG_READONLY, 1025, table_->path(), "Write not allowed");
  if (shared_) throw RddError(EG_SHARED, 1023, table_->path(), "Exclusive required");
  flush();
  // Until the indexes are rebuilt they point at the old record numbers.
  markOrdersChanging();
  table_->pack([](uint32_t, const char* r) { return r[0] != '*'; }, today());
  reindex();
  goTop();
}

}  // namespace host::rdd
