#include "rules/perft.h"

#include "rules/bitboard.h"
#include "rules/bitboard_kernels.h"

namespace dolmaro {
namespace {

using bits::u64;

// The two kernel sets: plain 64-bit code, and the lane kernels for
// processors with AVX2.
struct ScalarKernels {
    static DOLMARO_KERNEL u64 Moves(u64 own, u64 opp, u64 empty) { return bits::MoveMask(own, opp, empty); }
    static DOLMARO_KERNEL u64 Flips(u64 own, u64 opp, int square) { return bits::AllFlips(own, opp, square); }
    static DOLMARO_KERNEL int Count(u64 x) { return bits::PopCount(x); }
};

#ifdef DOLMARO_HAVE_LANE_KERNELS
struct LaneKernels {
    static DOLMARO_KERNEL u64 Moves(u64 own, u64 opp, u64 empty) { return bits::MoveMaskLanes(own, opp, empty); }
    static DOLMARO_KERNEL u64 Flips(u64 own, u64 opp, int square) { return bits::AllFlipsLanes(own, opp, square); }
    static DOLMARO_KERNEL int Count(u64 x) { return bits::PopCountInstruction(x); }
};
#endif

using PerftFunction = u64 (*)(u64 own, u64 opp, u64 empty, int depth);

// Leaves two plies down, counted from the move counts of the children (the
// last ply is never played out).  A child whose side has no move passes,
// which is one leaf whether or not the game goes on.
template <class Kernels>
DOLMARO_KERNEL u64 LeavesTwoPliesDown(u64 own, u64 opp, u64 empty, u64 moves) {
    u64 leaves = 0;
    for (; moves != 0; moves &= moves - 1) {
        const int square = bits::LowestSquare(moves);
        const u64 flipped = Kernels::Flips(own, opp, square);
        const u64 childMoves =
            Kernels::Moves(opp ^ flipped, own ^ flipped ^ bits::Bit(square), empty ^ bits::Bit(square));
        leaves += childMoves != 0 ? Kernels::Count(childMoves) : 1;
    }
    return leaves;
}

// One node of the enumeration, depth >= 1.  `Recurse` is the instance built
// with the same kernels and instruction set, so a whole run stays in one.
template <PerftFunction Recurse, class Kernels>
DOLMARO_KERNEL u64 PerftNode(u64 own, u64 opp, u64 empty, int depth) {
    const u64 moves = Kernels::Moves(own, opp, empty);
    if (moves == 0) {
        if (depth == 1 || Kernels::Moves(opp, own, empty) == 0) return 1;
        return Recurse(opp, own, empty, depth - 1);  // a pass
    }
    if (depth == 1) return Kernels::Count(moves);
    if (depth == 2) return LeavesTwoPliesDown<Kernels>(own, opp, empty, moves);
    u64 leaves = 0;
    for (u64 rest = moves; rest != 0; rest &= rest - 1) {
        const int square = bits::LowestSquare(rest);
        const u64 flipped = Kernels::Flips(own, opp, square);
        leaves += Recurse(opp ^ flipped, own ^ flipped ^ bits::Bit(square), empty ^ bits::Bit(square), depth - 1);
    }
    return leaves;
}

u64 PerftScalar(u64 own, u64 opp, u64 empty, int depth) {
    return PerftNode<PerftScalar, ScalarKernels>(own, opp, empty, depth);
}

#ifdef DOLMARO_HAVE_LANE_KERNELS
// Compiled for popcnt, BMI1/2 and AVX2 and chosen at run time on processors
// that have them; the kernels are inlined and so compiled for them too.
[[gnu::target("popcnt,bmi,bmi2,avx2")]] u64 PerftAvx2(u64 own, u64 opp, u64 empty, int depth) {
    return PerftNode<PerftAvx2, LaneKernels>(own, opp, empty, depth);
}
#endif

PerftFunction FastestPerft() {
#ifdef DOLMARO_HAVE_LANE_KERNELS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
        __builtin_cpu_supports("avx2")) {
        return PerftAvx2;
    }
#endif
    return PerftScalar;
}

std::uint64_t RunPerft(PerftFunction perft, const Board& board, Colour sideToMove, int depth) {
    if (depth <= 0) return 1;
    // A side to move that is neither colour has no move, and neither has its
    // "opponent": the position is a leaf.
    if (!IsPlayerColour(sideToMove)) return 1;
    const Bitboards boards = ToBitboards(board, sideToMove);
    return perft(boards.own, boards.opp, boards.empty, depth);
}

}  // namespace

std::uint64_t Perft(const Board& board, Colour sideToMove, int depth) {
    static const PerftFunction fastest = FastestPerft();
    return RunPerft(fastest, board, sideToMove, depth);
}

std::uint64_t PerftPortable(const Board& board, Colour sideToMove, int depth) {
    return RunPerft(PerftScalar, board, sideToMove, depth);
}

}  // namespace dolmaro
