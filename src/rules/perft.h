// Move-path enumeration: the number of leaves of the game tree to a depth.
#pragma once

#include <cstdint>

#include "rules/board.h"

namespace dolmaro {

// Leaves at `depth` plies below the position.  A side with no legal move
// passes, and the pass counts as a ply; a position in which neither side can
// move is a leaf at any remaining depth.
std::uint64_t Perft(const Board& board, Colour sideToMove, int depth);

}  // namespace dolmaro
