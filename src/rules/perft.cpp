#include "rules/perft.h"

#include "rules/kernel_set.h"

namespace dolmaro {
namespace {

std::uint64_t RunPerft(const KernelSet& kernels, const Board& board, Colour sideToMove, int depth) {
    if (depth <= 0) return 1;
    // A side to move that is neither colour has no move, and neither has its
    // "opponent": the position is a leaf.
    if (!IsPlayerColour(sideToMove)) return 1;
    const Bitboards boards = kernels.sort(board, sideToMove);
    return kernels.perft(boards.own, boards.opp, boards.empty, depth);
}

}  // namespace

std::uint64_t Perft(const Board& board, Colour sideToMove, int depth) {
    return RunPerft(ActiveKernelSet(), board, sideToMove, depth);
}

std::uint64_t Perft(const Board& board, Colour sideToMove, int depth, Kernel kernel) {
    return RunPerft(KernelSetOf(kernel), board, sideToMove, depth);
}

}  // namespace dolmaro
