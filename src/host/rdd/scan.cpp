// The walk in record order that tests each stored record where the read window holds it and loads only the ones that pass.
#include <cstring>

#include "host/core/termination.h"
#include "host/rdd/record_test.h"
#include "host/rdd/workareas.h"

namespace host::rdd {

bool WorkArea::scansStored() const {
  return table_ && table_->readsAhead() && !shared_ && !order_ && !filter_ && relations_.empty();
}

WorkArea::ScanEnd WorkArea::scanStored(const RecordTest& test, const std::function<bool()>& visit, long& visited) {
  Runtime& rt = owner_.runtime();
  const bool hideDeleted = rt.sets().deleted(), exact = rt.sets().exact();
  const uint64_t stamp = owner_.areaStamp(number_);
  const size_t rl = size_t(table_->recLen());
  if (eof_) return ScanEnd::End;
  if (dirty_) flush();
  uint32_t r = recno_;
  for (;;) {
    // Between two windows is a safe point to end at when a signal asked to.
    actOnTermination();
    uint32_t n = 0;
    const char* p = table_->recordsAt(r, n);
    if (!n) break;
    uint32_t i = test.find(p, n, rl, hideDeleted);
    if (i == n) {
      r += n;
      continue;
    }
    uint32_t at = r + i;
    std::memcpy(rec_.data(), p + size_t(i) * rl, rl);
    recno_ = at;
    eof_ = bof_ = found_ = false;
    ++visited;
    if (!visit()) return ScanEnd::Stopped;
    // The visit may have done anything a block can do.
    if (owner_.areaStamp(number_) != stamp || owner_.current() != number_ || !scansStored() || recno_ != at ||
        eof_ || rt.sets().deleted() != hideDeleted || rt.sets().exact() != exact)
      return ScanEnd::Changed;
    // A change the visit made reaches the table before the walk goes on, as a SKIP writes it.
    if (dirty_) flush();
    r = at + 1;
  }
  bof_ = found_ = false;
  loadPhantom();
  return ScanEnd::End;
}

}  // namespace host::rdd
