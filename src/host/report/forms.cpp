// The readers of the report form (.FRM) and label form (.LBL) files.
//
// A report form is 1,990 bytes, integers 16-bit little-endian, "none" as 0xFFFF:
//   0     2 (signature)             2   bytes of the expression pool in use
//   4     55 expression lengths (each with its closing zero byte)
//   114   55 expression offsets into the pool
//   224   the pool of 1,440 bytes: zero-terminated texts
//   1664  25 column blocks of 12 bytes: width, 3 unused bytes, total "Y"/"N",
//         decimals, contents expression, heading expression
//   1964  parameters: page heading, group, subgroup, group heading, subgroup
//         heading (expression numbers), page width, lines per page, left and
//         right margin, column count, then double spacing, summary and eject
//         after each group as "Y"/"N", and the option bits (1 eject before,
//         2 eject after, 4 plain)
//   1988  2 (signature again)
//
// A label form is 1,034 bytes: 0 the signature 2; 1 sixty bytes of remarks;
// 61 height (1-16), 63 width (1-120), 65 left margin, 67 blank lines between
// labels, 69 blanks between labels across, 71 labels across (1-5); 73 sixteen
// line expressions of 60 bytes, blank-padded; 1033 the signature again.
#include "host/report/forms.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "dos/path.h"
#include "host/core/error.h"

namespace host::report {

namespace {

constexpr size_t kFrmSize = 1990, kLblSize = 1034;
constexpr size_t kExprCount = 55, kPoolAt = 224, kPoolSize = 1440, kColumnsAt = 1664, kParamsAt = 1964;
constexpr int kNone = 0xFFFF;

int word(std::string_view b, size_t at) { return uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8); }

std::string trimmed(std::string_view s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Expression n of the pool; false when its length or offset lie outside the part in use.
bool expression(std::string_view b, int n, std::string& out) {
  out.clear();
  if (n == kNone) return true;
  if (n < 0 || size_t(n) >= kExprCount) return false;
  size_t len = size_t(word(b, 4 + 2 * size_t(n))), off = size_t(word(b, 114 + 2 * size_t(n)));
  if (len == 0 || off + len > size_t(word(b, 2))) return false;
  std::string_view text = b.substr(kPoolAt + off, len);
  size_t zero = text.find('\0');
  if (zero == std::string_view::npos) return false;
  out = std::string(text.substr(0, zero));
  return true;
}

bool flag(std::string_view b, size_t at) { return b[at] == 'Y' || b[at] == 'y'; }

// The file's name with the default extension when it has none.
// The whole file; the open error raised when it cannot be had.
std::optional<std::string> fileBytes(Runtime& rt, const std::string& dosName, std::string_view op) {
  std::string path = dos::findFile(rt, dosName);
  std::ifstream in(path, std::ios::binary);
  if (path.empty() || !in) {
    ErrorRef e = makeError(EG_OPEN, 1001, op);
    e->filename = dosName;
    e->canDefault = true;
    rt.raise(e);
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void readError(Runtime& rt, std::string_view name, std::string_view op) {
  ErrorRef e = makeError(EG_READ, 1002, op);
  e->filename = std::string(name);
  e->canDefault = true;
  rt.raise(e);
}

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t pos = 0;
  for (;;) {
    size_t semi = text.find(';', pos);
    out.emplace_back(text.substr(pos, semi == std::string_view::npos ? std::string_view::npos : semi - pos));
    if (semi == std::string_view::npos) return out;
    pos = semi + 1;
  }
}

std::optional<ReportForm> parseReportForm(std::string_view b) {
  if (b.size() != kFrmSize || word(b, 0) != 2 || word(b, 1988) != 2 || size_t(word(b, 2)) > kPoolSize)
    return std::nullopt;
  ReportForm f;
  std::string text;
  size_t p = kParamsAt;
  if (!expression(b, word(b, p), text)) return std::nullopt;
  f.pageHeading = splitLines(text);
  if (!expression(b, word(b, p + 2), f.groupExpr) || !expression(b, word(b, p + 4), f.subgroupExpr) ||
      !expression(b, word(b, p + 6), f.groupHeading) || !expression(b, word(b, p + 8), f.subgroupHeading))
    return std::nullopt;
  f.pageWidth = word(b, p + 10);
  f.linesPerPage = word(b, p + 12);
  f.leftMargin = word(b, p + 14);
  f.rightMargin = word(b, p + 16);
  int count = word(b, p + 18);
  f.doubleSpaced = flag(b, p + 20);
  f.summary = flag(b, p + 21);
  f.ejectAfterGroup = flag(b, p + 22);
  int options = uint8_t(b[p + 23]);
  f.ejectBefore = options & 1;
  f.ejectAfter = options & 2;
  f.plain = options & 4;
  if (count > 25 || f.pageWidth < 1 || f.pageWidth > 512 || f.linesPerPage < 1 ||
      f.leftMargin + f.rightMargin >= f.pageWidth)
    return std::nullopt;
  for (int c = 0; c < count; ++c) {
    size_t at = kColumnsAt + 12 * size_t(c);
    ReportColumn col;
    col.width = word(b, at);
    col.total = flag(b, at + 5);
    col.decimals = word(b, at + 6);
    if (col.width < 1 || col.width > f.pageWidth || col.decimals > col.width) return std::nullopt;
    if (!expression(b, word(b, at + 8), col.contents) || !expression(b, word(b, at + 10), text)) return std::nullopt;
    col.heading = splitLines(text);
    f.columns.push_back(std::move(col));
  }
  return f;
}

std::optional<LabelForm> parseLabelForm(std::string_view b) {
  if (b.size() != kLblSize || b[0] != 2 || b[kLblSize - 1] != 2) return std::nullopt;
  LabelForm f;
  f.remarks = trimmed(b.substr(1, 60));
  f.height = word(b, 61);
  f.width = word(b, 63);
  f.leftMargin = word(b, 65);
  f.linesBetween = word(b, 67);
  f.spacesBetween = word(b, 69);
  f.across = word(b, 71);
  if (f.height < 1 || f.height > 16 || f.width < 1 || f.width > 120 || f.across < 1 || f.across > 5 ||
      f.leftMargin > 250 || f.linesBetween > 250 || f.spacesBetween > 250)
    return std::nullopt;
  for (int i = 0; i < f.height; ++i) f.lines.push_back(trimmed(b.substr(73 + 60 * size_t(i), 60)));
  return f;
}

namespace {

// The file read whole and parsed; the open or read error raised when it cannot be.
template <class Form>
std::optional<Form> readForm(Runtime& rt, std::string_view name, std::string_view ext, std::string_view op,
                             std::optional<Form> (*parse)(std::string_view)) {
  std::string file = dos::withDefaultExtension(name, ext);
  std::optional<std::string> bytes = fileBytes(rt, file, op);
  if (!bytes) return std::nullopt;
  std::optional<Form> f = parse(*bytes);
  if (!f) readError(rt, dos::spelledAsFound(rt, file), op);
  return f;
}

}  // namespace

std::optional<ReportForm> readReportForm(Runtime& rt, std::string_view name) {
  return readForm(rt, name, ".FRM", "REPORT FORM", parseReportForm);
}

std::optional<LabelForm> readLabelForm(Runtime& rt, std::string_view name) {
  return readForm(rt, name, ".LBL", "LABEL FORM", parseLabelForm);
}

}  // namespace host::report
