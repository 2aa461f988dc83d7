// DOS file names on Linux: drive letters, both separators, case-insensitive lookup, SET DEFAULT/PATH search.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace host {
class Runtime;
}

namespace dos {

// A user's name resolved to the host: "\" and "/" both separate, "X:" picks
// a drive of the drive table (drives.h), a leading separator starts at the
// drive's root, anything else starts at the drive's current directory, "."
// and ".." work (never above the drive's root), trailing blanks are dropped,
// and every component that exists is matched case-insensitively (when
// several differ only in case, the exact spelling wins, else the first in
// byte order). Components that do not exist keep the spelling given.
struct HostName {
  std::string path;  // host path; empty when the drive does not exist
  int error = 0;     // 0, DE_INVALID_DRIVE, or DE_PATH_NOT_FOUND (a directory on the way is missing)
  bool exists = false;
  bool isDir = false;
};
HostName resolve(std::string_view dosName);

// The host path a user's file name stands for: "\" and "/" both separate
// directories, a drive letter maps through the drive table, and each
// component that exists is matched case-insensitively. A name whose
// directory does not exist maps to the name as given (so that creating it
// fails cleanly); a drive that does not exist maps to an empty string.
// Relative names are relative to the current directory.
std::string hostPath(std::string_view dosName);

// An existing file for a name the user typed: as named (relative to SET
// DEFAULT when it has no directory), then in each SET PATH directory.
// Empty when not found. Directories are not files.
std::string findFile(host::Runtime& rt, std::string_view dosName);

// The name with its file part spelled as the file findFile() finds is on
// disk: "people.dbf" shows as "PEOPLE.DBF" when that is the file. Unchanged
// when there is none.
std::string spelledAsFound(host::Runtime& rt, std::string_view dosName);

// Where a new file of this name is created: SET DEFAULT applies to names
// without a directory.
std::string createPath(host::Runtime& rt, std::string_view dosName);

// True when the name carries a drive or a directory, so that SET DEFAULT
// and SET PATH do not apply to it.
bool hasDirectory(std::string_view dosName);
// The name with SET DEFAULT put in front when it has no directory of its own.
std::string withDefault(host::Runtime& rt, std::string_view dosName);
// The name, trailing blanks cut, with `ext` (".DBF") added in lower case
// when it has no extension of its own; the name and an extension it carries
// keep the case they were given.
std::string withDefaultExtension(std::string_view dosName, std::string_view ext);
// The name with its extension replaced by `ext` (".DBT"), upper case when the
// name's own extension is, else lower case: X.DBF gives X.DBT, x.dbf x.dbt.
std::string withSiblingExtension(std::string_view name, std::string_view ext);
// The host file beside hostFile with the same stem and extension `ext`: one
// that exists whatever its case, else as withSiblingExtension spells it.
std::string besideFile(const std::string& hostFile, std::string_view ext);
// The SET PATH list, split at ";" and ",", blanks trimmed, empty entries dropped.
std::vector<std::string> searchPath(host::Runtime& rt);

// Wildcards of DOS skeletons: "*" matches any run of characters and "?" one
// character (or none at the end of a name part), case-insensitively. When
// the skeleton has a ".", name and extension (after the last ".") match
// separately, so "*.DBF" needs the extension DBF, "*." means no extension
// and "*.*" matches every name; without one it matches the whole name.
bool wildMatch(std::string_view skeleton, std::string_view name);
bool hasWildcards(std::string_view name);

struct DirEntry {
  std::string name;      // as stored on the host
  std::string hostPath;
  uint64_t size = 0;
  std::time_t modified = 0;
  bool isDir = false;
  bool readOnly = false;  // no write permission bits at all
  bool hidden = false;    // a host name starting with "."
};
// The entries a skeleton ("DATA\*.DBF", "*.*", "CUSTOMER.DBF") names, in
// byte order of name; the directory part resolves like any name.
// Directories only when withDirs; hidden entries only when withHidden.
std::vector<DirEntry> listDir(std::string_view dosSkeleton, bool withDirs = false, bool withHidden = false);

// FILE(): whether a file matching the name (wildcards allowed) exists in
// SET DEFAULT or, when the name has no directory, any SET PATH directory.
bool fileExists(host::Runtime& rt, std::string_view dosSkeleton);

}  // namespace dos
