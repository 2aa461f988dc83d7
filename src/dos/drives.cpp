// The drive table, the current drive and the per-drive current directories.
#include "dos/drives.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/file.h"
#include "dos/path.h"

namespace dos {

namespace {

struct DriveState {
  bool loaded = false;
  std::map<char, std::string> roots;  // canonical host directories, "/" or without trailing "/"
  std::map<char, std::string> dirs;   // host current directory of each drive
  char current = 'C';
};

DriveState& state() {
  static DriveState s;
  return s;
}

std::string workingDir() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// Symbolic links in a root would keep getcwd() from ever matching it.
std::string canonical(const std::string& dir) {
  char buf[PATH_MAX];
  std::string s = realpath(dir.c_str(), buf) ? std::string(buf) : dir;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The drive whose root holds a host path most closely, 0 when none does.
char driveOf(const DriveState& s, const std::string& path) {
  char best = 0;
  size_t bestLen = 0;
  for (const auto& [letter, root] : s.roots)
    if (hostWithin(path, root) && (best == 0 || root.size() > bestLen)) {
      best = letter;
      bestLen = root.size();
    }
  return best;
}

bool parseTable(std::string_view spec, std::map<char, std::string>& out) {
  out.clear();
  size_t i = 0;
  while (i <= spec.size()) {
    size_t j = spec.find_first_of(",;", i);
    if (j == std::string_view::npos) j = spec.size();
    std::string_view item = spec.substr(i, j - i);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty()) {
      size_t eq = item.find('=');
      std::string_view letter = item.substr(0, eq == std::string_view::npos ? 0 : eq);
      if (letter.size() == 2 && letter[1] == ':') letter.remove_suffix(1);
      if (eq == std::string_view::npos || letter.size() != 1 || !std::isalpha((unsigned char)letter[0])) return false;
      std::string dir(item.substr(eq + 1));
      if (dir.empty() || dir[0] != '/') return false;
      out[char(std::toupper((unsigned char)letter[0]))] = canonical(dir);
    }
    i = j + 1;
  }
  return !out.empty();
}

// Picks the current drive from the working directory; every other drive
// starts at its root.
void install(DriveState& s, std::map<char, std::string> roots) {
  s.roots = std::move(roots);
  s.dirs.clear();
  for (const auto& [letter, root] : s.roots) s.dirs[letter] = root;
  std::string wd = workingDir();
  char d = driveOf(s, wd);
  if (d) {
    s.current = d;
    s.dirs[d] = wd;
  } else {
    s.current = s.roots.count('C') ? 'C' : s.roots.begin()->first;
  }
  s.loaded = true;
}

void loadFromEnvironment(DriveState& s) {
  std::map<char, std::string> roots;
  const char* env = std::getenv("VEXOR_DRIVES");
  if (!env || !parseTable(env, roots)) roots = {{'C', "/"}};
  install(s, std::move(roots));
}

// Brings the state up to date with the working directory, which others may
// have moved with chdir().
DriveState& synced() {
  DriveState& s = state();
  if (!s.loaded) loadFromEnvironment(s);
  std::string wd = workingDir();
  // Nested roots (C=/ and D=/mnt/d): staying inside the current drive's root
  // keeps that drive current.
  if (!wd.empty() && hostWithin(wd, s.roots[s.current])) {
    s.dirs[s.current] = wd;
  } else if (char d = driveOf(s, wd)) {
    s.current = d;
    s.dirs[d] = wd;
  }
  return s;
}

char normal(char letter) { return char(std::toupper((unsigned char)letter)); }

bool isDirectory(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool hostWithin(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

bool setDriveTable(std::string_view spec) {
  std::map<char, std::string> roots;
  if (!parseTable(spec, roots)) return false;
  install(state(), std::move(roots));
  return true;
}

void resetDriveTable() { loadFromEnvironment(state()); }

std::string driveTable() {
  DriveState& s = synced();
  std::string out;
  for (const auto& [letter, root] : s.roots) {
    if (!out.empty()) out += ',';
    out += letter;
    out += '=';
    out += root;
  }
  return out;
}

std::string driveRoot(char letter) {
  DriveState& s = synced();
  auto it = s.roots.find(normal(letter));
  return it == s.roots.end() ? std::string() : it->second;
}

bool driveExists(char letter) { return !driveRoot(letter).empty(); }

char currentDrive() { return synced().current; }

std::string currentHostDir(char drive) {
  DriveState& s = synced();
  char d = drive ? normal(drive) : s.current;
  auto it = s.dirs.find(d);
  if (it == s.dirs.end()) return {};
  // A working directory outside every drive: relative names stay where the
  // user started.
  if (d == s.current && drive == 0) {
    std::string wd = workingDir();
    if (!wd.empty() && !driveOf(s, wd)) return wd;
  }
  return it->second;
}

bool currentDir(char drive, std::string& out) {
  DriveState& s = synced();
  char d = drive ? normal(drive) : s.current;
  auto it = s.dirs.find(d);
  if (it == s.dirs.end()) return false;
  const std::string& root = s.roots[d];
  std::string rel = it->second.substr(root == "/" ? 1 : root.size());
  if (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
  for (char& c : rel)
    if (c == '/') c = '\\';
  out = rel;
  return true;
}

std::string currentPath(char drive) {
  std::string dir;
  char d = drive ? normal(drive) : currentDrive();
  if (!currentDir(d, dir)) return {};
  return std::string(1, d) + ":\\" + dir;
}

bool changeDrive(char letter) {
  DriveState& s = synced();
  char d = normal(letter);
  auto it = s.dirs.find(d);
  if (it == s.dirs.end()) return false;
  s.current = d;
  // A drive whose directory vanished still becomes current, as DOS allows.
  if (chdir(it->second.c_str()) != 0 && chdir(s.roots[d].c_str()) == 0) it->second = s.roots[d];
  return true;
}

int changeDir(std::string_view dosPath) {
  std::string_view p = dosPath;
  while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
  char d = 0;
  if (p.size() >= 2 && p[1] == ':') {
    if (!driveExists(p[0])) return DE_INVALID_DRIVE;
    d = normal(p[0]);
    if (p.size() == 2) return 0;  // "D:" alone names the directory that is already current
  }
  if (p.empty()) return DE_PATH_NOT_FOUND;
  HostName h = resolve(p);
  if (h.path.empty()) return DE_INVALID_DRIVE;
  if (!h.exists || !isDirectory(h.path)) return DE_PATH_NOT_FOUND;
  DriveState& s = synced();
  // Without a letter the current drive's directory changes, even where
  // another drive's root lies inside its tree (C=/ and D=/mnt/d).
  if (!d) d = hostWithin(h.path, s.roots[s.current]) ? s.current : driveOf(s, h.path);
  if (!d) return DE_PATH_NOT_FOUND;
  if (!hostWithin(h.path, s.roots[d])) return DE_PATH_NOT_FOUND;
  if (d == s.current) {
    if (chdir(h.path.c_str()) != 0) return dosError(errno);
  }
  s.dirs[d] = h.path;
  return 0;
}

}  // namespace dos
