// The field list of the current table and the structure table (FIELD_NAME, FIELD_TYPE, FIELD_LEN, FIELD_DEC) that describes one.
#pragma once

#include <string>
#include <vector>

#include "host/core/runtime.h"

namespace vexor::wb {

struct FieldInfo {
  std::string name;
  char type = 'C';
  int len = 0;
  int dec = 0;
};

// The fields of the table in the current area (none when no table is open).
std::vector<FieldInfo> fieldsOf(host::Runtime& rt);
// Opens in the current area an empty structure table made as `file` (.DBF added).
void createStructureTable(host::Runtime& rt, const std::string& file);
// Appends one record per field to the structure table open in the current area.
void fillStructureTable(host::Runtime& rt, const std::vector<FieldInfo>& fields);
// The records of the structure table in the current area, in record order.
std::vector<FieldInfo> readStructureTable(host::Runtime& rt);
// The platform's limits for a table: fields per table and bytes per record.
constexpr int kMaxFields = 1024;
constexpr int kMaxRecordBytes = 65535;
int recordBytes(const std::vector<FieldInfo>& fields);

// KV_COPYSTR(): NEW_STRU.DBF describing the current table; .T.
host::Value kv_copystr(host::Runtime& rt, host::Args& args);

void installStructureTable(host::Runtime& rt);

}  // namespace vexor::wb
