// Memory files (.MEM): SAVE TO and RESTORE FROM in the platform's byte layout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/core/runtime.h"

namespace host::lib {

// One saved variable: a name of at most 10 characters and a character,
// numeric, date or logical value.
struct MemEntry {
  std::string name;
  Value value;
};

// The bytes of a memory file holding these entries (other types are skipped).
std::string encodeMemFile(const std::vector<MemEntry>& entries);
// Parses a whole file up to its end mark; false, with `out` untouched, when
// it is truncated (the end mark missing included) or damaged anywhere.
bool decodeMemFile(std::string_view bytes, std::vector<MemEntry>& out);

// A memory file name gets ".mem" when it has no extension.
std::string memFileName(std::string_view name);

// SAVE TO file [ALL LIKE | ALL EXCEPT skeleton]: the visible variables whose
// names match the skeleton (like) or do not (!like); an empty skeleton saves
// all. Failures raise the platform's create or write error.
void saveMemory(Runtime& rt, std::string_view file, std::string_view skeleton, bool like);

// RESTORE FROM file [ADDITIVE]. The file is read and checked whole before
// anything changes: a missing file raises the open error, a truncated or
// damaged one the read error, and neither restores anything. Without
// ADDITIVE every variable is released first. A restored variable is the
// visible public of its name when there is one, else a private of the
// running routine.
void restoreMemory(Runtime& rt, std::string_view file, bool additive);

}  // namespace host::lib
