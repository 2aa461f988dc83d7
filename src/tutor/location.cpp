// Where the tutor tables live: VEXOR, the build's writable copy beside the program, or a per-user copy of an install.
#include <cstdlib>

#include "dos/fileops.h"
#include "dos/path.h"
#include "dos/progdir.h"
#include "lifecycle/xbase.h"
#include "tutor/tutor.h"

namespace vexor {

namespace {

std::string envValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? alltrim(v) : std::string();
}

bool hasTutor(const std::string& dir) { return !dir.empty() && dos::resolve(dir + "/KVTUTOR.DBF").exists; }

// An install keeps the shipped tables read-only under share/; the page last
// shown is written into them, so each user works on a copy of their own,
// refreshed when the install is newer.
std::string userCopy(const std::string& shipped) {
  std::string base = envValue("XDG_DATA_HOME");
  if (base.empty()) {
    std::string home = envValue("HOME");
    if (home.empty()) return {};
    base = home + "/.local/share";
  }
  std::string copy = base + "/vexor/tutor";
  std::vector<dos::DirEntry> files = dos::listDir(shipped + "/*.*");
  std::vector<dos::DirEntry> have = dos::listDir(copy + "/KVTUTOR.DBF");
  bool fresh = !have.empty();
  for (const dos::DirEntry& f : files)
    if (fresh && upper(f.name) == "KVTUTOR.DBF" && f.modified > have.front().modified) fresh = false;
  if (fresh) return copy;
  if (dos::makeDirectories(copy) != 0) return {};
  for (const dos::DirEntry& f : files)
    if (dos::copyFile(f.hostPath, copy + "/" + f.name) != 0) return {};
  return copy;
}

}  // namespace

std::string tutorDirectory() {
  std::string dir = envValue("VEXOR");
  if (!dir.empty()) return dir;
  std::string prog = dos::programDirectory();
  if (prog.empty()) return {};
  if (hasTutor(prog + "/lessons")) return prog + "/lessons";
  std::string shipped = prog + "/../share/vexor/tutor";
  if (hasTutor(shipped)) return userCopy(shipped);
  return {};
}

}  // namespace vexor
