// Whole-file operations: erase, rename, copy, read and write through temporary files.
#include "dos/fileops.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/file.h"

namespace dos {

namespace {

int statError(const std::string& p, struct stat& st) {
  if (stat(p.c_str(), &st) == 0) return 0;
  return errno == ENOENT ? DE_FILE_NOT_FOUND : dosError(errno);
}

// Where a write to p really lands: a symbolic link's target.
std::string realTarget(const std::string& p) {
  char buf[PATH_MAX];
  if (realpath(p.c_str(), buf)) return buf;
  return p;
}

// Writes bytes produced by fill() to a temporary file beside target, then
// renames it into place.
template <class Fill>
int replaceWith(const std::string& target, mode_t mode, Fill fill) {
  std::string tmpl = target + ".vxXXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0 && errno == EACCES) {
    // A directory we may not add to, holding a file we may write: in place.
    fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return dosError(errno);
    int err = fill(fd);
    if (::close(fd) != 0 && err == 0) err = DE_WRITE_FAULT;
    return err;
  }
  if (fd < 0) return dosError(errno);
  fchmod(fd, mode);
  int err = fill(fd);
  if (err == 0 && fsync(fd) != 0) err = DE_WRITE_FAULT;
  if (::close(fd) != 0 && err == 0) err = DE_WRITE_FAULT;
  if (err == 0 && rename(tmpl.c_str(), target.c_str()) != 0) err = dosError(errno);
  if (err != 0) unlink(tmpl.c_str());
  return err;
}

int writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return dosError(errno);
    }
    p += w;
    n -= size_t(w);
  }
  return 0;
}

// Whether an existing file may be replaced: a directory, a file the user
// may not write (or one without any write permission, which stands for the
// DOS read-only attribute and binds the superuser too) is refused; so is a
// file in use, whose users would go on writing to the file it replaced.
int replaceable(const std::string& target, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return DE_ACCESS_DENIED;
  if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) return DE_ACCESS_DENIED;
  if (inUse(target)) return DE_SHARING_VIOLATION;
  return 0;
}

mode_t modeFor(const std::string& target) {
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool inUse(const std::string& hostPath) {
  File f = File::open(hostPath, {Access::Read, Share::DenyNone});
  if (!f) return f.error() == DE_SHARING_VIOLATION;
  // Our own probe holds byte 0; anyone else's byte 0..3 means the file is open.
  return f.lockedElsewhere(kShareRegion, 4, true);
}

int eraseFile(const std::string& hostPath) {
  struct stat st {};
  if (int e = statError(hostPath, st)) return e;
  if (S_ISDIR(st.st_mode) || inUse(hostPath)) return DE_ACCESS_DENIED;
  return unlink(hostPath.c_str()) == 0 ? 0 : dosError(errno);
}

int renameFile(const std::string& from, const std::string& to) {
  struct stat st {}, tt {};
  if (int e = statError(from, st)) return e;
  if (lstat(to.c_str(), &tt) == 0) return DE_ACCESS_DENIED;
  if (!S_ISDIR(st.st_mode) && inUse(from)) return DE_ACCESS_DENIED;
  if (rename(from.c_str(), to.c_str()) != 0) return errno == ENOENT ? DE_PATH_NOT_FOUND : dosError(errno);
  return 0;
}

int replaceFile(const std::string& from, const std::string& to) {
  struct stat st {};
  if (int e = statError(from, st)) return e;
  std::string target = realTarget(to);
  if (inUse(target)) return DE_SHARING_VIOLATION;
  // The new file keeps the permissions of the one it replaces.
  struct stat tt {};
  if (stat(target.c_str(), &tt) == 0) chmod(from.c_str(), tt.st_mode & 07777);
  if (rename(from.c_str(), target.c_str()) == 0) return 0;
  if (errno != EXDEV) return dosError(errno);
  if (int e = copyFile(from, target)) return e;
  unlink(from.c_str());
  return 0;
}

int copyFile(const std::string& from, const std::string& to) {
  struct stat st {}, tt {};
  if (int e = statError(from, st)) return e;
  if (S_ISDIR(st.st_mode)) return DE_ACCESS_DENIED;
  std::string target = realTarget(to);
  if (stat(target.c_str(), &tt) == 0) {
    if (tt.st_dev == st.st_dev && tt.st_ino == st.st_ino) return DE_ACCESS_DENIED;
    if (int e = replaceable(target, tt)) return e;
  }
  File src = File::openRead(from);
  if (!src) return src.error();
  return replaceWith(target, modeFor(target), [&](int fd) {
    std::string buf(1 << 16, '\0');
    uint64_t off = 0;
    for (;;) {
      long long n = src.readAt(off, buf.data(), buf.size());
      if (n < 0) return src.error();
      if (n == 0) return 0;
      if (int e = writeAll(fd, buf.data(), size_t(n))) return e;
      off += uint64_t(n);
    }
  });
}

int readWhole(const std::string& hostPath, std::string& out) {
  out.clear();
  File f = File::openRead(hostPath);
  if (!f) return f.error();
  long long size = f.size();
  if (size < 0) return f.error();
  out.resize(size_t(size));
  long long n = f.readAt(0, out.data(), out.size());
  if (n < 0) {
    out.clear();
    return f.error();
  }
  out.resize(size_t(n));
  return 0;
}

int writeWhole(const std::string& hostPath, std::string_view bytes) {
  std::string target = realTarget(hostPath);
  struct stat st {};
  if (stat(target.c_str(), &st) == 0)
    if (int e = replaceable(target, st)) return e;
  return replaceWith(target, modeFor(target), [&](int fd) { return writeAll(fd, bytes.data(), bytes.size()); });
}

}  // namespace dos
