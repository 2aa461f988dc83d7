// The operators of the expression language over values, with the platform's type rules and errors.
#pragma once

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

// A value that must be logical (.AND., .OR., IIF conditions): raises the
// argument error of `op` otherwise and takes the substituted value's truth.
bool truth(Runtime& rt, const Value& v, Op op, int subCode);

// Raises the argument error `subCode` for `op` over these operands.
Value argumentError(Runtime& rt, int subCode, std::string_view op, std::vector<Value> args);

}  // namespace host::expr
