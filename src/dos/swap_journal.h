// A rewrite that must put two files in place (a table and its memo file) notes the moves beside
// the table first; whoever opens the table next finishes the moves a killed rewrite left undone.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dos {

using Moves = std::vector<std::pair<std::string, std::string>>;  // host paths: finished file, its place

// Writes the journal of `table` (a host path) in one step; 0 or a DOS error number.
int noteMoves(const std::string& table, const Moves& moves);
// Makes the moves in order, then removes the journal; 0 or the first DOS error.
int makeMoves(const std::string& table, const Moves& moves);
// When `table` has a journal: the moves whose finished file is still there are made, and the
// journal removed. Without one, nothing happens.
void finishMoves(const std::string& table);

}  // namespace dos
