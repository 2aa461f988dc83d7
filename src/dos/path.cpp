// File names: separators, case-insensitive lookup, wildcards and the SET DEFAULT/PATH search.
#include "dos/path.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/drives.h"
#include "dos/file.h"
#include "host/core/runtime.h"

namespace dos {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i])) return false;
  return true;
}

std::string join(const std::string& dir, std::string_view name) {
  std::string s = dir;
  if (s.empty() || s.back() != '/') s += '/';
  s += name;
  return s;
}

// The entry of dir whose name equals comp but for case; empty when none.
std::string findIgnoringCase(const std::string& dir, std::string_view comp) {
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (sameIgnoringCase(n, comp) && (best.empty() || n < best)) best = n;
  }
  closedir(d);
  return best;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(s);
}

bool endsWithSeparator(std::string_view s) {
  return !s.empty() && (s.back() == '\\' || s.back() == '/' || s.back() == ':');
}

std::string inDirectory(std::string_view dir, std::string_view name) {
  std::string s(dir);
  if (!endsWithSeparator(s)) s += '\\';
  s += name;
  return s;
}

// One part of a skeleton (name or extension) against one part of a name.
bool matchPart(std::string_view pat, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pat.size() &&
               (pat[p] == '?' || std::toupper((unsigned char)pat[p]) == std::toupper((unsigned char)name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  // What is left of the skeleton may only be wildcards: "?" matches nothing
  // at the end of a part, as DOS pads names with blanks.
  while (p < pat.size() && (pat[p] == '*' || pat[p] == '?')) ++p;
  return p == pat.size();
}

}  // namespace

HostName resolve(std::string_view dosName) {
  HostName out;
  std::string s = trimmed(dosName);
  std::replace(s.begin(), s.end(), '\\', '/');
  char drive = 0;
  if (s.size() >= 2 && s[1] == ':' && std::isalpha((unsigned char)s[0])) {
    drive = char(std::toupper((unsigned char)s[0]));
    s.erase(0, 2);
    if (!driveExists(drive)) {
      out.error = DE_INVALID_DRIVE;
      return out;
    }
  }
  std::string root = driveRoot(drive ? drive : currentDrive());
  std::string cur, floor;
  if (!s.empty() && s[0] == '/') {
    cur = floor = root;
  } else {
    cur = currentHostDir(drive);
    floor = hostWithin(cur, root) ? root : "/";
  }
  bool missing = false;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = s.find('/', i);
    if (j == std::string::npos) j = s.size();
    std::string_view comp(s.data() + i, j - i);
    bool last = s.find_first_not_of('/', j) == std::string::npos;
    i = j + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") {
      if (cur.size() > floor.size()) {
        size_t k = cur.rfind('/');
        cur.erase(k == 0 ? 1 : k);
      }
      continue;
    }
    std::string next = join(cur, comp);
    struct stat st {};
    if (missing || lstat(next.c_str(), &st) == 0) {
      cur = std::move(next);
      continue;
    }
    std::string match = findIgnoringCase(cur, comp);
    if (!match.empty()) {
      cur = join(cur, match);
      continue;
    }
    missing = true;
    cur = std::move(next);
    if (!last) out.error = DE_PATH_NOT_FOUND;
  }
  out.path = std::move(cur);
  struct stat st {};
  out.exists = !missing && stat(out.path.c_str(), &st) == 0;
  out.isDir = out.exists && S_ISDIR(st.st_mode);
  return out;
}

std::string hostPath(std::string_view dosName) { return resolve(dosName).path; }

std::string withDefaultExtension(std::string_view dosName, std::string_view ext) {
  std::string n(dosName);
  while (!n.empty() && n.back() == ' ') n.pop_back();
  size_t sep = n.find_last_of("/\\:");
  size_t dot = n.find_last_of('.');
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) return n;
  // Added in lower case: Linux tools look for "*.dbf", and lookups ignore case anyway.
  for (char c : ext) n += char(std::tolower((unsigned char)c));
  return n;
}

std::string withSiblingExtension(std::string_view name, std::string_view ext) {
  std::string n(name);
  size_t sep = n.find_last_of("/\\:");
  size_t dot = n.find_last_of('.');
  bool upperCase = false;
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) {
    std::string_view own = std::string_view(n).substr(dot + 1);
    upperCase = std::any_of(own.begin(), own.end(), [](unsigned char c) { return std::isupper(c); }) &&
                std::none_of(own.begin(), own.end(), [](unsigned char c) { return std::islower(c); });
    n.resize(dot);
  }
  for (char c : ext) n += char(upperCase ? std::toupper((unsigned char)c) : std::tolower((unsigned char)c));
  return n;
}

std::string besideFile(const std::string& hostFile, std::string_view ext) {
  std::string want = withSiblingExtension(hostFile, ext);
  struct stat st {};
  if (lstat(want.c_str(), &st) == 0) return want;
  size_t cut = want.rfind('/');
  std::string dir = cut == std::string::npos ? std::string(".") : cut == 0 ? std::string("/") : want.substr(0, cut);
  std::string match = findIgnoringCase(dir, std::string_view(want).substr(cut == std::string::npos ? 0 : cut + 1));
  return match.empty() ? want : join(dir, match);
}

bool hasDirectory(std::string_view n) {
  return n.find_first_of("\\/") != std::string_view::npos || (n.size() >= 2 && n[1] == ':');
}

std::string withDefault(host::Runtime& rt, std::string_view dosName) {
  const host::Value& v = rt.sets().get(host::SET_DEFAULT);
  std::string def = v.isChar() ? trimmed(v.str()) : std::string();
  if (def.empty() || hasDirectory(dosName)) return std::string(dosName);
  return inDirectory(def, dosName);
}

std::vector<std::string> searchPath(host::Runtime& rt) {
  std::vector<std::string> out;
  const host::Value& v = rt.sets().get(host::SET_PATH);
  if (!v.isChar()) return out;
  std::string_view s = v.str();
  size_t i = 0;
  while (i <= s.size()) {
    size_t j = s.find_first_of(";,", i);
    if (j == std::string_view::npos) j = s.size();
    std::string item = trimmed(s.substr(i, j - i));
    if (!item.empty()) out.push_back(std::move(item));
    i = j + 1;
  }
  return out;
}

std::string findFile(host::Runtime& rt, std::string_view dosName) {
  HostName h = resolve(withDefault(rt, dosName));
  if (h.exists && !h.isDir) return h.path;
  if (hasDirectory(dosName)) return {};
  for (const std::string& dir : searchPath(rt)) {
    h = resolve(inDirectory(dir, dosName));
    if (h.exists && !h.isDir) return h.path;
  }
  return {};
}

std::string spelledAsFound(host::Runtime& rt, std::string_view dosName) {
  std::string name = trimmed(dosName);
  std::string found = findFile(rt, name);
  if (found.empty()) return name;
  size_t cut = name.find_last_of("\\/:");
  return name.substr(0, cut == std::string::npos ? 0 : cut + 1) + found.substr(found.rfind('/') + 1);
}

std::string createPath(host::Runtime& rt, std::string_view dosName) {
  return resolve(withDefault(rt, dosName)).path;
}

bool hasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool wildMatch(std::string_view skeleton, std::string_view name) {
  size_t sd = skeleton.rfind('.');
  if (sd == std::string_view::npos) return matchPart(skeleton, name);
  if (skeleton == "*.*") return true;
  size_t nd = name.rfind('.');
  std::string_view base = nd == std::string_view::npos ? name : name.substr(0, nd);
  std::string_view ext = nd == std::string_view::npos ? std::string_view() : name.substr(nd + 1);
  return matchPart(skeleton.substr(0, sd), base) && matchPart(skeleton.substr(sd + 1), ext);
}

std::vector<DirEntry> listDir(std::string_view dosSkeleton, bool withDirs, bool withHidden) {
  std::string skel = trimmed(dosSkeleton);
  size_t cut = skel.find_last_of("\\/");
  if (cut == std::string::npos && skel.size() >= 2 && skel[1] == ':') cut = 1;
  std::string dirPart = cut == std::string::npos ? std::string() : skel.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? skel : skel.substr(cut + 1);
  if (pattern.empty()) pattern = "*.*";
  std::vector<DirEntry> out;
  HostName dir = resolve(dirPart);
  if (!dir.isDir) return out;
  auto add = [&](const std::string& name, const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return;
    DirEntry e;
    e.isDir = S_ISDIR(st.st_mode);
    if (e.isDir && !withDirs) return;
    e.name = name;
    e.hostPath = path;
    e.size = e.isDir ? 0 : uint64_t(st.st_size);
    e.modified = st.st_mtime;
    e.readOnly = (st.st_mode & 0222) == 0;
    e.hidden = !name.empty() && name[0] == '.';
    out.push_back(std::move(e));
  };
  if (!hasWildcards(pattern)) {
    HostName h = resolve(dirPart + pattern);
    if (h.exists) add(h.path.substr(h.path.rfind('/') + 1), h.path);
    return out;
  }
  DIR* d = opendir(dir.path.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (n[0] == '.' && !withHidden) continue;
    if (wildMatch(pattern, n)) add(n, join(dir.path, n));
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

bool fileExists(host::Runtime& rt, std::string_view dosSkeleton) {
  if (!hasWildcards(dosSkeleton)) return !findFile(rt, dosSkeleton).empty();
  if (!listDir(withDefault(rt, dosSkeleton)).empty()) return true;
  if (hasDirectory(dosSkeleton)) return false;
  for (const std::string& dir : searchPath(rt))
    if (!listDir(inDirectory(dir, dosSkeleton)).empty()) return true;
  return false;
}

}  // namespace dos
