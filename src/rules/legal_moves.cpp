#include "rules/legal_moves.h"

#include <algorithm>

#include "rules/kernel_set.h"

namespace dolmaro {
namespace {

// The first `count` cells of the ray from `square` in `direction`: those up
// to the cell `count` steps away (the whole ray when that is off the board).
std::uint64_t FlankedCells(int square, int direction, int count) {
    const std::uint64_t ray = bits::kRays[square].toward[direction];
    const int last = std::clamp(square + count * bits::IndexStep(direction), 0, 63);
    return bits::RunsTowardHigherIndices(direction) ? ray & (~std::uint64_t{0} >> (63 - last))
                                                    : ray & (~std::uint64_t{0} << last);
}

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
    // Built in place: a record assembled on the stack and copied is read back
    // across its field stores, which stalls the processor.
    MoveRecord& record = game.moveHistory.emplace_back();  // before the board changes
    static_cast<LegalMove&>(record) = move;
    record.colour = game.sideToMove;

    const int square = SquareIndex(move.column, move.row);
    std::uint64_t turned = bits::Bit(square);
    for (int direction = 0; direction < 8; ++direction) {
        turned |= FlankedCells(square, direction, move.flips[direction]);
    }
    for (; turned != 0; turned &= turned - 1) game.board[bits::LowestSquare(turned)] = game.sideToMove;
    game.sideToMove = static_cast<Colour>(-game.sideToMove);
}

}  // namespace dolmaro
