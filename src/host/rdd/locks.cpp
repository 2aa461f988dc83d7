// Record and file locks of a work area as operating-system byte-range locks at the platform's offsets.
#include <algorithm>

#include "host/rdd/workarea.h"
#include "host/rdd/workareas.h"

namespace host::rdd {

bool WorkArea::isLocked(uint32_t recno) const {
  return std::find(locks_.begin(), locks_.end(), recno) != locks_.end();
}

// RLOCK releases the area's other locks first, as the platform's function does.
bool WorkArea::rlock(uint32_t recno) {
  if (!table_) return false;
  if (!shared_) return true;  // exclusive use: every record is ours
  if (flocked_) return true;
  if (isLocked(recno)) return true;
  flush();
  unlock();
  if (recno < 1) return false;
  if (!table_->file().lock(recordLockOffset(recno), 1, true)) return false;
  locks_.push_back(recno);
  // Another user may have changed the record until now: the change we are
  // about to make starts from what is in the file.
  if (recno == recno_) rereadCurrent();
  return true;
}

void WorkArea::rereadCurrent() {
  table_->refresh();
  if (eof_ || recno_ > table_->recCount()) return;
  load(recno_);
  synced_ = false;
}

bool WorkArea::flock() {
  if (!table_) return false;
  if (!shared_) return true;
  if (flocked_) return true;
  flush();
  unlock();
  if (!table_->file().lock(kLockBase, kFileLockLen, true)) return false;
  flocked_ = true;
  rereadCurrent();
  return true;
}

void WorkArea::unlock() {
  if (!table_) return;
  flush();
  // Another user sees our changes once the lock is gone: they must be in the file by then.
  if (flocked_ || !locks_.empty()) {
    flushOrders();
    table_->flush(today());
  }
  OsFile& f = table_->file();
  if (flocked_) f.unlock(kLockBase, kFileLockLen);
  for (uint32_t r : locks_) f.unlock(recordLockOffset(r), 1);
  locks_.clear();
  flocked_ = false;
}

}  // namespace host::rdd
