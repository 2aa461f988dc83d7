// Whole-file operations on host paths: erase, rename, copy, read and write, refusing what would lose data.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// Each returns 0 or a DOS error number.

// True while some open of the file (in any process) made through dos::File
// announces itself in the share region: a table in use, a file held by FOPEN.
bool inUse(const std::string& hostPath);

// Deletes a file. A directory, or a file in use, gives DE_ACCESS_DENIED (as
// DOS with file sharing refuses to delete an open file).
int eraseFile(const std::string& hostPath);
// Renames within one drive. An existing target gives DE_ACCESS_DENIED, as on
// DOS; a file in use likewise.
int renameFile(const std::string& from, const std::string& to);
// Puts a finished file in the place of another in one step, so that the
// name always holds either the old file or the new one complete (a rename
// over the target; across file systems a safe copy, then the source erased).
// A target in use gives DE_SHARING_VIOLATION. The new file takes the
// permissions of the one it replaces.
int replaceFile(const std::string& from, const std::string& to);
// Copies bytes. Copying a file onto itself is refused (DE_ACCESS_DENIED)
// instead of emptying it, and so is a read-only target (one the user may
// not write, or without any write permission: the DOS read-only attribute);
// the target is written under a temporary name and put in place at the end,
// so a full disk leaves the old target intact. A target in use gives
// DE_SHARING_VIOLATION: its users would keep writing to the file it replaced.
int copyFile(const std::string& from, const std::string& to);
// The whole file.
int readWhole(const std::string& hostPath, std::string& out);
// Replaces a file's contents the same safe way, and refuses a read-only file
// or one in use likewise (the new file keeps the permissions the old one
// had; a symbolic link keeps pointing at its target, which is what changes).
int writeWhole(const std::string& hostPath, std::string_view bytes);

}  // namespace dos
