// A work area's orders: opening and creating NTX indexes, the controlling order, key evaluation and REINDEX.
#include <cstring>
#include <utility>

#include "host/lib/fmt.h"
#include "host/rdd/fieldconv.h"

#include "host/rdd/workarea.h"
#include "host/rdd/workareas.h"

namespace host::rdd {

std::string WorkArea::keyOf(Order& o) {
  std::string k(size_t(o.size), ' ');
  keyInto(o, k.data());
  return k;
}

void WorkArea::keyInto(Order& o, char* out) {
  // A key that is one field of the table comes from its stored bytes,
  // without evaluating the key: INDEX ON NAME, ON AMOUNT, ON DUE, ON PAID.
  if (o.rawField >= 0) {
    const FieldDesc& f = field(o.rawField);
    const char* p = rec_.data() + f.offset;
    switch (f.type) {
      case 'C': std::memcpy(out, p, size_t(f.len < o.size ? f.len : o.size)); return;
      case 'N':
        if (ntxNumericKeyFromStored(p, f.len, f.dec, out)) return;
        break;  // not in the STR() form: the value decides
      case 'D': {
        std::string d = lib::dtos(decodeField(f, p).date());
        std::memcpy(out, d.data(), 8);
        return;
      }
      case 'L': out[0] = (p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y') ? 'T' : 'F'; return;
    }
  }
  std::string k = ntxEncodeKey(evalHere(o.key), o.size, o.dec);
  std::memcpy(out, k.data(), size_t(o.size));
}

void WorkArea::noteRawKey(Order& o) {
  o.rawField = -1;
  std::string t = normalName(o.keyText, 64);
  if (t.rfind("FIELD->", 0) == 0) t = t.substr(7);
  else if (t.rfind("_FIELD->", 0) == 0) t = t.substr(8);
  int i = fieldIndex(t);
  if (i < 0 || t.size() > 10) return;
  const FieldDesc& f = field(i);
  bool raw = (f.type == 'C' && f.len <= o.size) || (f.type == 'N' && f.len == o.size && f.dec == o.dec) ||
             (f.type == 'D' && o.size == 8) || (f.type == 'L' && o.size == 1);
  if (raw) o.rawField = i;
}

void WorkArea::keysInto(std::string& out) {
  size_t total = 0;
  for (const Order& o : orders_) total += size_t(o.size);
  out.assign(total, ' ');
  size_t at = 0;
  for (Order& o : orders_) {
    keyInto(o, out.data() + at);
    at += size_t(o.size);
  }
}

const Order* WorkArea::orderAt(int n) const {
  return n >= 1 && n <= int(orders_.size()) ? &orders_[size_t(n - 1)] : nullptr;
}

void WorkArea::setOrder(int n) {
  flush();
  order_ = n >= 1 && n <= int(orders_.size()) ? n : 0;
  synced_ = false;
}

void WorkArea::addIndex(const std::string& hostPath) {
  flush();
  if (int(orders_.size()) >= kMaxOrders)
    throw RddError(EG_LIMIT, 1027, hostPath, "Limit exceeded: too many indexes");
  Order o;
  o.ntx = NtxIndex::open(hostPath, readOnly_);
  o.ntx->setShared(shared_);
  const NtxInfo& info = o.ntx->info();
  o.keyText = info.keyExpr;
  o.size = info.keySize;
  o.dec = info.keyDec;
  o.key = owner_.runtime().compileBlock(o.keyText);
  noteRawKey(o);
  if (o.ntx->interrupted()) {
    // A writer stopped in the middle of a change: the index may not match
    // the table. With the table to ourselves it is built again; otherwise
    // it must not answer wrongly.
    if (shared_ || readOnly_)
      throw RddError(EG_CORRUPTION, 1012, hostPath,
                     "Corruption detected: index was being changed when its writer stopped; rebuild it");
    rebuild(o);
  }
  orders_.push_back(std::move(o));
  if (!order_) order_ = 1;
  goTop();
}

void WorkArea::createIndex(const std::string& hostPath, const std::string& keyText, BlockRef key, bool unique) {
  flush();
  Runtime& rt = owner_.runtime();
  if (!key) key = rt.compileBlock(keyText);
  if (shared_) table_->refresh();
  NtxKeys keys;
  uint32_t count = table_->recCount();
  NtxInfo info;
  info.keyExpr = keyText;
  info.unique = unique;
  {
    AreaGuard g(owner_, number_);
    // The first key fixes the key's size; an empty table takes it from the blank record.
    load(count ? 1 : 0);
    ntxKeyShape(rt.evalBlock(key), info.keySize, info.keyDec);
    if (info.keySize <= 0) throw RddError(EG_DATAWIDTH, 1021, hostPath, "Data width error: empty key");
    Order probe;
    probe.key = key;
    probe.keyText = keyText;
    probe.size = info.keySize;
    probe.dec = info.keyDec;
    noteRawKey(probe);
    keys = NtxKeys(size_t(info.keySize));
    keys.reserve(count);
    for (uint32_t r = 1; r <= count; ++r) {
      load(r);
      if (eof_) break;
      keyInto(probe, keys.add(r));
    }
  }
  // INDEX ON leaves the new index as the only open one, in control.
  flushOrders();
  orders_.clear();
  Order o;
  o.ntx = NtxIndex::create(hostPath, info, std::move(keys));
  o.ntx->setShared(shared_);
  o.key = std::move(key);
  o.keyText = keyText;
  o.size = info.keySize;
  o.dec = info.keyDec;
  noteRawKey(o);
  orders_.push_back(std::move(o));
  order_ = 1;
  goTop();
}

void WorkArea::clearIndexes() {
  flush();
  flushOrders();
  orders_.clear();
  order_ = 0;
  synced_ = false;
}

// Builds an order's file afresh from the table: a new file renamed over the
// old one, so that a crash leaves one or the other.
void WorkArea::rebuild(Order& o) {
  // The rebuilt index matches the records: they must be in the file first.
  table_->writeHeld();
  uint32_t count = table_->recCount();
  NtxKeys keys(size_t(o.size));
  keys.reserve(count);
  {
    AreaGuard g(owner_, number_);
    for (uint32_t r = 1; r <= count; ++r) {
      load(r);
      if (eof_) break;
      keyInto(o, keys.add(r));
    }
  }
  std::unique_ptr<NtxIndex> fresh = NtxIndex::create(o.ntx->path(), o.ntx->info(), std::move(keys));
  fresh->setShared(shared_);
  // What the old one still writes goes to the file the rename replaced.
  o.ntx = std::move(fresh);
}

void WorkArea::reindex() {
  flush();
  if (readOnly_) throw RddError(EG_READONLY, 1025, table_->path(), "Write not allowed");
  // Others would be reading the pages while they are rewritten.
  if (shared_) throw RddError(EG_SHARED, 1023, table_->path(), "Exclusive required");
  for (auto& o : orders_) rebuild(o);
  order_ = orders_.empty() ? 0 : 1;
  synced_ = false;
  goTop();
}

}  // namespace host::rdd
