// Entry fields for the workbench dialogs: a list of GETs with pictures and checks, read at once.
#pragma once

#include <string>
#include <vector>

#include "host/core/runtime.h"

namespace vexor::wb {

struct Entry {
  int row, col;
  std::string var;      // a memory variable or a field of the current table
  std::string picture;  // empty: none
  std::string valid;    // an expression that must be true to leave the entry; empty: none
  int lo = 0, hi = -1;  // with hi >= lo, the value is kept within lo..hi as RANGE does
};

// READ over the entries; false when it was left with Esc.
bool readEntries(host::Runtime& rt, const std::vector<Entry>& entries);

}  // namespace vexor::wb
