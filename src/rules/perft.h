// Move-path enumeration: the number of leaves of the game tree to a depth.
#pragma once

#include <cstdint>

#include "rules/board.h"

namespace dolmaro {

// Leaves at `depth` plies below the position.  A side with no legal move
// passes, and the pass counts as a ply; a position in which neither side can
// move is a leaf at any remaining depth.  Depth 0 (or less) gives 1, and so
// does a side to move other than RED or GREEN (nobody can move).  Uses the
// fastest kernels this processor runs, single-threaded.
std::uint64_t Perft(const Board& board, Colour sideToMove, int depth);

// The same count with the portable 64-bit kernels only (for checking the
// processor-specific ones and for comparison).
std::uint64_t PerftPortable(const Board& board, Colour sideToMove, int depth);

}  // namespace dolmaro
