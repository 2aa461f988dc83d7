// Rebuilding a table with a new structure without ever leaving it incomplete: the steps of MODIFY STRUCTURE after the editor.
#pragma once

#include <string>

#include "host/core/runtime.h"

namespace vexor::wb {

// Where the table of the current area lives: host paths of its files and the name it is opened again by.
struct TableFiles {
  std::string dbf, dbt;  // host paths; dbt empty when the table has no memo file
  std::string name;      // DOS name relative to the current directory
  std::string alias;
};
TableFiles tableFiles(host::Runtime& rt);
// USE the table again in the current area, exclusively, under its alias.
bool reopen(host::Runtime& rt, const TableFiles& t);

// Closes the table `t` open in the current area and makes BAK_DATA.DBF (and
// .DBT) a copy of it, every record included; false (the table open again)
// when the copy could not be written.
bool backUp(host::Runtime& rt, const TableFiles& t);

// Builds the new table from NEW_STRU and BAK_DATA under a work name and puts
// it in the place of `t` (the area is closed). typeChange converts record by
// record, else APPEND FROM. false when it was stopped or failed; the old
// table is then untouched. `installFailed` tells that the swap itself failed;
// when the memo file had already moved, the work table stays and the next open
// of the table finishes the swap. BAK_DATA keeps a complete copy either way.
bool rebuild(host::Runtime& rt, const TableFiles& t, bool typeChange, bool& installFailed);

}  // namespace vexor::wb
