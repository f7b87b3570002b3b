// Inline bitboard kernels shared by move generation, perft and replay.
//
// Bit i stands for cell i = column + 8 * row.  Everything here is forced
// inline so that a caller compiled for a wider instruction set (see perft.cpp)
// gets these kernels compiled for that set too.
#pragma once

#include <array>
#include <cstdint>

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

// Number of set bits.  Without the popcnt instruction in the build the
// builtin becomes a library call, and the bit-parallel sum is faster.
DOLMARO_KERNEL int PopCount(u64 x) {
#ifdef __POPCNT__
    return __builtin_popcountll(x);
#else
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
#endif
}

// One instruction, for callers compiled with popcnt (perft.cpp).
DOLMARO_KERNEL int PopCountInstruction(u64 x) { return __builtin_popcountll(x); }

// Both for x != 0 only.
DOLMARO_KERNEL int LowestSquare(u64 x) { return __builtin_ctzll(x); }
DOLMARO_KERNEL u64 HighestBit(u64 x) { return Bit(63 ^ __builtin_clzll(x)); }

template <int step>
DOLMARO_KERNEL u64 Shift(u64 x) {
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

// Cells next to a line of `flankable` discs in direction `step` that starts
// at a disc of `own`: a fill of at most six steps.
template <int step>
DOLMARO_KERNEL u64 MovesToward(u64 own, u64 flankable) {
    u64 line = flankable & Shift<step>(own);
    line |= flankable & Shift<step>(line);
    line |= flankable & Shift<step>(line);
    line |= flankable & Shift<step>(line);
    line |= flankable & Shift<step>(line);
    line |= flankable & Shift<step>(line);
    return Shift<step>(line);
}

// Cells (among `empty`) where `own` turns at least one disc of `opp`.
DOLMARO_KERNEL u64 MoveMask(u64 own, u64 opp, u64 empty) {
    const u64 inner = opp & kInnerColumns;
    const u64 moves = MovesToward<8>(own, opp) | MovesToward<-8>(own, opp) | MovesToward<1>(own, inner) |
                      MovesToward<-1>(own, inner) | MovesToward<7>(own, inner) | MovesToward<-7>(own, inner) |
                      MovesToward<9>(own, inner) | MovesToward<-9>(own, inner);
    return moves & empty;
}

// Four lanes of 64 bits, one AVX2 register.  The lane kernels below compute
// the same sets as the scalar ones above and are meant for callers compiled
// for AVX2 (perft.cpp); anywhere else the compiler splits the lanes up again.
// No vector crosses a function boundary (that would depend on the calling
// convention for 32-byte vectors).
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

// The directions toward higher indices (down, right, down-left and
// down-right), one per lane.
struct alignas(32) IncreasingRays {
    u64 toward[4];
};

inline constexpr std::array<IncreasingRays, 64> kIncreasingRays = [] {
    std::array<IncreasingRays, 64> rays{};
    for (int square = 0; square < 64; ++square) {
        const u64* all = kRays[square].toward;
        rays[square] = IncreasingRays{{all[1], all[3], all[6], all[7]}};
    }
    return rays;
}();

// AllFlips with the four directions toward higher indices worked in lanes by
// the carry of FlipsToward, and the other four as in FlipsToward (the scalar
// units are free while the vector units work the lanes).
DOLMARO_KERNEL u64 AllFlipsLanes(u64 own, u64 opp, int square) {
    u64x4 ray;
    __builtin_memcpy(&ray, kIncreasingRays[square].toward, sizeof ray);
    const u64x4 outflank = ((u64x4{opp, opp, opp, opp} | ~ray) + 1) & u64x4{own, own, own, own} & ray;
    // A true lane comparison is all ones: this subtracts 1 where a lane has
    // an outflanking disc.
    const u64x4 increasing = (outflank + static_cast<u64x4>(outflank != u64x4{})) & ray;
    return increasing[0] | increasing[1] | increasing[2] | increasing[3] | FlipsToward<0>(own, opp, square) |
           FlipsToward<2>(own, opp, square) | FlipsToward<4>(own, opp, square) | FlipsToward<5>(own, opp, square);
}

#endif  // DOLMARO_HAVE_LANE_KERNELS

}  // namespace dolmaro::bits
