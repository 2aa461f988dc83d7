// Whole-table rewrites of the workbench done beside the table and swapped in: blank records inserted, a pack that compacts the memos.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/core/runtime.h"

namespace vexor::wb {

// The table of the current area rewritten into `work` (a DOS name, .DBF
// added) with `count` blank records before record `before` and without the
// records marked deleted; its memo file is kept as it is. The rewritten
// table takes the old one's name in one step and opens again with its
// indexes rebuilt. false (the table unchanged) when the work file failed. A
// table opened read-only raises the driver's "Write not allowed" error.
bool insertBlanks(host::Runtime& rt, uint32_t before, uint32_t count, const std::string& work);
// The same without the deleted records, the memo texts of the kept ones
// copied to a new memo file beside `work`. `going` hears the record number
// every few thousand records; false from it stops the copy, the table left
// as it was.
bool packWithMemos(host::Runtime& rt, const std::string& work, const std::function<bool(uint32_t)>& going);

}  // namespace vexor::wb
