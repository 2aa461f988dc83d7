// The driver's file access over dos::File, reporting failures as RddError with the DOS error number.
#include "host/rdd/osfile.h"

#include "host/core/error.h"
#include "host/rdd/rdd_error.h"

namespace host::rdd {

OsFile::Opened OsFile::open(const std::string& path, bool readOnly, bool exclusive) {
  path_ = path;
  dos::OpenMode m;
  m.access = readOnly ? dos::Access::Read : dos::Access::ReadWrite;
  m.share = exclusive ? dos::Share::Exclusive : dos::Share::DenyNone;
  // A FIFO or device in place of a table would block or feed endless bytes.
  m.regularOnly = true;
  f_ = dos::File::open(path, m);
  if (f_.isOpen()) return Opened::Ok;
  return f_.error() == dos::DE_SHARING_VIOLATION ? Opened::Refused : Opened::Failed;
}

bool OsFile::create(const std::string& path) {
  path_ = path;
  dos::OpenMode m{dos::Access::ReadWrite, dos::Share::Exclusive};
  m.create = m.truncate = m.regularOnly = true;
  f_ = dos::File::open(path, m);
  return f_.isOpen();
}

size_t OsFile::readAt(uint64_t off, void* buf, size_t n) {
  long long r = f_.readAt(off, buf, n);
  if (r < 0) throw RddError(EG_READ, 1010, path_, "Read error", f_.error());
  return size_t(r);
}

void OsFile::writeAt(uint64_t off, const void* buf, size_t n) {
  long long r = f_.writeAt(off, buf, n);
  if (r < 0 || size_t(r) != n) throw RddError(EG_WRITE, 1011, path_, "Write error", f_.error());
}

uint64_t OsFile::size() {
  long long s = f_.size();
  if (s < 0) throw RddError(EG_READ, 1010, path_, "Read error", f_.error());
  return uint64_t(s);
}

void OsFile::truncate(uint64_t len) {
  if (!f_.truncate(len)) throw RddError(EG_WRITE, 1011, path_, "Write error", f_.error());
}

}  // namespace host::rdd
