// A FOR condition tested on a stored record's bytes, so that a walk passes over the records that fail it without loading them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/rdd/fieldconv.h"

namespace host::expr {
struct FieldCondition;
}

namespace host::rdd {

class RecordTest {
 public:
  virtual ~RecordTest() = default;
  // rec: a whole record, the delete flag first.
  virtual bool holds(const char* rec) const = 0;
  // The first of n records lying `len` bytes apart that passes, n when none
  // does; with `hideDeleted` a deleted record does not pass.
  virtual uint32_t find(const char* recs, uint32_t n, size_t len, bool hideDeleted) const;

  // The test of a condition over these fields under SET EXACT as given: the
  // same answer the block gives for every record. nullptr when some part of
  // it is not a test of stored bytes (a memo, a type the comparison rejects).
  static std::unique_ptr<RecordTest> compile(const expr::FieldCondition& c, const std::vector<FieldDesc>& fields,
                                             bool exact);
};

}  // namespace host::rdd
