// Display text of values: STR widths, SET DECIMALS / SET FIXED, dates under SET DATE.
#include "host/core/format.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "host/core/date.h"

namespace host {

namespace {

double roundAway(double v, int dec) {
  double scale = std::pow(10.0, dec);
  // Decimal fractions such as 1.005 sit just below the half in binary; a
  // relative nudge of a few units in the last place rounds them as written.
  // Where those units reach a quarter the value has no decimals left to
  // save, and the nudge would only carry large whole numbers up.
  double x = v * scale;
  double nudge = std::fabs(x) * 4 * DBL_EPSILON;
  if (nudge < 0.25) x += std::copysign(nudge, x);
  return std::round(x) / scale;
}

}  // namespace

std::string strOf(double v, int width, int dec) {
  if (width < 1) width = 1;
  if (width > 255) width = 255;
  if (dec < 0) dec = 0;
  if (dec > 0 && dec > width - 2) dec = width > 2 ? width - 2 : 0;
  if (!std::isfinite(v) || std::fabs(v) >= 1e250) return std::string(size_t(width), '*');
  double r = roundAway(v, dec);
  if (r == 0) r = 0;  // never "-0.00"
  char buf[320];
  int n = std::snprintf(buf, sizeof buf, "%.*f", dec, r);
  if (n < 0 || n > width) return std::string(size_t(width), '*');
  return std::string(size_t(width - n), ' ') + std::string(buf, size_t(n));
}

int naturalWidth(double v, int dec, int minDigits) {
  int width = minDigits;
  // Integers too long for the minimum widen rather than overflow.
  double a = std::fabs(v);
  if (std::isfinite(a) && a >= 1) {
    int digits = int(std::floor(std::log10(a))) + 1 + (v < 0 ? 1 : 0);
    if (digits > width && digits < 250) width = digits;
  }
  return width + (dec ? dec + 1 : 0);
}

void displayShape(const Number& n, const Settings& s, int& width, int& dec) {
  if (n.width) {
    width = n.width;
    dec = n.dec;
    return;
  }
  dec = s.fixed() ? s.decimals() : n.dec;
  width = naturalWidth(n.v, dec);
}

std::string numberText(const Number& n, const Settings& s) {
  int width, dec;
  displayShape(n, s, width, dec);
  return strOf(n.v, width, dec);
}

std::string displayText(const Value& v, const Settings& s) {
  switch (v.type()) {
    case Type::Nil: return "NIL";
    case Type::Char: return v.str();
    case Type::Num: return numberText(v.number(), s);
    case Type::Date: return date::dtoc(v.date(), s.dateFormat());
    case Type::Logical: return v.logical() ? ".T." : ".F.";
    case Type::Array: return "{...}";
    case Type::Block: return "{||...}";
    case Type::Object: return "{...}";
  }
  return {};
}

}  // namespace host
