// Writing tables through the platform's own driver: create, append rows, index, and a fixed header date.
#pragma once

#include <string>
#include <vector>

#include "host/core/runtime.h"

namespace lessons {

struct Field {
  const char* name;
  const char* type;
  int len;
  int dec;
};

// A table being filled in work area 1 of `rt`; closed (and flushed) by close().
class TableWriter {
 public:
  TableWriter(host::Runtime& rt, const std::string& name, const std::vector<Field>& fields);
  ~TableWriter();
  // A new record; then set() its fields by name.
  void append();
  void set(const char* field, host::Value v);
  // INDEX ON key TO file (the index stays open until close()).
  void index(const std::string& file, const std::string& key);
  void close();

 private:
  host::Runtime& rt_;
  std::string name_;
  bool open_ = false;
};

// The date of last update in a DBF header set to a fixed day, so that the
// build writes the same bytes every time.
void stampHeader(const std::string& dbfPath);

}  // namespace lessons
