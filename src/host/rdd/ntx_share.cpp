// Shared use of an index: the file lock each operation holds, catching up with other writers under it, the mark of a change.
#include <chrono>
#include <thread>

#include "host/core/error.h"
#include "host/rdd/ntx_tree.h"

namespace host::rdd {

namespace {
// Writers hold the lock for one key change, so waits are short; a wait
// this long means a lock that is never let go (two areas of one process
// on one index, one reading inside the other's change).
constexpr auto kLockPatience = std::chrono::seconds(10);
}  // namespace

void NtxTree::lockFile(bool write) {
  OsFile& f = pager_.file();
  auto until = std::chrono::steady_clock::now() + kLockPatience;
  for (int tries = 0; !f.lock(kLockBase, 1, write); ++tries) {
    if (std::chrono::steady_clock::now() > until)
      throw RddError(EG_LOCK, 1038, path_, "Lock error: index held by another user");
    if (tries < 64) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void NtxTree::unlockFile() { pager_.file().unlock(kLockBase, 1); }

NtxTree::Access::Access(NtxTree& t, bool write) : t_(t), write_(write), active_(t.shared_) {
  if (!active_) return;
  if (t_.lockDepth_++ > 0) return;  // inside a change that holds the write lock already
  outer_ = true;
  t_.lockFile(write);
  try {
    if (t_.pager_.refresh()) t_.pathValid_ = false;
  } catch (...) {
    --t_.lockDepth_;
    t_.unlockFile();
    outer_ = active_ = false;
    throw;
  }
}

void NtxTree::Access::done() {
  if (outer_ && write_) t_.pager_.flush();
}

NtxTree::Access::~Access() {
  if (!active_) return;
  --t_.lockDepth_;
  if (outer_) t_.unlockFile();
}

bool NtxTree::interrupted() {
  if (!shared_) return pager_.openedChanging();
  // A live writer's mark is no sign of trouble: look under the lock.
  lockFile(false);
  bool marked = false;
  try {
    marked = pager_.changingOnDisk();
  } catch (...) {
    unlockFile();
    throw;
  }
  unlockFile();
  return marked;
}

void NtxTree::beginChange() {
  if (shared_ && lockDepth_ == 0) {
    lockFile(true);
    ++lockDepth_;
    try {
      if (pager_.refresh()) pathValid_ = false;
    } catch (...) {
      --lockDepth_;
      unlockFile();
      throw;
    }
  } else if (shared_) {
    ++lockDepth_;
  }
  pager_.markChanging();
}

void NtxTree::endChange(bool completed) {
  if (!shared_ || lockDepth_ == 0) return;
  if (--lockDepth_ > 0) return;
  struct Release {
    NtxTree& t;
    ~Release() { t.unlockFile(); }
  } release{*this};
  if (completed) pager_.flush();
}

}  // namespace host::rdd
