// Field text conversions: right-aligned numbers, DTOS dates, logical letters, memo block pointers.
#include "host/rdd/fieldconv.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/core/runtime.h"

namespace host::rdd {

int32_t julianDay(int y, int m, int d) {
  int a = (14 - m) / 12;
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

void civilDate(int32_t jd, int& y, int& m, int& d) {
  int a = jd + 32044;
  int b = (4 * a + 3) / 146097;
  int c = a - 146097 * b / 4;
  int dd = (4 * c + 3) / 1461;
  int e = c - 1461 * dd / 4;
  int mm = (5 * e + 2) / 153;
  d = e - (153 * mm + 2) / 5 + 1;
  m = mm + 3 - 12 * (mm / 10);
  y = 100 * b + dd - 4800 + mm / 10;
}

Date parseDtos(std::string_view s) {
  if (s.size() < 8) return {};
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (s[size_t(i)] < '0' || s[size_t(i)] > '9') return {};
    v[i] = s[size_t(i)] - '0';
  }
  int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  int m = v[4] * 10 + v[5];
  int d = v[6] * 10 + v[7];
  if (m < 1 || m > 12 || d < 1 || d > 31 || y == 0) return {};
  int32_t jd = julianDay(y, m, d);
  int yy, mm, dd;
  civilDate(jd, yy, mm, dd);
  if (mm != m || dd != d) return {};  // 31 February and the like
  return Date{jd};
}

std::string formatDtos(Date d) {
  if (d.empty()) return std::string(8, ' ');
  int y, m, dd;
  civilDate(d.jd, y, m, dd);
  if (y < 0 || y > 9999) return std::string(8, ' ');
  char buf[40];  // room for any int, so the compiler sees no truncation
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, dd);
  return buf;
}

namespace {

// The common stored form, [blanks][-]digits[.digits][blanks], read
// directly: an integer below 2^53 divided by an exact power of ten is the
// correctly rounded value, as strtod gives it. False for anything else.
bool plainNumber(std::string_view s, double& out) {
  static const double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = s.data();
  size_t i = 0, n = s.size();
  while (i < n && p[i] == ' ') ++i;
  bool neg = i < n && p[i] == '-';
  i += neg;
  uint64_t m = 0;
  size_t first = i;
  for (; i < n && unsigned(p[i] - '0') < 10; ++i) m = m * 10 + uint64_t(p[i] - '0');
  size_t digits = i - first, frac = 0;
  if (i < n && p[i] == '.') {
    size_t point = ++i;
    for (; i < n && unsigned(p[i] - '0') < 10; ++i) m = m * 10 + uint64_t(p[i] - '0');
    frac = i - point;
  }
  digits += frac;
  for (; i < n; ++i)
    if (p[i] != ' ') return false;
  // More than 17 digits may have wrapped m: the library reads those.
  if (digits == 0 || digits > 17 || m >= (uint64_t(1) << 53)) return false;
  double v = double(m) / kTens[frac];
  out = neg ? -v : v;
  return true;
}

}  // namespace

double parseNumber(std::string_view s) {
  double fast;
  if (plainNumber(s, fast)) return fast;
  char buf[64];
  size_t n = 0;
  for (char c : s) {
    if (c == ' ' && n == 0) continue;
    if (n + 1 >= sizeof buf) break;
    buf[n++] = c;
  }
  buf[n] = 0;
  if (!n) return 0;
  char* end = nullptr;
  double v = std::strtod(buf, &end);
  if (end == buf || !std::isfinite(v)) return 0;
  return v;
}

bool decodeMemoRef(const char* p, int len, uint32_t& block) {
  block = 0;
  int i = 0;
  while (i < len && p[i] == ' ') ++i;
  if (i == len) return true;
  uint64_t v = 0;
  for (; i < len && p[i] != ' '; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    v = v * 10 + uint64_t(p[i] - '0');
    if (v > 0xFFFFFFFFull) return false;
  }
  for (; i < len; ++i)
    if (p[i] != ' ') return false;
  block = uint32_t(v);
  return true;
}

Value decodeField(const FieldDesc& f, const char* p) {
  switch (f.type) {
    case 'N': {
      return Value::number(parseNumber(std::string_view(p, size_t(f.len))), f.len, f.dec);
    }
    case 'D': return Value(parseDtos(std::string_view(p, 8)));
    case 'L': {
      char c = f.len ? p[0] : ' ';
      return Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    default: return Value(std::string(p, size_t(f.len)));
  }
}

bool peekDecoded(const FieldDesc& f, const char* p, FieldPeek& out) {
  switch (f.type) {
    case 'M': return false;
    case 'N':
      out.type = Type::Num;
      out.number = Value::number(parseNumber(std::string_view(p, size_t(f.len))), f.len, f.dec).number();
      return true;
    case 'D':
      out.type = Type::Date;
      out.date = parseDtos(std::string_view(p, 8));
      return true;
    case 'L': {
      char c = f.len ? p[0] : ' ';
      out.type = Type::Logical;
      out.logical = c == 'T' || c == 't' || c == 'Y' || c == 'y';
      return true;
    }
    default:
      out.type = Type::Char;
      out.text = std::string_view(p, size_t(f.len));
      return true;
  }
}

namespace {

// |v| rounded to `dec` places, times 10^dec, when that rounding is certain
// without the C library: below 2^52 and not near a tie (the library rounds
// the exact binary value, ties to even; those cases are left to it).
bool scaledDigits(double v, int dec, uint64_t& out) {
  static const double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (dec < 0 || dec > 15) return false;
  double a = std::fabs(v), x = a * kTens[dec];
  if (!(x < 4503599627370496.0)) return false;
  double m = std::nearbyint(x);
  // The exact a * 10^dec - m, rounded once: how far m is from the true product.
  if (std::fabs(std::fma(a, kTens[dec], -m)) > 0.4999) return false;
  out = uint64_t(m);
  return true;
}

// What snprintf("%*.*f", len, dec, v) writes, from the scaled digits; false when longer than len.
bool fixedText(bool negative, uint64_t scaled, int len, int dec, char* buf, int& n) {
  char digits[24];
  int d = 0;
  for (; scaled || d <= dec; scaled /= 10) digits[d++] = char('0' + scaled % 10);
  n = d + (dec > 0 ? 1 : 0) + (negative ? 1 : 0);
  if (n > len) return false;
  char* p = buf;
  for (int pad = len - n; pad > 0; --pad) *p++ = ' ';
  if (negative) *p++ = '-';
  for (int i = d - 1; i >= 0; --i) {
    *p++ = digits[i];
    if (i == dec && dec > 0) *p++ = '.';
  }
  n = len;
  return true;
}

}  // namespace

std::string formatNumber(double v, int len, int dec) {
  if (!std::isfinite(v)) return {};
  char buf[400];
  int n = 0;
  uint64_t scaled = 0;
  if (len >= 0 && len < 64 && scaledDigits(v, dec, scaled)) {
    if (!fixedText(std::signbit(v), scaled, len, dec, buf, n)) return {};
  } else {
    n = std::snprintf(buf, sizeof buf, "%*.*f", len, dec, v);
  }
  if (n < 0 || n > len) return {};
  // "-0.00" reads back as zero; store it as the platform would, unsigned.
  std::string s(buf, size_t(n));
  bool zero = true;
  for (char c : s)
    if (c >= '1' && c <= '9') zero = false;
  if (zero) {
    // Only blanks stand before the sign, so a blank in its place is the same text.
    auto pos = s.find('-');
    if (pos != std::string::npos) s[pos] = ' ';
  }
  return s;
}

PutStatus encodeField(const FieldDesc& f, const Value& v, char* p) {
  size_t len = size_t(f.len);
  switch (f.type) {
    case 'C': {
      if (!v.isChar()) return PutStatus::TypeMismatch;
      const std::string& s = v.str();
      size_t n = s.size() < len ? s.size() : len;
      std::memcpy(p, s.data(), n);
      std::memset(p + n, ' ', len - n);
      return PutStatus::Ok;
    }
    case 'N': {
      if (!v.isNum()) return PutStatus::TypeMismatch;
      std::string s = formatNumber(v.num(), f.len, f.dec);
      if (s.empty()) return PutStatus::TooWide;
      std::memcpy(p, s.data(), len);
      return PutStatus::Ok;
    }
    case 'D': {
      if (!v.isDate()) return PutStatus::TypeMismatch;
      std::string s = formatDtos(v.date());
      std::memcpy(p, s.data(), 8);
      return PutStatus::Ok;
    }
    case 'L':
      if (!v.isLogical()) return PutStatus::TypeMismatch;
      p[0] = v.logical() ? 'T' : 'F';
      return PutStatus::Ok;
    default: return PutStatus::TypeMismatch;
  }
}

void encodeMemoRef(uint32_t block, int len, char* p) {
  std::memset(p, ' ', size_t(len));
  // Right-aligned digits, written by hand: a rewrite sets one for every memo it copies.
  for (int i = len - 1; block && i >= 0; --i, block /= 10) p[i] = char('0' + block % 10);
}

}  // namespace host::rdd
