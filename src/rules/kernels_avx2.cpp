// The AVX2 (with BMI1/2 and popcnt) kernel set, chosen at run time on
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
#pragma GCC target("popcnt,bmi,bmi2,avx2")

namespace dolmaro {
namespace {

#include "rules/kernel_loops.h"
using bits::u64x4;

// The rays of a square in two groups of four lanes: toward higher indices
// (down, right, down-left, down-right) and toward lower ones (up, left,
// up-left, up-right).
struct alignas(64) RaysByWay {
    u64 higher[4];
    u64 lower[4];
};
constexpr int kHigherDirections[4] = {1, 3, 6, 7};
constexpr int kLowerDirections[4] = {0, 2, 4, 5};

inline constexpr std::array<RaysByWay, 64> kRaysByWay = [] {
    std::array<RaysByWay, 64> rays{};
    for (int square = 0; square < 64; ++square) {
        for (int lane = 0; lane < 4; ++lane) {
            rays[square].higher[lane] = bits::kRays[square].toward[kHigherDirections[lane]];
            rays[square].lower[lane] = bits::kRays[square].toward[kLowerDirections[lane]];
        }
    }
    return rays;
}();

struct FlipsByWay {
    u64x4 higher;
    u64x4 lower;
};

// The discs turned in each direction, lanes as in RaysByWay.  Toward higher
// indices the first cell of the ray that is not the opponent's is found by
// the carry of bits::FlipsToward.  Toward lower indices the ray's cells that
// are not the opponent's are smeared down the ray: what stays clear are the
// opponent's discs next to the square, and the highest smeared cell is the
// first one that is not the opponent's.  Either way the line turns only when
// that cell holds a disc of `own`.
DOLMARO_KERNEL FlipsByWay FlipsOfEachDirection(u64 own, u64 opp, int square) {
    u64x4 higherRay, lowerRay;
    __builtin_memcpy(&higherRay, kRaysByWay[square].higher, sizeof higherRay);
    __builtin_memcpy(&lowerRay, kRaysByWay[square].lower, sizeof lowerRay);
    const u64x4 outflank = ((opp | ~higherRay) + 1) & own & higherRay;
    // A true lane comparison is all ones: this subtracts 1 where a lane has
    // an outflanking disc.
    const u64x4 higher = (outflank + reinterpret_cast<u64x4>(outflank != u64x4{})) & higherRay;

    const u64x4 step = {8, 1, 9, 7};
    u64x4 smeared = lowerRay & ~opp;
    smeared |= smeared >> step;
    smeared |= smeared >> (step + step);
    smeared |= smeared >> (4 * step);
    const u64x4 stop = smeared & lowerRay & ~(smeared >> step);
    const u64x4 lower = bits::KeepWhereNonZero(lowerRay & ~smeared, stop & own);
    return {higher, lower};
}

struct CountLanesOf {
    DOLMARO_KERNEL u64x4 operator()(u64x4 x) const { return bits::PopCountLanes(x); }
};

struct Avx2 {
    static constexpr auto Sort = ToBitboardsPortable;
    static DOLMARO_KERNEL u64 Moves(u64 own, u64 opp, u64 empty) { return bits::MoveMaskLanes(own, opp, empty); }
    static DOLMARO_KERNEL u64 Flips(u64 own, u64 opp, int square) {
        const FlipsByWay flips = FlipsOfEachDirection(own, opp, square);
        const u64x4 both = flips.higher | flips.lower;
        return both[0] | both[1] | both[2] | both[3];
    }
    static DOLMARO_KERNEL int Count(u64 x) { return bits::PopCountInstruction(x); }
    using Leaves = LeavesOfChildrenInLanes<u64x4, CountLanesOf>;
    static DOLMARO_KERNEL void FillCounts(u64 own, u64 opp, int square, LegalMove& entry) {
        const FlipsByWay flips = FlipsOfEachDirection(own, opp, square);
        const u64x4 higher = bits::PopCountLanes(flips.higher);
        const u64x4 lower = bits::PopCountLanes(flips.lower);
        u64 packed = 0;
        for (int lane = 0; lane < 4; ++lane) {
            packed |= higher[lane] << 8 * kHigherDirections[lane] | lower[lane] << 8 * kLowerDirections[lane];
        }
        StorePackedCounts(packed, entry);
    }
};

}  // namespace

const KernelSet kAvx2KernelSet = EntryPoints<Avx2>::kSet;

}  // namespace dolmaro

#pragma GCC pop_options

#endif  // DOLMARO_HAVE_LANE_KERNELS
