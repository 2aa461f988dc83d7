// Conversions between stored field text (C, N, D, L and the M pointer) and the language's values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/value.h"

namespace host {
struct FieldPeek;
}

namespace host::rdd {

struct FieldDesc {
  std::string name;  // upper case, at most 10 characters
  char type = 'C';   // C N D L M
  int len = 0;
  int dec = 0;
  int offset = 0;    // byte position inside the record, after the delete flag
};

// Day number of a calendar date, and back (Julian day numbers, as host::Date).
int32_t julianDay(int y, int m, int d);
void civilDate(int32_t jd, int& y, int& m, int& d);
// "YYYYMMDD" or eight blanks; a text that is not a valid date reads as empty.
Date parseDtos(std::string_view s);
std::string formatDtos(Date d);

// The value a field's stored bytes stand for. Memo fields are not decoded
// here (the caller reads the DBT); numeric text that is not a number reads
// as 0, as the platform's VAL() would.
Value decodeField(const FieldDesc& f, const char* p);
double parseNumber(std::string_view s);
// The same value as decodeField without making it: a character field's bytes
// in place. false for a memo field.
bool peekDecoded(const FieldDesc& f, const char* p, FieldPeek& out);
// The memo block a memo field points at; 0 when blank. false for a pointer
// that is not a number (a damaged record).
bool decodeMemoRef(const char* p, int len, uint32_t& block);

// Why a value could not be stored.
enum class PutStatus { Ok, TypeMismatch, TooWide };
// Writes v into the field's bytes. Memo fields take the pointer text through
// encodeMemoRef instead. A number too wide for the field is refused
// (TooWide) rather than stored as asterisks, so no value is lost silently.
PutStatus encodeField(const FieldDesc& f, const Value& v, char* p);
void encodeMemoRef(uint32_t block, int len, char* p);
// Right-aligned fixed text of a number as STR(v, len, dec) writes it; empty
// when it does not fit.
std::string formatNumber(double v, int len, int dec);

}  // namespace host::rdd
