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
// Makes the moves in order, then removes the journal; 0 or the first DOS error. When one fails
// the journal stays, for the next open to finish them; `made` counts the moves done.
int makeMoves(const std::string& table, const Moves& moves, size_t* made = nullptr);
// Removes the journal of `table`: for a rewrite whose first move failed, the table left as it was.
void forgetMoves(const std::string& table);
// When `table` has a journal: the moves whose finished file is still there are made, and the
// journal removed. Without one, nothing happens. 0, or the DOS error of a move that could not be
// made: the table and its memo file may then not belong together, and the journal stays.
int finishMoves(const std::string& table);

}  // namespace dos
