// Bitboard kernels behind the rules: bit i stands for cell i of the Board.
#pragma once

#include <cstdint>

#include "rules/board.h"

namespace dolmaro {

struct Bitboards {
    std::uint64_t own = 0;  // discs of the side to move
    std::uint64_t opp = 0;    // discs of its opponent
    std::uint64_t empty = 0;  // empty cells
};

// The discs of `mover`, of its opponent and the empty cells; a cell holding
// anything but RED, GREEN or EMPTY is in none of the three.  A mover other
// than RED or GREEN has no discs and no opponent's discs.  Uses the active
// kernel set.
Bitboards ToBitboards(const Board& board, Colour mover);

// Squares where the side to move can play.  `empty` is the set of empty cells.
// This and FlippedDiscs use the active kernel set (rules/kernels.h).
std::uint64_t LegalMoveMask(std::uint64_t own, std::uint64_t opp, std::uint64_t empty);

// Discs turned by playing `square` (0 to 63).
std::uint64_t FlippedDiscs(std::uint64_t own, std::uint64_t opp, int square);

}  // namespace dolmaro
