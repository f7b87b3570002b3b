// Move-path enumeration: the number of leaves of the game tree to a depth.
#pragma once

#include <cstdint>

#include "rules/board.h"
#include "rules/kernels.h"

namespace dolmaro {

// Leaves at `depth` plies below the position.  A side with no legal move
// passes, and the pass counts as a ply; a position in which neither side can
// move is a leaf at any remaining depth.  Depth 0 (or less) gives 1, and so
// does a side to move other than RED or GREEN (nobody can move).  Uses
// ActiveKernel(), single-threaded.
std::uint64_t Perft(const Board& board, Colour sideToMove, int depth);

// The same count with the given kernel set, which the processor must run
// (ProcessorRuns).
std::uint64_t Perft(const Board& board, Colour sideToMove, int depth, Kernel kernel);

}  // namespace dolmaro
