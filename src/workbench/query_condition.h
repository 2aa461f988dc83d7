// The condition texts the query builder writes for one field, comparison and value.
#pragma once

#include <string>
#include <string_view>

#include "host/core/runtime.h"

namespace vexor {

// What the user chose for one condition. Values are as entered: texts for
// character and memo fields, numbers, dates, a logical; `dateFunction` is
// Y, M, D, W or C for the comparison "$" on a date field, with the number
// entered in `number`.
struct QueryTerm {
  std::string field;
  char type = 'C';
  std::string comparison;  // = # < > <= >= R $ !$ QL
  host::Value value, rangeTo;
  char dateFunction = 0;
  int number = 0;
};

// The bracketed condition of the term, as the builder appends it.
std::string conditionText(host::Runtime& rt, const QueryTerm& t);

// A text literal of the language for `text`: in double quotes, or in other
// delimiters when the text holds a double quote.
std::string quoted(std::string_view text);

// The comparison code of line n (1-based) of the operator picker.
std::string comparisonOfLine(int n);

}  // namespace vexor
