#include "rules/legal_moves.h"

#include "rules/kernel_set.h"

namespace dolmaro {
namespace {

void GenerateWith(const KernelSet& kernels, const Board& board, Colour mover, LegalMoveList& table) {
    table.count = 0;
    if (IsPlayerColour(mover)) kernels.legalMoves(board, mover, table);
}

}  // namespace

void GenerateLegalMoves(const Board& board, Colour mover, LegalMoveList& table) {
    GenerateWith(ActiveKernelSet(), board, mover, table);
}

void GenerateLegalMoves(const Board& board, Colour mover, LegalMoveList& table, Kernel kernel) {
    GenerateWith(KernelSetOf(kernel), board, mover, table);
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
    // A game has at most 60 moves: one allocation, not one per doubling.
    if (game.moveHistory.capacity() == 0) game.moveHistory.reserve(60);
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
