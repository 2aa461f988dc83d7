// Condition texts: one bracketed comparison of a field, in the forms the query builder writes.
#include "workbench/query_condition.h"

#include "lifecycle/xbase.h"

namespace vexor {

using host::Value;

namespace {

std::string upperTrimmed(const Value& v) { return upper(alltrim(v.isChar() ? v.str() : std::string())); }

// A number as the builder writes it: TRANSFORM(n, "9999999999.99"), trimmed.
std::string numberText(host::Runtime& rt, const Value& v) {
  Value n = v.isNum() ? v : Value(0);
  return alltrim(rt.call("TRANSFORM", {n, Value("9999999999.99")}).str());
}

std::string dateText(host::Runtime& rt, const Value& v) {
  if (!v.isDate() || rt.call("EMPTY", {v}).logical()) return "DATE()";
  return "CTOD(" + quoted(rt.call("DTOC", {v}).str()) + ")";
}

std::string strOf(host::Runtime& rt, int n, int width) {
  return rt.call("STR", {Value(n), Value(width)}).str();
}

std::string characterCondition(const QueryTerm& t) {
  const std::string& f = t.field;
  std::string v = upperTrimmed(t.value);
  const std::string& op = t.comparison;
  if (op == "R") return "(" + f + ">=" + quoted(v) + ".AND." + f + "<=" + quoted(upperTrimmed(t.rangeTo)) + ")";
  if (op == "$") return "(" + quoted(v) + "$UPPER(" + f + "))";
  if (op == "!$") return "!(" + quoted(v) + "$UPPER(" + f + "))";
  if (op == "QL") return "(_KVLIKE(UPPER(" + f + ")," + quoted(v) + "))";
  if (v.empty() && op == "=") return "(EMPTY(" + f + "))";
  if (v.empty() && op == "#") return "(!EMPTY(" + f + "))";
  return "(UPPER(" + f + ")" + op + quoted(v) + ")";
}

std::string dateCondition(host::Runtime& rt, const QueryTerm& t) {
  const std::string& f = t.field;
  if (t.comparison == "R") return "(" + f + ">=" + dateText(rt, t.value) + ".AND." + f + "<=" + dateText(rt, t.rangeTo) + ")";
  if (t.comparison != "$") return "(" + f + t.comparison + dateText(rt, t.value) + ")";
  switch (t.dateFunction) {
    case 'Y': return "(YEAR(" + f + ")=" + strOf(rt, t.number, 4) + ")";
    case 'M': return "(MONTH(" + f + ")=" + strOf(rt, t.number, 2) + ")";
    case 'D': return "(DAY(" + f + ")=" + strOf(rt, t.number, 2) + ")";
    case 'W': return "(DOW(" + f + ")=" + strOf(rt, t.number, 1) + ")";
    default: return "(" + f + "=DATE())";
  }
}

}  // namespace

std::string quoted(std::string_view text) {
  if (text.find('"') == std::string_view::npos) return "\"" + std::string(text) + "\"";
  if (text.find('\'') == std::string_view::npos) return "'" + std::string(text) + "'";
  return "[" + std::string(text) + "]";
}

std::string comparisonOfLine(int n) {
  static const std::string codes = "= # < > <=>=R $ !$QL";
  if (n < 1 || n > 10) return {};
  return alltrim(codes.substr(size_t(n - 1) * 2, 2));
}

std::string conditionText(host::Runtime& rt, const QueryTerm& t) {
  switch (t.type) {
    case 'N':
      if (t.comparison == "R")
        return "(" + t.field + ">=" + numberText(rt, t.value) + ".AND." + t.field + "<=" + numberText(rt, t.rangeTo) + ")";
      return "(" + t.field + t.comparison + numberText(rt, t.value) + ")";
    case 'D': return dateCondition(rt, t);
    case 'L': return t.value.isLogical() && t.value.logical() ? "(" + t.field + ")" : "(!" + t.field + ")";
    case 'M': return "(UPPER(" + quoted(upperTrimmed(t.value)) + ")$UPPER(" + t.field + "))";
    default: return characterCondition(t);
  }
}

}  // namespace vexor
