// STR()'s default width and the named SET DATE formats (the rest is in host/core/format.h and date.h).
#pragma once

#include <string>
#include <string_view>

#include "host/core/date.h"
#include "host/core/format.h"
#include "host/core/settings.h"
#include "host/core/value.h"

namespace host::lib {

// The width STR() uses when given none: the number's own, or 10 integer
// columns (more for longer integers) plus its decimals (SET FIXED does not
// change STR()).
int defaultWidth(const Number& n);
std::string strDefault(const Number& n);

// The core's number and date text under the names other areas already call.
inline std::string strOf(double v, int width, int dec) { return host::strOf(v, width, dec); }
inline int32_t dayNumber(int y, int m, int d) { return date::fromYmd(y, m, d); }
inline std::string dateText(Date d, std::string_view format) { return date::dtoc(d, format); }
inline Date parseDate(std::string_view text, std::string_view format, int epoch) {
  return date::ctod(text, format, epoch);
}
inline std::string dtos(Date d) { return date::dtos(d); }

// SET DATE formats by name (AMERICAN, ANSI, BRITISH, FRENCH, GERMAN,
// ITALIAN, and the others the platform knows), two- or four-digit years.
// Empty for an unknown name.
std::string namedDateFormat(std::string_view name, bool century);

}  // namespace host::lib
