// NTX key text: how character, numeric, date and logical values become byte-comparable keys.
#include <cmath>

#include "host/lib/fmt.h"
#include "host/rdd/ntx.h"

namespace host::rdd {

namespace {

std::string fitted(std::string s, int keySize) {
  s.resize(size_t(keySize < 0 ? 0 : keySize), ' ');
  return s;
}

// STR() with leading blanks as zeros. A negative number is written as its
// magnitude with every digit d turned into 0x2C - d: those characters all
// sort below "0", and a larger magnitude sorts earlier, so byte order is
// numeric order. The sign itself takes no column of its own.
std::string numericKey(double v, int keySize, int keyDec) {
  std::string s = lib::strOf(std::fabs(v), keySize, keyDec);
  bool digitSeen = false, nonZero = false;
  for (char& c : s) {
    if (c == ' ') c = '0';
    if (c >= '0' && c <= '9') {
      digitSeen = true;
      nonZero |= c != '0';
    }
  }
  // What rounds to zero is zero: -0.001 at two decimals keys as 0.00.
  if (v < 0 && digitSeen && nonZero) {
    for (char& c : s)
      if (c >= '0' && c <= '9') c = char(0x2C - (c - '0'));
  }
  return s;
}

}  // namespace

std::string ntxEncodeKey(const Value& v, int keySize, int keyDec) {
  switch (v.type()) {
    case Type::Char: return fitted(v.str(), keySize);
    case Type::Num: return fitted(numericKey(v.num(), keySize, keyDec), keySize);
    case Type::Date: return fitted(lib::dtos(v.date()), keySize);
    case Type::Logical: return fitted(v.logical() ? "T" : "F", keySize);
    default: return fitted({}, keySize);
  }
}

bool ntxNumericKeyFromStored(const char* p, int len, int dec, char* out) {
  int point = dec > 0 ? len - dec - 1 : len;
  if (point < 1 && dec > 0) return false;
  int i = 0;
  while (i < len && p[i] == ' ') ++i;
  bool neg = false;
  if (i == len) {
    // A blank field reads as zero.
    for (int k = 0; k < len; ++k) out[k] = k == point ? '.' : '0';
    return true;
  }
  if (p[i] == '-') {
    neg = true;
    ++i;
  }
  if (i >= point) return false;  // no digit before the point
  bool nonZero = false;
  for (int k = 0; k < len; ++k) {
    char c = p[k];
    if (k < i) {
      out[k] = '0';
      continue;
    }
    if (k == point) {
      if (c != '.') return false;
      out[k] = '.';
      continue;
    }
    if (c < '0' || c > '9') return false;
    nonZero |= c != '0';
    out[k] = c;
  }
  if (neg && nonZero)
    for (int k = 0; k < len; ++k)
      if (out[k] >= '0' && out[k] <= '9') out[k] = char(0x2C - (out[k] - '0'));
  return true;
}

void ntxKeyShape(const Value& first, int& keySize, int& keyDec) {
  keyDec = 0;
  switch (first.type()) {
    case Type::Char: keySize = int(first.str().size()); break;
    case Type::Num:
      keySize = lib::defaultWidth(first.number());
      keyDec = first.number().dec;
      break;
    case Type::Date: keySize = 8; break;
    case Type::Logical: keySize = 1; break;
    default: keySize = 0; break;
  }
}

}  // namespace host::rdd
