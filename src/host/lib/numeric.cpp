// Number functions: VAL, INT, ROUND, ABS, MAX, MIN, MOD, SQRT, EXP, LOG.
#include <cmath>
#include <cstdlib>
#include <string>

#include "host/core/format.h"
#include "host/lib/libutil.h"
#include "host/lib/numfn.h"

namespace host::lib {

double roundHalfAway(double x, int dec) {
  if (!std::isfinite(x)) return x;
  if (dec > 15) dec = 15;
  if (dec < -15) dec = -15;
  double p = std::pow(10.0, std::abs(dec));
  double y = dec >= 0 ? x * p : x / p;
  double r = std::round(y);
  // 2.675 is stored a hair below itself; a half that far off is still a half.
  double frac = std::fabs(y - std::trunc(y));
  if (std::fabs(frac - 0.5) < 1e-9 * std::max(1.0, std::fabs(y))) r = std::trunc(y) + (y < 0 ? -1 : 1);
  return dec >= 0 ? r / p : r * p;
}

Value parseNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  std::string clean;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) clean += s[i++];
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') clean += s[i++], ++digits;
  int dec = 0;
  if (i < s.size() && s[i] == '.') {
    clean += s[i++];
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') clean += s[i++], ++dec;
  }
  // VAL()'s numbers show at least three integer columns, more for longer ones.
  if (digits == 0 && dec == 0) return Value::number(0, naturalWidth(0, 0, 3), 0);
  // strtod rounds the decimal text correctly; summing digit by digit would drift.
  double v = std::strtod(clean.c_str(), nullptr);
  return Value::number(v, naturalWidth(v, dec, 3), dec);
}

namespace {

Value fnVal(Runtime& rt, Args& a) {
  if (!a[0].isChar()) return argError(rt, a, 1098, "VAL");
  return parseNumber(a[0].str());
}

Value fnInt(Runtime& rt, Args& a) {
  if (!a[0].isNum()) return argError(rt, a, 1090, "INT");
  return intValue(std::trunc(a[0].num()));
}

Value fnRound(Runtime& rt, Args& a) {
  if (!a[0].isNum() || !a[1].isNum()) return argError(rt, a, 1094, "ROUND");
  int dec = int(toLong(a[1].num()));
  return Value::number(roundHalfAway(a[0].num(), dec), 0, dec > 0 ? dec : 0);
}

Value fnAbs(Runtime& rt, Args& a) {
  if (!a[0].isNum()) return argError(rt, a, 1089, "ABS");
  Number n = a[0].number();
  n.v = std::fabs(n.v);
  return Value(n);
}

Value pick(Runtime& rt, Args& a, bool wantMax) {
  const Value& x = a[0];
  const Value& y = a[1];
  if (x.isNum() && y.isNum()) return (wantMax ? x.num() >= y.num() : x.num() <= y.num()) ? x : y;
  if (x.isDate() && y.isDate()) return (wantMax ? x.date().jd >= y.date().jd : x.date().jd <= y.date().jd) ? x : y;
  return wantMax ? argError(rt, a, 1093, "MAX") : argError(rt, a, 1092, "MIN");
}

Value fnMax(Runtime& rt, Args& a) { return pick(rt, a, true); }
Value fnMin(Runtime& rt, Args& a) { return pick(rt, a, false); }

// MOD() keeps the older dialects' rule: the result takes the divisor's sign
// (MOD(-1, 3) is 2, where -1 % 3 is -1), and MOD(x, 0) is x.
Value fnMod(Runtime& rt, Args& a) {
  if (!a[0].isNum() || !a[1].isNum()) return argError(rt, a, 1085, "%");
  double x = a[0].num(), y = a[1].num();
  int dec = std::max(a[0].number().dec, a[1].number().dec);
  if (y == 0) return Value::number(x, 0, dec);
  double r = std::fmod(x, y);
  if (r != 0 && ((r < 0) != (y < 0))) r += y;
  return Value::number(r, 0, dec);
}

Value fnSqrt(Runtime& rt, Args& a) {
  if (!a[0].isNum()) return argError(rt, a, 1097, "SQRT");
  double x = a[0].num();
  return decValue(rt, x > 0 ? std::sqrt(x) : 0.0);
}

Value fnExp(Runtime& rt, Args& a) {
  if (!a[0].isNum()) return argError(rt, a, 1096, "EXP");
  return decValue(rt, std::exp(a[0].num()));
}

// LOG of zero or less is a numeric overflow, which STR and "?" show as asterisks.
Value fnLog(Runtime& rt, Args& a) {
  if (!a[0].isNum()) return argError(rt, a, 1095, "LOG");
  double x = a[0].num();
  return decValue(rt, x > 0 ? std::log(x) : -HUGE_VAL);
}

}  // namespace

void installNumeric(Runtime& rt) {
  Routines& r = rt.routines();
  r.add("VAL", fnVal);
  r.add("INT", fnInt);
  r.add("ROUND", fnRound);
  r.add("ABS", fnAbs);
  r.add("MAX", fnMax);
  r.add("MIN", fnMin);
  r.add("MOD", fnMod);
  r.add("SQRT", fnSqrt);
  r.add("EXP", fnExp);
  r.add("LOG", fnLog);
  installStr(rt);
}

}  // namespace host::lib
