// How "?" shows a value, and STR()'s number text.
#pragma once

#include <string>

#include "host/core/settings.h"
#include "host/core/value.h"

namespace host {

// STR(v, width, dec): right-aligned in `width` columns, rounded half away from
// zero to `dec` decimals; asterisks across the width when the number does not
// fit or is not finite. Decimals that leave no room for an integer digit are
// dropped as the platform does (STR(1.5, 3, 2) is "1.5"...).
std::string strOf(double v, int width, int dec);

// The columns of a number without a width of its own: `minDigits` for the
// integer part (10 for expressions), more for a longer integer part, plus a
// point and the decimals.
int naturalWidth(double v, int dec, int minDigits = 10);

// The columns and decimals a number shows in when nothing else is asked:
// a number with a width of its own (a field, RECNO(), YEAR()...) keeps it;
// otherwise naturalWidth() above. SET FIXED gives every
// number without a width of its own SET DECIMALS decimals.
void displayShape(const Number& n, const Settings& s, int& width, int& dec);
// The number as "?" shows it.
std::string numberText(const Number& n, const Settings& s);

// Any value as "?" shows it: numbers as above, dates under SET DATE (blanks
// for the empty date), .T./.F., NIL, "{...}" for arrays and objects, "{||...}"
// for blocks; texts as they are.
std::string displayText(const Value& v, const Settings& s);

}  // namespace host
