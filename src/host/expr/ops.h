// The operators of the expression language over values, with the platform's type rules and errors.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "host/core/runtime.h"

namespace host::expr {

enum class Op : uint8_t {
  Add, Sub, Mul, Div, Mod, Pow,
  Eq, ExactEq, Ne, Lt, Le, Gt, Ge, In,
  And, Or, Not, Neg, Pos, Inc, Dec,
};

// The operator's text, as error objects name it in `operation`.
std::string_view opText(Op op);

// Arithmetic, concatenation, date arithmetic, comparisons and $. A type
// mismatch raises the argument error of the operator (its result is what the
// error block substitutes); zero divide takes 0 by default.
Value binary(Runtime& rt, Op op, const Value& a, const Value& b);
// binary() for two numbers, the common case, without the type dispatch.
Value numbers(Runtime& rt, Op op, const Value& a, const Value& b);
// -, +, .NOT., ++ and -- of one value.
Value unary(Runtime& rt, Op op, const Value& a);

// Text comparison as "=" and the ordering operators make it: with exact off
// only the right operand's length counts; with exact on trailing blanks do
// not count. <0, 0 or >0.
int compareText(std::string_view a, std::string_view b, bool exact);
// compareText(a, b, exact) == 0, without ordering the texts.
bool sameText(std::string_view a, std::string_view b, bool exact);
// The bytes alike, short texts (fields, codes) without a library call.
inline bool sameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() > 16) return a == b;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
// A comparison operator (Eq .. Ge) over two texts: 1 or 0.
inline int textComparison(Op op, std::string_view a, std::string_view b, bool exact) {
  if (op == Op::ExactEq) return sameBytes(a, b);
  if (op == Op::Eq || op == Op::Ne) return sameText(a, b, exact) == (op == Op::Eq);
  int c = compareText(a, b, exact);
  switch (op) {
    case Op::Lt: return c < 0;
    case Op::Le: return c <= 0;
    case Op::Gt: return c > 0;
    default: return c >= 0;
  }
}

// A value that must be logical (.AND., .OR., IIF conditions): raises the
// argument error of `op` otherwise and takes the substituted value's truth.
bool truth(Runtime& rt, const Value& v, Op op, int subCode);

// Raises the argument error `subCode` for `op` over these operands.
Value argumentError(Runtime& rt, int subCode, std::string_view op, std::vector<Value> args);

// Whole numbers below 2^53 are exact as integers.
constexpr double kExactWhole = 9007199254740992.0;

// y as a whole divisor other than zero, which modulusBy() takes as an integer.
inline bool wholeDivisor(double y, int64_t& out) {
  if (!(std::fabs(y) < kExactWhole)) return false;
  out = int64_t(y);
  return out != 0 && double(out) == y;
}

// fmod(x, iy) without its cost for a whole x (the sign of a zero result
// taken from the dividend as fmod does).
inline double modulusBy(double x, int64_t iy) {
  if (std::fabs(x) < kExactWhole) {
    auto ix = int64_t(x);
    if (double(ix) == x) {
      int64_t r = ix % iy;
      return r ? double(r) : std::copysign(0.0, x);
    }
  }
  return std::fmod(x, double(iy));
}

// fmod's result, without its cost for whole numbers.
inline double modulus(double x, double y) {
  int64_t iy;
  return wholeDivisor(y, iy) ? modulusBy(x, iy) : std::fmod(x, y);
}

// The arithmetic operators over numbers where no error arises (no zero
// divisor, a finite result): the result with its decimals, else false.
inline bool arithmetic(Runtime& rt, Op op, const Number& x, const Number& y, Number& out) {
  double r;
  int dec;
  switch (op) {
    case Op::Add: r = x.v + y.v; dec = std::max(x.dec, y.dec); break;
    case Op::Sub: r = x.v - y.v; dec = std::max(x.dec, y.dec); break;
    case Op::Mul: r = x.v * y.v; dec = x.dec + y.dec; break;
    case Op::Div:
      if (y.v == 0) return false;
      r = x.v / y.v;
      dec = rt.sets().decimals();
      break;
    case Op::Mod:
      if (y.v == 0) return false;
      r = modulus(x.v, y.v);
      dec = std::max(x.dec, y.dec);
      break;
    case Op::Pow: r = std::pow(x.v, y.v); dec = rt.sets().decimals(); break;
    default: return false;
  }
  if (!std::isfinite(r)) return false;
  out = Number{r, 0, uint8_t(std::clamp(dec, 0, 255))};
  return true;
}

// A comparison of two numbers: 1 or 0; -1 when op compares nothing.
inline int compareNumbers(Op op, double x, double y) {
  switch (op) {
    case Op::Eq: case Op::ExactEq: return !(x < y) && !(x > y);
    case Op::Ne: return x < y || x > y;
    case Op::Lt: return x < y;
    case Op::Le: return !(x > y);
    case Op::Gt: return x > y;
    case Op::Ge: return !(x < y);
    default: return -1;
  }
}

}  // namespace host::expr
