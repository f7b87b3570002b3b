// Inline bitboard kernels shared by the kernel sets (kernel_set.h).
//
// Bit i stands for cell i = column + 8 * row.  Everything here is forced
// inline so that a caller compiled for a wider instruction set (the AVX2 and
// AVX-512 kernel sets) gets these kernels compiled for that set too.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "rules/board.h"

#define DOLMARO_KERNEL inline __attribute__((always_inline))

namespace dolmaro::bits {

using u64 = std::uint64_t;

// Every cell but those of columns A and H: a line of discs flanked sideways
// or diagonally never has a disc of an edge column inside it.
inline constexpr u64 kInnerColumns = 0x7e7e7e7e7e7e7e7eULL;

constexpr u64 Bit(int square) { return u64{1} << square; }

// Index step of each direction of kDirections.
constexpr int IndexStep(int direction) {
    return 8 * kDirections[direction].rowStep + kDirections[direction].columnStep;
}

// The cells beyond `square` in `direction`, up to the edge of the board.
constexpr u64 Ray(int square, int direction) {
    u64 ray = 0;
    int column = square % 8 + kDirections[direction].columnStep;
    int row = square / 8 + kDirections[direction].rowStep;
    for (; column >= 0 && column < 8 && row >= 0 && row < 8;
         column += kDirections[direction].columnStep, row += kDirections[direction].rowStep) {
        ray |= Bit(SquareIndex(column, row));
    }
    return ray;
}

constexpr bool RunsTowardHigherIndices(int direction) { return IndexStep(direction) > 0; }
static_assert(RunsTowardHigherIndices(1) && RunsTowardHigherIndices(3) && RunsTowardHigherIndices(6) &&
              RunsTowardHigherIndices(7) && !RunsTowardHigherIndices(0) && !RunsTowardHigherIndices(2) &&
              !RunsTowardHigherIndices(4) && !RunsTowardHigherIndices(5));

struct alignas(64) SquareRays {
    u64 toward[8];
};

inline constexpr std::array<SquareRays, 64> kRays = [] {
    std::array<SquareRays, 64> rays{};
    for (int square = 0; square < 64; ++square) {
        for (int direction = 0; direction < 8; ++direction) rays[square].toward[direction] = Ray(square, direction);
    }
    return rays;
}();

// Number of set bits of each lane: bit-parallel sums of 2, 4, 8 and then 64
// bits.
template <class V>
DOLMARO_KERNEL V PopCountLanes(const V& bits) {
    V x = bits - ((bits >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    x += x >> 8;
    x += x >> 16;
    x += x >> 32;
    return x & 0x7f;
}

// Number of set bits.  Without the popcnt instruction in the build the
// builtin becomes a library call, and the bit-parallel sum is faster.
DOLMARO_KERNEL int PopCount(u64 x) {
#ifdef __POPCNT__
    return __builtin_popcountll(x);
#else
    return static_cast<int>(PopCountLanes(x));
#endif
}

// One instruction, for callers compiled with popcnt (perft.cpp).
DOLMARO_KERNEL int PopCountInstruction(u64 x) { return __builtin_popcountll(x); }

// Both for x != 0 only.
DOLMARO_KERNEL int LowestSquare(u64 x) { return __builtin_ctzll(x); }
DOLMARO_KERNEL u64 HighestBit(u64 x) { return Bit(63 ^ __builtin_clzll(x)); }

template <int step, class V>
DOLMARO_KERNEL V Shift(const V& x) {
    if constexpr (step > 0) return x << step;
    else return x >> -step;
}

// Discs of `opp` turned in one direction when `own` plays on `square`.
//
// Toward higher indices the first cell of the ray that is not the opponent's
// is found by a carry: adding 1 to (opp | cells off the ray) runs through the
// opponent's discs of the ray.  Toward lower indices it is the highest cell of
// the ray that is not the opponent's.  Either way the line turns only when
// that cell holds a disc of `own`.
template <int direction>
DOLMARO_KERNEL u64 FlipsToward(u64 own, u64 opp, int square) {
    const u64 ray = kRays[square].toward[direction];
    if constexpr (RunsTowardHigherIndices(direction)) {
        const u64 outflank = ((opp | ~ray) + 1) & own & ray;
        return (outflank - (outflank != 0)) & ray;
    } else {
        // Bit 0 keeps the operand of HighestBit non-zero; off the ray or as
        // an opponent's disc it can never outflank.
        const u64 outflank = HighestBit((~opp & ray) | 1) & own & ray;
        return (0 - (outflank << 1)) & ray;
    }
}

DOLMARO_KERNEL u64 AllFlips(u64 own, u64 opp, int square) {
    return FlipsToward<0>(own, opp, square) | FlipsToward<1>(own, opp, square) |
           FlipsToward<2>(own, opp, square) | FlipsToward<3>(own, opp, square) |
           FlipsToward<4>(own, opp, square) | FlipsToward<5>(own, opp, square) |
           FlipsToward<6>(own, opp, square) | FlipsToward<7>(own, opp, square);
}

// The generic kernels below take either one position (V = u64) or several at
// once, one per lane of a vector V (GCC vector extensions).  A scalar operand
// of an operation on vectors stands for the same value in every lane.

// `value` where `test` is non-zero, else 0 (lane by lane).
template <class V>
DOLMARO_KERNEL V KeepWhereNonZero(const V& value, const V& test) {
    return test != 0 ? value : V{};
}

// The discs of `flankable` in an unbroken line of at most six that starts
// next to `start` in direction `step`.  `pairs` are the flankable discs whose
// neighbour one step back is flankable too (PairsToward): the line grows by
// two single steps and then two double steps instead of six single steps.
template <int step, class V>
DOLMARO_KERNEL V LineToward(const V& start, const V& flankable, const V& pairs) {
    V line = flankable & Shift<step>(start);
    line |= flankable & Shift<step>(line);
    line |= pairs & Shift<2 * step>(line);
    line |= pairs & Shift<2 * step>(line);
    return line;
}

template <int step, class V>
DOLMARO_KERNEL V PairsToward(const V& flankable) {
    return flankable & Shift<step>(flankable);
}

// Cells next to a line of `flankable` discs that starts at a disc of `own`,
// in direction `step` and in the opposite one.
template <int step, class V>
DOLMARO_KERNEL V MovesOnAxis(const V& own, const V& flankable) {
    const V pairs = PairsToward<step>(flankable);
    return Shift<step>(LineToward<step>(own, flankable, pairs)) |
           Shift<-step>(LineToward<-step>(own, flankable, Shift<-step>(pairs)));
}

// Cells (among `empty`) where `own` turns at least one disc of `opp`.
template <class V>
DOLMARO_KERNEL V MoveMask(const V& own, const V& opp, const V& empty) {
    const V inner = opp & kInnerColumns;
    return (MovesOnAxis<8>(own, opp) | MovesOnAxis<1>(own, inner) | MovesOnAxis<7>(own, inner) |
            MovesOnAxis<9>(own, inner)) &
           empty;
}

// Discs turned in direction `step` when `own` plays the (single-cell) set
// `square`; flankable and pairs as for LineToward.
template <int step, class V>
DOLMARO_KERNEL V FlipsOnLine(const V& square, const V& own, const V& flankable, const V& pairs) {
    const V line = LineToward<step>(square, flankable, pairs);
    return KeepWhereNonZero(line, Shift<step>(line) & own);
}

// Discs turned both ways along one axis.
template <int step, class V>
DOLMARO_KERNEL V FlipsOnAxis(const V& square, const V& own, const V& flankable) {
    const V pairs = PairsToward<step>(flankable);
    return FlipsOnLine<step>(square, own, flankable, pairs) |
           FlipsOnLine<-step>(square, own, flankable, Shift<-step>(pairs));
}

// Discs turned when `own` plays `square`, a single cell per lane (an empty
// lane turns nothing).
template <class V>
DOLMARO_KERNEL V AllFlipsOfLanes(const V& square, const V& own, const V& opp) {
    const V inner = opp & kInnerColumns;
    return FlipsOnAxis<8>(square, own, opp) | FlipsOnAxis<1>(square, own, inner) |
           FlipsOnAxis<7>(square, own, inner) | FlipsOnAxis<9>(square, own, inner);
}

// Four lanes of 64 bits, one AVX2 register.  The lane kernels compute the
// same sets as the scalar ones and are meant for callers compiled for AVX2 or
// wider (kernels_avx2.cpp, kernels_avx512.cpp); anywhere else the compiler
// splits the lanes up again.
#if defined(__x86_64__) && defined(__GNUC__)
#define DOLMARO_HAVE_LANE_KERNELS 1

typedef u64 u64x4 __attribute__((vector_size(32)));

// MoveMask with each lane filling one direction both ways (lanes: sideways,
// vertical and the two diagonals).  The lines grow by doubling, two single
// steps and then two double steps, instead of six single steps.
DOLMARO_KERNEL u64 MoveMaskLanes(u64 own, u64 opp, u64 empty) {
    const u64x4 step = {1, 8, 7, 9};
    const u64x4 doubleStep = step + step;
    const u64x4 flankable = u64x4{opp, opp, opp, opp} & u64x4{kInnerColumns, ~u64{0}, kInnerColumns, kInnerColumns};
    const u64x4 own4 = {own, own, own, own};
    // Lines running toward higher and toward lower indices.
    u64x4 higher = flankable & (own4 << step);
    u64x4 lower = flankable & (own4 >> step);
    higher |= flankable & (higher << step);
    lower |= flankable & (lower >> step);
    // Flankable discs whose neighbour one step back (toward lower indices
    // for `higher`, toward higher ones for `lower`) is flankable too.
    const u64x4 pairsHigher = flankable & (flankable << step);
    const u64x4 pairsLower = pairsHigher >> step;
    higher |= pairsHigher & (higher << doubleStep);
    lower |= pairsLower & (lower >> doubleStep);
    higher |= pairsHigher & (higher << doubleStep);
    lower |= pairsLower & (lower >> doubleStep);
    const u64x4 moves = (higher << step) | (lower >> step);
    return (moves[0] | moves[1] | moves[2] | moves[3]) & empty;
}

#endif  // DOLMARO_HAVE_LANE_KERNELS

}  // namespace dolmaro::bits
