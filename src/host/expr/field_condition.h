// A condition over the current work area's fields and constants, described so that the table driver can test stored records without running the block.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/value.h"
#include "host/expr/ops.h"

namespace host::expr {

struct FieldCondition {
  enum class Kind : uint8_t { Compare, Truth, And, Or, Not };
  Kind kind = Kind::Truth;
  // Compare: the field on the left, the constant (a text or a number) on the right.
  Op op = Op::Eq;
  // Compare and Truth: a 0-based field of the current area.
  int field = -1;
  Value constant;
  // And, Or: the operands; Not: one.
  std::vector<FieldCondition> items;
};

}  // namespace host::expr
