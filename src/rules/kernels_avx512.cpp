// The AVX-512 F, VL, CD and BW (with BMI1/2, popcnt and lzcnt) kernel set, chosen at run time on
// processors that have them.  Everything after the headers is compiled for
// these instruction sets; the headers stay portable.
#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The generic kernels of bitboard_kernels.h take and return vectors; they are
// always inlined, so the calling convention for vectors that the compiler
// warns about never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "rules/kernel_set.h"

#ifdef DOLMARO_HAVE_LANE_KERNELS

#pragma GCC push_options
#pragma GCC target("popcnt,bmi,bmi2,lzcnt,avx2,avx512f,avx512vl,avx512cd,avx512bw")
// GCC 12 takes the deliberately undefined vectors inside its own AVX-512
// intrinsics for uninitialised variables of ours.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace dolmaro {
namespace {

#include "rules/kernel_loops.h"

typedef u64 u64x8 __attribute__((vector_size(64)));

// Directions toward higher indices: down, right, down-left, down-right.
constexpr __mmask8 kTowardHigherIndices = 0b11001010;
static_assert(bits::RunsTowardHigherIndices(1) && bits::RunsTowardHigherIndices(3) &&
              bits::RunsTowardHigherIndices(6) && bits::RunsTowardHigherIndices(7));

// The discs turned in each direction, lane d for direction d.  Toward higher
// indices the first cell of the ray that is not the opponent's is found by
// the carry of bits::FlipsToward; toward lower indices it is the highest such
// cell, found by counting leading zeros (64 for none, which shifts the bit
// out).  Either way the line turns only when that cell holds a disc of `own`.
DOLMARO_KERNEL __m512i FlipsByDirection(u64 own, u64 opp, int square) {
    const __m512i ray = _mm512_load_si512(bits::kRays[square].toward);
    const __m512i own8 = _mm512_set1_epi64(static_cast<long long>(own));
    const __m512i opp8 = _mm512_set1_epi64(static_cast<long long>(opp));
    const __m512i one = _mm512_set1_epi64(1);
    // Higher: ((opp | ~ray) + 1) & own & ray, then the cells of the ray below it.
    const __m512i carried = _mm512_add_epi64(_mm512_ternarylogic_epi64(opp8, ray, ray, 0xf3), one);
    const __m512i outflankHigher = _mm512_ternarylogic_epi64(carried, own8, ray, 0x80);
    const __mmask8 outflanked = _mm512_test_epi64_mask(outflankHigher, outflankHigher);
    const __m512i higher = _mm512_mask_sub_epi64(outflankHigher, outflanked, outflankHigher, one);
    // Lower: the highest cell of the ray that is not the opponent's, if it is
    // own, then the cells of the ray above it.
    const __m512i stop = _mm512_srlv_epi64(_mm512_set1_epi64(static_cast<long long>(u64{1} << 63)),
                                           _mm512_lzcnt_epi64(_mm512_andnot_si512(opp8, ray)));
    const __m512i outflankLower = _mm512_and_si512(stop, own8);
    const __m512i lower = _mm512_sub_epi64(_mm512_setzero_si512(), _mm512_add_epi64(outflankLower, outflankLower));
    return _mm512_and_si512(_mm512_mask_blend_epi64(kTowardHigherIndices, lower, higher), ray);
}

// Set bits of each 64-bit lane: a table lookup per half byte, summed over
// the lane's bytes.
DOLMARO_KERNEL __m512i CountLanes(__m512i x) {
    const __m512i table = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4));
    const __m512i nibble = _mm512_set1_epi8(0x0f);
    const __m512i low = _mm512_shuffle_epi8(table, _mm512_and_si512(x, nibble));
    const __m512i high = _mm512_shuffle_epi8(table, _mm512_and_si512(_mm512_srli_epi64(x, 4), nibble));
    return _mm512_sad_epu8(_mm512_add_epi8(low, high), _mm512_setzero_si512());
}

struct CountLanesOf {
    DOLMARO_KERNEL u64x8 operator()(const u64x8& x) const {
        return reinterpret_cast<u64x8>(CountLanes(reinterpret_cast<__m512i>(x)));
    }
};

// A colour's cells, one bit each: 32 cells per comparison.
DOLMARO_KERNEL u64 CellsEqual(__m512i first, __m512i second, Colour colour) {
    const __m512i value = _mm512_set1_epi16(colour);
    return _cvtmask32_u32(_mm512_cmpeq_epi16_mask(first, value)) |
           static_cast<u64>(_cvtmask32_u32(_mm512_cmpeq_epi16_mask(second, value))) << 32;
}

Bitboards SortAvx512(const Board& board, Colour mover) {
    const __m512i first = _mm512_loadu_si512(&board[0]);
    const __m512i second = _mm512_loadu_si512(&board[32]);
    const u64 empty = CellsEqual(first, second, EMPTY);
    if (!IsPlayerColour(mover)) return {0, 0, empty};  // a side that is neither colour has no discs
    return {CellsEqual(first, second, mover), CellsEqual(first, second, static_cast<Colour>(-mover)), empty};
}

struct Avx512 {
    static constexpr auto Sort = SortAvx512;
    static DOLMARO_KERNEL u64 Moves(u64 own, u64 opp, u64 empty) { return bits::MoveMaskLanes(own, opp, empty); }
    static DOLMARO_KERNEL u64 Flips(u64 own, u64 opp, int square) {
        return static_cast<u64>(_mm512_reduce_or_epi64(FlipsByDirection(own, opp, square)));
    }
    static DOLMARO_KERNEL int Count(u64 x) { return bits::PopCountInstruction(x); }
    using Leaves = LeavesOfChildrenInLanes<u64x8, CountLanesOf>;
    static DOLMARO_KERNEL void FillCounts(u64 own, u64 opp, int square, LegalMove& entry) {
        const __m128i counts = _mm512_cvtepi64_epi8(CountLanes(FlipsByDirection(own, opp, square)));
        StorePackedCounts(static_cast<u64>(_mm_cvtsi128_si64(counts)), entry);
    }
};

}  // namespace

const KernelSet kAvx512KernelSet = EntryPoints<Avx512>::kSet;

}  // namespace dolmaro

#pragma GCC pop_options

#endif  // DOLMARO_HAVE_LANE_KERNELS
