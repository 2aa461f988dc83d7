// An open file over a POSIX descriptor: positional reads and writes, DOS share modes and byte-range locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dos {

// DOS error numbers, as FERROR() and the error objects' osCode report them.
enum DosError : int {
  DE_OK = 0,
  DE_INVALID_FUNCTION = 1,
  DE_FILE_NOT_FOUND = 2,
  DE_PATH_NOT_FOUND = 3,
  DE_TOO_MANY_OPEN = 4,
  DE_ACCESS_DENIED = 5,
  DE_INVALID_HANDLE = 6,
  DE_INSUFFICIENT_MEMORY = 8,
  DE_INVALID_ACCESS = 12,
  DE_INVALID_DRIVE = 15,
  DE_CURRENT_DIRECTORY = 16,  // removing the current directory
  DE_NOT_SAME_DEVICE = 17,
  DE_NO_MORE_FILES = 18,
  DE_WRITE_PROTECT = 19,
  DE_WRITE_FAULT = 29,
  DE_READ_FAULT = 30,
  DE_SHARING_VIOLATION = 32,
  DE_LOCK_VIOLATION = 33,
  DE_DISK_FULL = 39,
  DE_FILE_EXISTS = 80,
};

// The DOS error number for an errno value. ENOENT gives "file not found";
// callers that know the directory is missing use DE_PATH_NOT_FOUND.
int dosError(int errnoValue);

enum class Access : uint8_t { Read, Write, ReadWrite };

// Who else may open the file while this open lasts, as DOS SHARE enforces it:
// Compat and DenyNone let everyone in; DenyWrite refuses opens that write and
// is refused when someone already writes; DenyRead likewise for reading;
// Exclusive is both. Enforced with OS locks on a few bytes far above any data
// or record lock (see kShareRegion), so it holds across processes and
// between two opens in one process.
enum class Share : uint8_t { Compat, Exclusive, DenyWrite, DenyRead, DenyNone };

struct OpenMode {
  Access access = Access::Read;
  Share share = Share::Compat;
  bool create = false;     // create when missing
  bool truncate = false;   // empty an existing file
  bool mustBeNew = false;  // fail with DE_FILE_EXISTS when it exists
  // Refuse (DE_ACCESS_DENIED) anything but a plain file, without waiting on
  // a FIFO or device that has no other end.
  bool regularOnly = false;
};

// Offset of the share-mode bytes (who reads, writes, refuses readers, refuses writers). Data and the DBF
// driver's lock region (1,000,000,000 .. 2,000,000,000) stay far below.
constexpr uint64_t kShareRegion = 0x7FFFFFFF00000000ull;

// One open of a file. Move-only; closing releases every lock this open holds
// and no other's: locks are open-file-description locks (F_OFD_SETLK) where
// the kernel has them, so two File objects on one file in one process exclude
// each other exactly as two processes do. Where only classic POSIX locks
// exist, locks are per process and closing any descriptor of the file drops
// them all.
class File {
 public:
  File() = default;
  ~File();
  File(File&& o) noexcept;
  File& operator=(File&& o) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens a host path (already resolved through dos::hostPath). On failure
  // the result is closed and error() holds the DOS error number
  // (DE_SHARING_VIOLATION when another open's share mode refuses this one).
  static File open(const std::string& hostPath, const OpenMode& mode);
  // Shorthands: read-only shared, read-write shared, create-or-truncate read-write.
  static File openRead(const std::string& hostPath);
  static File openReadWrite(const std::string& hostPath, Share share = Share::Compat);
  static File create(const std::string& hostPath, Share share = Share::Compat);

  bool isOpen() const { return fd_ >= 0; }
  explicit operator bool() const { return isOpen(); }
  // DOS error number of the last failed operation (0 after a success).
  int error() const { return err_; }
  int fd() const { return fd_; }
  Access access() const { return access_; }

  // Reads up to n bytes at offset; fewer at the end of the file. -1 on error.
  long long readAt(uint64_t offset, void* buf, size_t n);
  // Writes all n bytes at offset (retrying short writes). Returns the number
  // written: less than n only when the device refused (disk full), -1 on error.
  long long writeAt(uint64_t offset, const void* buf, size_t n);
  // Size in bytes, -1 on error.
  long long size();
  bool truncate(uint64_t newSize);
  // Flushes data and metadata to the device (COMMIT).
  bool sync();
  void close();

  // Locks [offset, offset+length). Never waits: false at once when another
  // open holds a conflicting lock (error() = DE_LOCK_VIOLATION). exclusive
  // means a write lock (excludes every other lock), otherwise a read lock
  // (excludes only write locks). Locking again over a range this open holds
  // converts it. A read-only open can still take exclusive locks (through a
  // companion read-write open of the same file when the file is writable;
  // otherwise the lock is taken as a read lock after checking that no other
  // open holds the range, which still keeps other writers' locks out).
  bool lock(uint64_t offset, uint64_t length, bool exclusive = true);
  bool unlock(uint64_t offset, uint64_t length);
  // True when another open holds a lock that would refuse lock(offset,
  // length, exclusive) from this one. Takes nothing.
  bool lockedElsewhere(uint64_t offset, uint64_t length, bool exclusive = true);

 private:
  bool takeShareLocks(Share share);
  int lockFd();
  int place(short type, uint64_t offset, uint64_t length);
  int fd_ = -1;
  int lockFd_ = -1;  // read-write companion that holds the locks of a read-only or write-only open
  int err_ = 0;
  Access access_ = Access::Read;
  bool companionTried_ = false;
};

}  // namespace dos
