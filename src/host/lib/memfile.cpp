// Memory files: layout, writing, reading and the __M* routines behind SAVE, RESTORE, RELEASE and CLEAR MEMORY.
//
// A memory file is a run of entries and then the byte 0x1A. Each entry is a
// 32-byte header and the value:
//   0..10  name, upper case, padded with zero bytes
//   11     type letter with the high bit set: 0xC3 C, 0xCE N, 0xC4 D, 0xCC L
//   16..17 C: length of the text plus its closing zero (low byte first);
//          N: width (10 when it has none) and decimals; D and L: 1 and 0
//   others not significant (written as zeros)
// Values: C the text and a zero byte; N and D an 8-byte little-endian IEEE
// double (a date as its day number); L one byte, 0 or 1.
#include "host/lib/memfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "dos/file.h"
#include "dos/fileops.h"
#include "dos/path.h"
#include "host/core/memvar.h"
#include "host/lib/libutil.h"

namespace host::lib {

namespace {

constexpr unsigned char kEnd = 0x1A;
constexpr size_t kHeader = 32;
// The length field holds the text plus its zero in 16 bits.
constexpr size_t kMaxText = 0xFFFE;

void putDouble(std::string& out, double d) {
  unsigned char b[8];
  std::memcpy(b, &d, 8);  // the hosts we build for are little-endian, as the file is
  out.append(reinterpret_cast<char*>(b), 8);
}

double getDouble(std::string_view s, size_t at) {
  double d;
  std::memcpy(&d, s.data() + at, 8);
  return d;
}

bool validName(std::string_view n) {
  if (n.empty() || n.size() > 10) return false;
  for (char c : n) {
    auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string encodeMemFile(const std::vector<MemEntry>& entries) {
  std::string out;
  for (const MemEntry& e : entries) {
    const Value& v = e.value;
    unsigned char type;
    if (v.isChar()) type = 0xC3;
    else if (v.isNum()) type = 0xCE;
    else if (v.isDate()) type = 0xC4;
    else if (v.isLogical()) type = 0xCC;
    else continue;
    std::string h(kHeader, '\0');
    std::string name = upperText(e.name.substr(0, 10));
    h.replace(0, name.size(), name);
    h[11] = char(type);
    std::string text;
    if (v.isChar()) {
      text = v.str().substr(0, kMaxText - 1);
      size_t len = text.size() + 1;
      h[16] = char(len & 0xFF);
      h[17] = char(len >> 8);
    } else if (v.isNum()) {
      h[16] = char(v.number().width ? v.number().width : 10);
      h[17] = char(v.number().dec);
    } else {
      h[16] = 1;
    }
    out += h;
    if (v.isChar()) {
      out += text;
      out += '\0';
    } else if (v.isNum()) {
      putDouble(out, v.num());
    } else if (v.isDate()) {
      putDouble(out, double(v.date().jd));
    } else {
      out += char(v.logical() ? 1 : 0);
    }
  }
  out += char(kEnd);
  return out;
}

bool decodeMemFile(std::string_view s, std::vector<MemEntry>& out) {
  std::vector<MemEntry> got;
  size_t at = 0;
  while (true) {
    // Without its end mark a file may have been cut at an entry boundary.
    if (at == s.size()) return false;
    if (static_cast<unsigned char>(s[at]) == kEnd) break;
    if (s.size() - at < kHeader) return false;
    std::string_view h = s.substr(at, kHeader);
    size_t nameLen = 0;
    while (nameLen < 11 && h[nameLen] != '\0') ++nameLen;
    std::string name(h.substr(0, nameLen));
    if (!validName(name)) return false;
    auto type = static_cast<unsigned char>(h[11]);
    size_t lenField = static_cast<unsigned char>(h[16]) | size_t(static_cast<unsigned char>(h[17])) << 8;
    at += kHeader;
    Value v;
    switch (type) {
      case 0xC3:
        if (lenField == 0 || s.size() - at < lenField) return false;
        v = Value(std::string(s.substr(at, lenField - 1)));
        at += lenField;
        break;
      case 0xCE:
        if (s.size() - at < 8) return false;
        v = Value::number(getDouble(s, at), static_cast<unsigned char>(h[16]), static_cast<unsigned char>(h[17]));
        at += 8;
        break;
      case 0xC4: {
        if (s.size() - at < 8) return false;
        double d = getDouble(s, at);
        if (!(d >= 0 && d < 1e8)) return false;  // NaN or no day number any calendar has
        v = Value(Date{int32_t(d)});
        at += 8;
        break;
      }
      case 0xCC:
        if (s.size() - at < 1) return false;
        v = Value(s[at] != 0);
        at += 1;
        break;
      default:
        return false;
    }
    got.push_back(MemEntry{upperText(name), std::move(v)});
  }
  out = std::move(got);
  return true;
}

std::string memFileName(std::string_view name) { return dos::withDefaultExtension(name, ".MEM"); }

namespace {

// Raises a file error; true when the error block asks to try again.
bool fileError(Runtime& rt, int genCode, int subCode, std::string_view description, const std::string& name,
               int osCode) {
  ErrorRef e = makeError(genCode, subCode, name);
  e->description = std::string(description);
  e->filename = name;
  e->osCode = osCode;
  // Retry only: a missing memory file is not the quiet shared-open failure
  // that the start-up handler lets default.
  e->canRetry = true;
  Value r = rt.raise(e);
  return r.isLogical() && r.logical();
}

bool readWhole(const std::string& path, std::string& out, int& err) {
  // Only a plain file: a FIFO with no writer would hold RESTORE for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = fd < 0 ? errno : EACCES;
    if (fd >= 0) ::close(fd);
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "rb");
  if (!f) {
    err = errno;
    ::close(fd);
    return false;
  }
  out.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  err = ok ? 0 : errno;
  std::fclose(f);
  return ok;
}

}  // namespace

void saveMemory(Runtime& rt, std::string_view file, std::string_view skeleton, bool like) {
  std::vector<MemEntry> entries;
  for (const VarInfo& v : rt.memvars().visible()) {
    bool m = skeleton.empty() || Memvars::matches(skeleton, v.name);
    if (m != like && !skeleton.empty()) continue;
    entries.push_back(MemEntry{v.name, *v.value});
  }
  std::string bytes = encodeMemFile(entries);
  std::string name = memFileName(file);
  while (true) {
    // Written beside the target and renamed over it: a failed SAVE leaves
    // the previous file as it was, and a read-only one is refused.
    int err = dos::writeWhole(dos::createPath(rt, name), bytes);
    if (err == 0) return;
    bool retry = err == dos::DE_WRITE_FAULT ? fileError(rt, EG_WRITE, 2008, "Write error", name, err)
                                            : fileError(rt, EG_CREATE, 2006, "Create error", name, err);
    if (!retry) return;
  }
}

void restoreMemory(Runtime& rt, std::string_view file, bool additive) {
  std::string name = memFileName(file);
  std::string bytes;
  while (true) {
    std::string path = dos::findFile(rt, name);
    int err = ENOENT;
    if (!path.empty() && readWhole(path, bytes, err)) break;
    if (!fileError(rt, EG_OPEN, 2005, "Open error", name, err)) return;
  }
  std::vector<MemEntry> entries;
  if (!decodeMemFile(bytes, entries)) {
    std::string shown = dos::spelledAsFound(rt, name);
    ErrorRef e = makeError(EG_READ, 2007, shown);
    e->description = "Read error";
    e->filename = shown;
    e->canDefault = true;
    rt.raise(e);
    return;
  }
  Memvars& mv = rt.memvars();
  if (!additive) mv.clear();
  std::vector<std::pair<std::string, Value*>> publics;
  for (const VarInfo& v : mv.visible())
    if (v.scope == Scope::Public) publics.emplace_back(v.name, v.value);
  for (MemEntry& e : entries) {
    Value* target = nullptr;
    for (auto& [n, p] : publics)
      if (n == Routines::key(e.name)) target = p;
    if (!target) target = &mv.declarePrivate(e.name);
    *target = std::move(e.value);
  }
}

namespace {

Value fnMsave(Runtime& rt, Args& a) {
  if (!a[0].isChar()) return argError(rt, a, 2008, "__MSAVE");
  std::string skel = a[1].isChar() ? a[1].str() : "*";
  bool like = !a[2].isLogical() || a[2].logical();
  if (skel == "*" && like) skel.clear();
  saveMemory(rt, a[0].str(), skel, like);
  return Value();
}

Value fnMrestore(Runtime& rt, Args& a) {
  if (!a[0].isChar()) return argError(rt, a, 2007, "__MRESTORE");
  restoreMemory(rt, a[0].str(), a[1].isLogical() && a[1].logical());
  return Value();
}

// __MRELEASE(skeleton, lLike): RELEASE ALL [LIKE | EXCEPT] for the privates of the caller.
Value fnMrelease(Runtime& rt, Args& a) {
  std::string skel = a[0].isChar() ? a[0].str() : "*";
  bool like = !a[1].isLogical() || a[1].logical();
  if (skel == "*" && like) skel.clear();
  rt.memvars().releaseAll(skel, like);
  return Value();
}

// __MXRELEASE(name, ...): RELEASE name, ...
Value fnMxrelease(Runtime& rt, Args& a) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].isChar()) rt.memvars().release(a[i].str());
  return Value();
}

Value fnMclear(Runtime& rt, Args&) {
  rt.memvars().clear();
  return Value();
}

}  // namespace

void installMemFile(Runtime& rt) {
  Routines& r = rt.routines();
  r.add("__MSAVE", fnMsave);
  r.add("__MRESTORE", fnMrestore);
  r.add("__MRELEASE", fnMrelease);
  r.add("__MXRELEASE", fnMxrelease);
  r.add("__MCLEAR", fnMclear);
}

}  // namespace host::lib
