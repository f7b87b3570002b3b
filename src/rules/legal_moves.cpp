#include "rules/legal_moves.h"

#include "rules/bitboard.h"
#include "rules/bitboard_kernels.h"

namespace dolmaro {
namespace {

// The eight flip counts of a legal move, in direction order, and their total.
void FillFlipCounts(std::uint64_t own, std::uint64_t opp, int square, LegalMove& entry) {
    const std::uint64_t flips[8] = {
        bits::FlipsToward<0>(own, opp, square), bits::FlipsToward<1>(own, opp, square),
        bits::FlipsToward<2>(own, opp, square), bits::FlipsToward<3>(own, opp, square),
        bits::FlipsToward<4>(own, opp, square), bits::FlipsToward<5>(own, opp, square),
        bits::FlipsToward<6>(own, opp, square), bits::FlipsToward<7>(own, opp, square),
    };
    int total = 0;
    for (int direction = 0; direction < 8; ++direction) {
        entry.flips[direction] = static_cast<std::int8_t>(bits::PopCount(flips[direction]));
        total += entry.flips[direction];
    }
    entry.total = static_cast<std::int8_t>(total);
}

}  // namespace

void GenerateLegalMoves(const Board& board, Colour mover, LegalMoveList& table) {
    table.count = 0;
    if (!IsPlayerColour(mover)) return;
    const Bitboards boards = ToBitboards(board, mover);
    // Lowest index first is the scan order: row 0 first, columns left to
    // right.  The table stops at its capacity; no position reaches it (each
    // legal square needs its own pair of a mover's disc and a direction, and
    // its own pair of an opponent's disc and a line through it, which allows
    // 46 at most), but a loaded board is not checked and nothing is written
    // past the table.
    for (std::uint64_t moves = LegalMoveMask(boards.own, boards.opp, boards.empty);
         moves != 0 && table.count < LegalMoveList::kCapacity; moves &= moves - 1) {
        const int square = bits::LowestSquare(moves);
        LegalMove& entry = table.entries[table.count++];
        entry.column = static_cast<std::int8_t>(square % 8);
        entry.row = static_cast<std::int8_t>(square / 8);
        FillFlipCounts(boards.own, boards.opp, square, entry);
    }
}

void GenerateLegalMoves(Game& game) { GenerateLegalMoves(game.board, game.sideToMove, game.legalMoves); }

std::int8_t FindLegalMove(const LegalMoveList& table, MoveCoord square) {
    for (int index = 0; index < table.count; ++index) {
        const LegalMove& entry = table.entries[index];
        if (entry.column == square.column && entry.row == square.row) return static_cast<std::int8_t>(index);
    }
    return -1;
}

void PlayLegalMove(Game& game, int index) {
    if (index < 0 || index >= game.legalMoves.count) return;
    const LegalMove& move = game.legalMoves.entries[index];
    game.moveHistory.push_back(MoveRecord{move, game.sideToMove});  // before the board changes

    game.board[SquareIndex(move.column, move.row)] = game.sideToMove;
    for (int direction = 0; direction < 8; ++direction) {
        for (int k = 1; k <= move.flips[direction]; ++k) {
            const int row = move.row + k * kDirections[direction].rowStep;
            const int column = move.column + k * kDirections[direction].columnStep;
            game.board[SquareIndex(column, row)] = game.sideToMove;
        }
    }
    game.sideToMove = static_cast<Colour>(-game.sideToMove);
}

}  // namespace dolmaro
