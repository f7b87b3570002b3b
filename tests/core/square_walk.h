// The legal-move table built the slow, literal way: square by square, walking
// each direction cell by cell.  Kept only as an oracle for the bitboard
// generator in tests and benchmarks.
#pragma once

#include <vector>

#include "rules/board.h"

namespace dolmaro::testing {

inline bool OnBoard(int column, int row) { return column >= 0 && column < 8 && row >= 0 && row < 8; }

// Discs turned in one direction by `mover` playing at (column, row).
inline int WalkFlips(const Board& board, Colour mover, int column, int row, Direction step) {
    const Colour opponent = static_cast<Colour>(-mover);
    const auto cell = [&](int k) { return board[SquareIndex(column + k * step.columnStep, row + k * step.rowStep)]; };
    const auto onBoard = [&](int k) { return OnBoard(column + k * step.columnStep, row + k * step.rowStep); };
    if (!onBoard(1) || cell(1) != opponent || !onBoard(2)) return 0;
    int k = 2;
    while (onBoard(k) && cell(k) == opponent) ++k;
    return onBoard(k) && cell(k) == mover ? k - 1 : 0;
}

// Every legal move of `mover` in scan order, with no bound on their number.
// A mover other than RED or GREEN has none.
inline std::vector<LegalMove> SquareWalkLegalMoves(const Board& board, Colour mover) {
    std::vector<LegalMove> moves;
    if (!IsPlayerColour(mover)) return moves;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            if (board[SquareIndex(column, row)] != EMPTY) continue;
            LegalMove entry;
            entry.column = static_cast<std::int8_t>(column);
            entry.row = static_cast<std::int8_t>(row);
            int total = 0;
            for (int direction = 0; direction < 8; ++direction) {
                entry.flips[direction] =
                    static_cast<std::int8_t>(WalkFlips(board, mover, column, row, kDirections[direction]));
                total += entry.flips[direction];
            }
            entry.total = static_cast<std::int8_t>(total);
            if (total > 0) moves.push_back(entry);
        }
    }
    return moves;
}

}  // namespace dolmaro::testing
