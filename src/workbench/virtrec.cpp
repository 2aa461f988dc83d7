// KV_VIRTUAL: the alias line and one line per field in KV_VIRT.TXT, written from and read into a record or an array.
//
// The file is text with CR LF line ends: the alias of the table it was taken
// from, then one line per field in field order. Character fields are stored
// at full width; memo fields with their soft returns made hard and each CR LF
// turned into the character 255, so a memo stays one line; numbers as STR(),
// dates as DTOC(), logicals as "Y" or "N".
#include "workbench/virtrec.h"

#include <vector>

#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/records.h"

namespace vexor {

namespace {

using host::Value;

constexpr const char* kFile = "KV_VIRT.TXT";
const std::string kCrLf = "\r\n";

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

std::string lineOf(host::Runtime& rt, char type, const Value& v) {
  if (type == 'M') {
    Value hard = rt.call("HARDCR", {v});
    return replaceAll(hard.isChar() ? hard.str() : std::string(), kCrLf, std::string(1, char(255)));
  }
  switch (v.typeLetter()) {
    case 'C': case 'M': return v.str();
    case 'N': return rt.call("STR", {v}).str();
    case 'D': return rt.call("DTOC", {v}).str();
    case 'L': return v.logical() ? "Y" : "N";
    default: return {};
  }
}

Value valueOf(host::Runtime& rt, char type, const std::string& line, const Value& current) {
  switch (type) {
    case 'M': return Value(replaceAll(line, std::string(1, char(255)), kCrLf));
    case 'N': {
      size_t width = rt.call("STR", {current.isNum() ? current : Value(0)}).str().size();
      return rt.call("VAL", {Value(line.substr(0, width))});
    }
    case 'D': return rt.call("CTOD", {Value(line)});
    case 'L': return Value(!line.empty() && (line[0] == 'Y' || line[0] == 'y'));
    default: return Value(line);
  }
}

// The lines of the file, without their CR LF; a line is never cut.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (end == std::string::npos && !line.empty() && line.back() == '\x1a') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

void notice(host::Runtime& rt, const std::vector<std::string>& lines) {
  ui::ensureColours(rt);
  int bottom = 11 + int(lines.size());
  std::string box = ui::expl(rt, 10, 10, bottom, 70);
  for (size_t i = 0; i < lines.size(); ++i) sayAt(rt, 11 + int(i), 12, lines[i]);
  waitKey(rt);
  ui::impl(rt, box);
}

bool arrayFits(host::Runtime& rt, const Value* array) {
  return !array || (array->isArray() && array->arr()->items.size() >= size_t(wb::fieldCount(rt)));
}

}  // namespace

bool writeVirtual(host::Runtime& rt, const Value* array) {
  if (!rt.call("USED").logical() || !arrayFits(rt, array)) return false;
  std::string text = alltrim(rt.call("ALIAS").str()) + kCrLf;
  for (int f = 1, n = wb::fieldCount(rt); f <= n; ++f) {
    Value v = array ? array->arr()->items[size_t(f - 1)] : wb::fieldValue(rt, f);
    text += lineOf(rt, wb::fieldType(rt, f), v) + kCrLf;
  }
  Value h = rt.call("FCREATE", {Value(kFile)});
  if (!h.isNum() || h.num() < 0) return false;
  rt.call("FWRITE", {h, Value(text)});
  rt.call("FCLOSE", {h});
  return true;
}

bool readVirtual(host::Runtime& rt, Value* array) {
  if (!rt.call("USED").logical() || !arrayFits(rt, array)) return false;
  if (!array && !wb::recLock(rt, 2)) return false;
  Value h = rt.call("FOPEN", {Value(kFile)});
  if (!h.isNum() || h.num() < 0) {
    notice(rt, {"VIRTUAL record not found.  Press any key..."});
    if (!array) wb::unlock(rt);
    return false;
  }
  rt.call("FCLOSE", {h});
  std::vector<std::string> lines = splitLines(rt.call("MEMOREAD", {Value(kFile)}).str());
  if (lines.empty() || lines[0] != alltrim(rt.call("ALIAS").str())) {
    notice(rt, {"VIRTUAL record does not match current data file.", "Press any key..."});
    if (!array) wb::unlock(rt);
    return false;
  }
  for (int f = 1, n = wb::fieldCount(rt); f <= n && size_t(f) < lines.size(); ++f) {
    char type = wb::fieldType(rt, f);
    if (array) {
      Value& slot = array->arr()->items[size_t(f - 1)];
      slot = valueOf(rt, type, lines[size_t(f)], slot.isNil() ? wb::fieldValue(rt, f) : slot);
    } else {
      wb::putField(rt, f, valueOf(rt, type, lines[size_t(f)], wb::fieldValue(rt, f)));
    }
  }
  if (!array) wb::unlock(rt);
  return true;
}

Value kv_virtual(host::Runtime& rt, host::Args& args) {
  bool read = argLog(args, 0, false);
  // An array shares its elements: what is read into the copy reaches the caller's.
  Value arg = args.size() > 1 ? args[1] : Value();
  Value* array = nullptr;
  if (!arg.isNil()) {
    if (!arg.isArray()) return Value(false);
    array = &arg;
  }
  return Value(read ? readVirtual(rt, array) : writeVirtual(rt, array));
}

void installVirtualRecord(host::Runtime& rt) { defineProc(rt, "KV_VIRTUAL", kv_virtual); }

}  // namespace vexor
