// Operator semantics: numbers with their decimals, texts, dates, logicals, and the argument errors.
#include "host/expr/ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/core/date.h"

namespace host::expr {

namespace {

// Argument error subcodes by operator, as the platform numbers them.
int argCode(Op op) {
  // The numbers follow no formula, so each operator is listed; Neg and Pos share 1080. An operator
  // missing here would report its argument errors with subcode 0.
  switch (op) {
    case Op::ExactEq: return 1070;
    case Op::Eq: return 1071;
    case Op::Ne: return 1072;
    case Op::Lt: return 1073;
    case Op::Le: return 1074;
    case Op::Gt: return 1075;
    case Op::Ge: return 1076;
    case Op::Not: return 1077;
    case Op::And: return 1078;
    case Op::Or: return 1079;
    case Op::Neg: return 1080;
    case Op::Pos: return 1080;
    case Op::Add: return 1081;
    case Op::Sub: return 1082;
    case Op::Mul: return 1083;
    case Op::Div: return 1084;
    case Op::Mod: return 1085;
    case Op::Inc: return 1086;
    case Op::Dec: return 1087;
    case Op::Pow: return 1088;
    case Op::In: return 1109;
  }
  return 0;
}

// Texts longer than this are refused rather than exhausting memory: far
// above the 64 KB of the library's own results, so long memos still join,
// but a text doubled in a loop stops before it takes the machine.
constexpr size_t kMaxText = size_t(1) << 24;

Value mismatch(Runtime& rt, Op op, const Value& a, const Value& b) {
  return argumentError(rt, argCode(op), opText(op), {a, b});
}

// Sets canSubstitute but not canDefault, and hands raise() no value to fall back on, unlike
// zeroDivide().
[[gnu::noinline]] Value overflow(Runtime& rt, Op op, const Value& a, const Value& b) {
  ErrorRef e = makeError(EG_NUMOVERFLOW, 0, opText(op));
  e->canSubstitute = true;
  e->args = {a, b};
  return rt.raise(e);
}

// The subcode tells the two divisions apart: 7 / 0 raises 1340, 7 % 0 raises 1341. canDefault goes
// with the 0 handed to raise().
[[gnu::noinline]] Value zeroDivide(Runtime& rt, Op op, const Value& a, const Value& b) {
  ErrorRef e = makeError(EG_ZERODIV, op == Op::Div ? 1340 : 1341, opText(op));
  e->canDefault = true;
  e->canSubstitute = true;
  e->args = {a, b};
  return rt.raise(e, Value(0));
}

// Callers test the length before they build the joined text, so a refused result takes no memory.
Value textOverflow(Runtime& rt, Op op, const Value& a, const Value& b) {
  ErrorRef e = makeError(EG_STROVERFLOW, 1209, opText(op));
  e->canSubstitute = true;
  e->args = {a, b};
  return rt.raise(e);
}

// arithmetic() only reports that it has no result; the reason is worked out afterwards from the
// operator and the divisor.
Value arith(Runtime& rt, Op op, const Value& a, const Value& b) {
  Number r;
  if (arithmetic(rt, op, a.number(), b.number(), r)) [[likely]]
    return Value(r);
  switch (op) {
    case Op::Div: case Op::Mod:
      // The zero test comes first: with another divisor a failed division means a result that is
      // not finite, such as 1e300 / 1e-300, and that is an overflow.
      if (b.num() == 0) return zeroDivide(rt, op, a, b);
      [[fallthrough]];
    case Op::Add: case Op::Sub: case Op::Mul: case Op::Pow: return overflow(rt, op, a, b);
    // .AND., .OR. and $ over two numbers end here, because binary() sends every pair of numbers
    // through numbers().
    default: return mismatch(rt, op, a, b);
  }
}

Value add(Runtime& rt, const Value& a, const Value& b) {
  if (a.isNum() && b.isNum()) return arith(rt, Op::Add, a, b);
  if (a.isChar() && b.isChar()) {
    // A result of exactly kMaxText (16,777,216) bytes still passes; one byte more is refused.
    if (a.str().size() + b.str().size() > kMaxText) return textOverflow(rt, Op::Add, a, b);
    std::string s;
    s.reserve(a.str().size() + b.str().size());
    s += a.str();
    s += b.str();
    return Value(std::move(s));
  }
  if (a.isDate() && b.isNum()) {
    // Part days are dropped toward zero: a date + 1.9 is one day later, a date + -1.9 one day
    // earlier.
    return Value(date::addDays(a.date(), std::trunc(b.num())));
  }
  // Number + date is turned round, so the date branch above serves both orders.
  if (a.isNum() && b.isDate()) return add(rt, b, a);
  return mismatch(rt, Op::Add, a, b);
}

Value subtract(Runtime& rt, const Value& a, const Value& b) {
  if (a.isNum() && b.isNum()) return arith(rt, Op::Sub, a, b);
  if (a.isChar() && b.isChar()) {
    // The left text's trailing blanks move to the end of the result.
    const std::string& l = a.str();
    size_t keep = l.find_last_not_of(' ');
    // keep is the length of the left text without its trailing blanks, 0 when it is empty or all
    // blanks.
    keep = keep == std::string::npos ? 0 : keep + 1;
    if (l.size() + b.str().size() > kMaxText) return textOverflow(rt, Op::Sub, a, b);
    std::string s;
    s.reserve(l.size() + b.str().size());
    s.append(l, 0, keep);
    s += b.str();
    // "ab  " - "cd" has keep = 2 and gives "ab", "cd" and two blanks, so the length is still the
    // sum of both operands.
    s.append(l.size() - keep, ' ');
    return Value(std::move(s));
  }
  // Two dates give the days between them, negative when the left one is earlier.
  if (a.isDate() && b.isDate()) return Value(double(a.date().jd - b.date().jd));
  if (a.isDate() && b.isNum()) {
    return Value(date::addDays(a.date(), -std::trunc(b.num())));
  }
  return mismatch(rt, Op::Sub, a, b);
}

// <0, 0, >0 for two values of one orderable type; false when they cannot be ordered.
bool order(Runtime& rt, const Value& a, const Value& b, int& c) {
  // No conversion between types takes place. NIL, arrays, blocks and objects are refused even
  // against their own type, by the default below.
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Type::Char: c = compareText(a.str(), b.str(), rt.sets().exact()); return true;
    case Type::Num: c = a.num() < b.num() ? -1 : a.num() > b.num() ? 1 : 0; return true;
    case Type::Date: c = a.date().jd < b.date().jd ? -1 : a.date().jd > b.date().jd ? 1 : 0; return true;
    // .F. sorts before .T.: 0 - 1 gives -1.
    case Type::Logical: c = int(a.logical()) - int(b.logical()); return true;
    default: return false;
  }
}

// Looks at the type of a only, so both values must already have the same type, as compare() makes
// sure.
bool sameThing(const Value& a, const Value& b) {
  switch (a.type()) {
    case Type::Array: return a.arr() == b.arr();
    case Type::Block: return a.block() == b.block();
    case Type::Object: return a.object() == b.object();
    default: return false;
  }
}

Value compare(Runtime& rt, Op op, const Value& a, const Value& b) {
  if (op == Op::ExactEq) {
    if (a.type() != b.type()) {
      // == against NIL is an answer, not an error; two other types that differ raise 1070.
      if (a.isNil() || b.isNil()) return Value(false);
      return mismatch(rt, op, a, b);
    }
    switch (a.type()) {
      case Type::Nil: return Value(true);
      // Neither the EXACT setting nor blanks are forgiven here: "a" == "a " is false.
      case Type::Char: return Value(a.str() == b.str());
      case Type::Array: case Type::Block: case Type::Object: return Value(sameThing(a, b));
      default: break;
    }
    int c = 0;
    order(rt, a, b, c);
    return Value(c == 0);
  }
  if (op == Op::Eq || op == Op::Ne) {
    bool eq;
    // NIL equals only NIL and may be compared with a value of another type. This has to come
    // before order(), which refuses NIL.
    if (a.isNil() || b.isNil()) {
      eq = a.isNil() && b.isNil();
    } else {
      int c = 0;
      if (!order(rt, a, b, c)) return mismatch(rt, op, a, b);
      eq = c == 0;
    }
    return Value(op == Op::Eq ? eq : !eq);
  }
  // The ordering operators have no such exception, so NIL < NIL is an argument error.
  int c = 0;
  if (!order(rt, a, b, c)) return mismatch(rt, op, a, b);
  switch (op) {
    case Op::Lt: return Value(c < 0);
    case Op::Le: return Value(c <= 0);
    case Op::Gt: return Value(c > 0);
    default: return Value(c >= 0);
  }
}

}  // namespace

// The views point at string literals, so they stay valid for the whole run. The signs share their
// text with Add and Sub.
std::string_view opText(Op op) {
  switch (op) {
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Mod: return "%";
    case Op::Pow: return "^";
    case Op::Eq: return "=";
    case Op::ExactEq: return "==";
    case Op::Ne: return "<>";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::In: return "$";
    case Op::And: return ".AND.";
    case Op::Or: return ".OR.";
    case Op::Not: return ".NOT.";
    case Op::Neg: return "-";
    case Op::Pos: return "+";
    case Op::Inc: return "++";
    case Op::Dec: return "--";
  }
  return "?";
}

int compareText(std::string_view a, std::string_view b, bool exact) {
  if (exact) {
    // Trailing blanks do not count.
    while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
    while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
  } else if (b.size() < a.size()) {
    // Only as much of the left text as the right one has.
    a = a.substr(0, b.size());
  }
  // memcmp orders by unsigned byte value, not by any language's collation; it is skipped when
  // there is nothing to compare.
  size_t n = std::min(a.size(), b.size());
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c) return c;
  // With exact off "abc" was cut to "ab" against "ab" and gives 0, while "ab" against "abc" gives
  // -1. Swapping the operands can thus change the answer.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// With EXACT off only as much of the left as the right has counts; with
// EXACT on trailing blanks do not.
bool sameText(std::string_view a, std::string_view b, bool exact) {
  if (exact) {
    while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
    while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
    return sameBytes(a, b);
  }
  // A right text longer than the left cannot match, and an empty one matches everything.
  return b.size() <= a.size() && sameBytes(a.substr(0, b.size()), b);
}

Value argumentError(Runtime& rt, int subCode, std::string_view op, std::vector<Value> args) {
  ErrorRef e = makeError(EG_ARG, subCode, op);
  e->canSubstitute = true;
  e->args = std::move(args);
  return rt.raise(e);
}

bool truth(Runtime& rt, const Value& v, Op op, int subCode) {
  if (v.isLogical()) return v.logical();
  Value r = argumentError(rt, subCode, opText(op), {v});
  // A substituted value that is not logical counts as false and raises no second error.
  return r.isLogical() && r.logical();
}

Value numbers(Runtime& rt, Op op, const Value& a, const Value& b) {
  // The comparisons answer 1 or 0; -1 hands any other operator on to arith().
  int c = compareNumbers(op, a.num(), b.num());
  if (c >= 0) return Value(c == 1);
  return arith(rt, op, a, b);
}

Value binary(Runtime& rt, Op op, const Value& a, const Value& b) {
  if (a.isNum() && b.isNum()) return numbers(rt, op, a, b);
  switch (op) {
    case Op::Add: return add(rt, a, b);
    case Op::Sub: return subtract(rt, a, b);
    case Op::Mul: case Op::Div: case Op::Mod: case Op::Pow:
      if (a.isNum() && b.isNum()) return arith(rt, op, a, b);
      return mismatch(rt, op, a, b);
    case Op::In:
      // An empty left text is found in nothing, although find() would report it at position 0.
      if (a.isChar() && b.isChar())
        return Value(!a.str().empty() && b.str().find(a.str()) != std::string::npos);
      return mismatch(rt, op, a, b);
    case Op::And: case Op::Or:
      // Both operands are already evaluated here, so this form cannot skip the right one.
      if (a.isLogical() && b.isLogical())
        return Value(op == Op::And ? a.logical() && b.logical() : a.logical() || b.logical());
      return mismatch(rt, op, a, b);
    default: return compare(rt, op, a, b);
  }
}

Value unary(Runtime& rt, Op op, const Value& a) {
  switch (op) {
    case Op::Not:
      if (a.isLogical()) return Value(!a.logical());
      break;
    case Op::Neg:
      // The decimals are carried over: the negative of 1.50 still has two.
      if (a.isNum()) return Value(Number{-a.num(), 0, a.number().dec});
      break;
    case Op::Pos:
      if (a.isNum()) return a;
      break;
    case Op::Inc: case Op::Dec: {
      int step = op == Op::Inc ? 1 : -1;
      if (a.isNum()) return Value(Number{a.num() + step, 0, a.number().dec});
      if (a.isDate()) return Value(date::addDays(a.date(), step));
      break;
    }
    default: break;
  }
  // Every operand type not accepted above breaks out of the switch to this one error, which
  // carries a single argument.
  return argumentError(rt, argCode(op), opText(op), {a});
}

}  // namespace host::expr
