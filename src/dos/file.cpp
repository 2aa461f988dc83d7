// The POSIX side of dos::File: descriptors, positional I/O, share-mode bytes and OFD byte-range locks.
#include "dos/file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

int dosError(int e) {
  switch (e) {
    case 0: return DE_OK;
    case ENOENT: return DE_FILE_NOT_FOUND;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return DE_PATH_NOT_FOUND;
    case EMFILE: case ENFILE: return DE_TOO_MANY_OPEN;
    case EACCES: case EPERM: case EISDIR: case ETXTBSY: return DE_ACCESS_DENIED;
    case EROFS: return DE_WRITE_PROTECT;
    case EBADF: return DE_INVALID_HANDLE;
    case ENOMEM: return DE_INSUFFICIENT_MEMORY;
    case EEXIST: return DE_FILE_EXISTS;
    case EXDEV: return DE_NOT_SAME_DEVICE;
    case ENOSPC: case EDQUOT: case EFBIG: return DE_DISK_FULL;
    case EAGAIN: return DE_LOCK_VIOLATION;
    case EBUSY: return DE_CURRENT_DIRECTORY;
    case EINVAL: return DE_INVALID_ACCESS;
    default: return DE_ACCESS_DENIED;
  }
}

namespace {

// 0: not probed, 1: the kernel has OFD locks, -1: classic POSIX locks only.
int ofdState = 0;

struct flock lockRequest(short type, uint64_t offset, uint64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(offset);
  fl.l_len = off_t(length);
  return fl;
}

int setLock(int fd, short type, uint64_t offset, uint64_t length, bool wait = false) {
  struct flock fl = lockRequest(type, offset, length);
#ifdef F_OFD_SETLK
  if (ofdState >= 0) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) {
      ofdState = 1;
      return 0;
    }
    if (errno != EINVAL || ofdState == 1) return errno;
    ofdState = -1;
    fl.l_pid = 0;
  }
#endif
  return fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == 0 ? 0 : errno;
}

// The conflicting lock's type (F_UNLCK when none), or -1 when the query failed.
int getLock(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock fl = lockRequest(type, offset, length);
#ifdef F_OFD_GETLK
  if (ofdState >= 0) {
    if (fcntl(fd, F_OFD_GETLK, &fl) == 0) return fl.l_type;
    if (errno != EINVAL) return -1;
    ofdState = -1;
    fl.l_pid = 0;
  }
#endif
  return fcntl(fd, F_GETLK, &fl) == 0 ? fl.l_type : -1;
}

bool isLockConflict(int e) { return e == EAGAIN || e == EACCES; }

}  // namespace

File::~File() { close(); }

File::File(File&& o) noexcept
    : fd_(o.fd_), lockFd_(o.lockFd_), err_(o.err_), access_(o.access_), companionTried_(o.companionTried_) {
  o.fd_ = o.lockFd_ = -1;
}

File& File::operator=(File&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    lockFd_ = o.lockFd_;
    err_ = o.err_;
    access_ = o.access_;
    companionTried_ = o.companionTried_;
    o.fd_ = o.lockFd_ = -1;
  }
  return *this;
}

void File::close() {
  if (lockFd_ >= 0) ::close(lockFd_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = lockFd_ = -1;
  companionTried_ = false;
}

File File::open(const std::string& hostPath, const OpenMode& mode) {
  File f;
  f.access_ = mode.access;
  int flags = O_CLOEXEC;
  flags |= mode.access == Access::Read ? O_RDONLY : mode.access == Access::Write ? O_WRONLY : O_RDWR;
  if (mode.create) flags |= O_CREAT;
  if (mode.mustBeNew) flags |= O_CREAT | O_EXCL;
  // Truncation waits until the share check passed: an exclusive holder's
  // data must not be emptied by an open that is about to be refused.
  if (mode.regularOnly) flags |= O_NONBLOCK;
  int fd = ::open(hostPath.c_str(), flags, 0666);
  if (fd < 0) {
    f.err_ = mode.regularOnly && errno == ENXIO ? DE_ACCESS_DENIED : dosError(errno);
    return f;
  }
  struct stat st {};
  bool statted = fstat(fd, &st) == 0;
  if ((statted && S_ISDIR(st.st_mode)) || (mode.regularOnly && (!statted || !S_ISREG(st.st_mode)))) {
    ::close(fd);
    f.err_ = DE_ACCESS_DENIED;
    return f;
  }
  if (mode.regularOnly) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  f.fd_ = fd;
  if (!f.takeShareLocks(mode.share)) {
    f.close();
    f.err_ = DE_SHARING_VIOLATION;
    return f;
  }
  if (mode.truncate && mode.access != Access::Read && ftruncate(fd, 0) != 0) {
    int e = errno;
    f.close();
    f.err_ = dosError(e);
    return f;
  }
  f.err_ = 0;
  return f;
}

File File::openRead(const std::string& hostPath) { return open(hostPath, {Access::Read, Share::Compat}); }

File File::openReadWrite(const std::string& hostPath, Share share) {
  return open(hostPath, {Access::ReadWrite, share});
}

File File::create(const std::string& hostPath, Share share) {
  OpenMode m{Access::ReadWrite, share};
  m.create = m.truncate = true;
  return open(hostPath, m);
}

// The share region holds five bytes: 0 "someone reads", 1 "someone writes",
// 2 "someone refuses readers", 3 "someone refuses writers", each held as a
// read lock by every open it applies to, and 4 a gate held as a write lock
// while an open checks the others' bytes and takes its own, so that two
// opens racing in different processes cannot both pass.
bool File::takeShareLocks(Share share) {
  bool uses[4] = {access_ != Access::Write, access_ != Access::Read,
                  share == Share::Exclusive || share == Share::DenyRead,
                  share == Share::Exclusive || share == Share::DenyWrite};
  // What each byte of ours conflicts with: readers with refusers of readers...
  const int against[4] = {2, 3, 0, 1};
  int fd = lockFd();
  int e;
  do e = setLock(fd, F_WRLCK, kShareRegion + 4, 1, true);
  while (e == EINTR);
  if (e == EBADF) setLock(fd, F_RDLCK, kShareRegion + 4, 1, true);  // no writable descriptor: best effort
  bool ok = true;
  for (int b = 0; b < 4 && ok; ++b)
    if (uses[b] && getLock(fd, F_WRLCK, kShareRegion + against[b], 1) != F_UNLCK) ok = false;
  for (int b = 0; b < 4 && ok; ++b)
    if (uses[b] && place(F_RDLCK, kShareRegion + b, 1) != 0) ok = false;
  setLock(fd, F_UNLCK, kShareRegion + 4, 1);
  return ok;
}

// The descriptor every lock of this open goes through. Read locks need a
// descriptor open for reading and write locks one open for writing, so a
// read-only or write-only open takes a read-write companion of the same file
// at once: one open file description for all its locks, so that they never
// conflict with one another.
int File::lockFd() {
  if (access_ == Access::ReadWrite) return fd_;
  if (lockFd_ >= 0) return lockFd_;
  if (companionTried_) return fd_;
  companionTried_ = true;
  std::string self = "/proc/self/fd/" + std::to_string(fd_);
  lockFd_ = ::open(self.c_str(), O_RDWR | O_CLOEXEC);
  return lockFd_ >= 0 ? lockFd_ : fd_;
}

// Takes a lock through the lock descriptor. Without a companion, a read-only
// open takes a write lock as a read lock once no other open holds the range,
// and a write-only open takes read locks as write locks.
int File::place(short type, uint64_t offset, uint64_t length) {
  int fd = lockFd();
  Access a = fd == fd_ ? access_ : Access::ReadWrite;
  if (type == F_WRLCK && a == Access::Read) {
    if (getLock(fd, F_WRLCK, offset, length) != F_UNLCK) return EAGAIN;
    type = F_RDLCK;
  } else if (type == F_RDLCK && a == Access::Write) {
    type = F_WRLCK;
  }
  return setLock(fd, type, offset, length);
}

long long File::readAt(uint64_t offset, void* buf, size_t n) {
  if (fd_ < 0) {
    err_ = DE_INVALID_HANDLE;
    return -1;
  }
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    ssize_t r = ::pread(fd_, p + done, n - done, off_t(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      err_ = errno == EBADF ? DE_ACCESS_DENIED : DE_READ_FAULT;
      return done ? (long long)done : -1;
    }
    if (r == 0) break;
    done += size_t(r);
  }
  err_ = 0;
  return (long long)done;
}

long long File::writeAt(uint64_t offset, const void* buf, size_t n) {
  if (fd_ < 0) {
    err_ = DE_INVALID_HANDLE;
    return -1;
  }
  size_t done = 0;
  auto* p = static_cast<const char*>(buf);
  while (done < n) {
    ssize_t w = ::pwrite(fd_, p + done, n - done, off_t(offset + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      err_ = errno == EBADF ? DE_ACCESS_DENIED : dosError(errno);
      return done ? (long long)done : -1;
    }
    if (w == 0) {
      err_ = DE_DISK_FULL;
      return (long long)done;
    }
    done += size_t(w);
  }
  err_ = 0;
  return (long long)done;
}

long long File::size() {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) {
    err_ = fd_ < 0 ? DE_INVALID_HANDLE : dosError(errno);
    return -1;
  }
  err_ = 0;
  return (long long)st.st_size;
}

bool File::truncate(uint64_t newSize) {
  if (fd_ < 0 || ftruncate(fd_, off_t(newSize)) != 0) {
    err_ = fd_ < 0 ? DE_INVALID_HANDLE : errno == EINVAL || errno == EBADF ? DE_ACCESS_DENIED : dosError(errno);
    return false;
  }
  err_ = 0;
  return true;
}

bool File::sync() {
  if (fd_ < 0 || fsync(fd_) != 0) {
    // A read-only descriptor or a pipe has nothing to flush.
    if (fd_ >= 0 && (errno == EINVAL || errno == EROFS)) return true;
    err_ = fd_ < 0 ? DE_INVALID_HANDLE : DE_WRITE_FAULT;
    return false;
  }
  err_ = 0;
  return true;
}

bool File::lock(uint64_t offset, uint64_t length, bool exclusive) {
  if (fd_ < 0) {
    err_ = DE_INVALID_HANDLE;
    return false;
  }
  if (length == 0) {
    // A zero length means "to the end of all offsets" to fcntl; callers mean nothing.
    err_ = DE_INVALID_ACCESS;
    return false;
  }
  int e = place(exclusive ? F_WRLCK : F_RDLCK, offset, length);
  if (e != 0) {
    err_ = isLockConflict(e) ? DE_LOCK_VIOLATION : dosError(e);
    return false;
  }
  err_ = 0;
  return true;
}

bool File::unlock(uint64_t offset, uint64_t length) {
  if (fd_ < 0) {
    err_ = DE_INVALID_HANDLE;
    return false;
  }
  if (length == 0) return true;
  int e = setLock(lockFd(), F_UNLCK, offset, length);
  err_ = e ? dosError(e) : 0;
  return e == 0;
}

bool File::lockedElsewhere(uint64_t offset, uint64_t length, bool exclusive) {
  if (fd_ < 0 || length == 0) return false;
  int t = getLock(lockFd(), exclusive ? F_WRLCK : F_RDLCK, offset, length);
  return t == F_RDLCK || t == F_WRLCK;
}

}  // namespace dos
