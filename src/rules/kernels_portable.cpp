// The portable kernel set: plain 64-bit code for any processor.
#include "rules/kernel_set.h"

namespace dolmaro {
namespace {

#include "rules/kernel_loops.h"

struct Portable {
    static constexpr auto Sort = ToBitboardsPortable;
    static DOLMARO_KERNEL u64 Moves(u64 own, u64 opp, u64 empty) { return bits::MoveMask(own, opp, empty); }
    static DOLMARO_KERNEL u64 Flips(u64 own, u64 opp, int square) { return bits::AllFlips(own, opp, square); }
    static DOLMARO_KERNEL int Count(u64 x) { return bits::PopCount(x); }

    // Counts the leaves two plies down at once, child by child.
    struct Leaves {
        u64 total = 0;

        DOLMARO_KERNEL void Add(u64 own, u64 opp, u64 empty, u64 moves) {
            for (; moves != 0; moves &= moves - 1) {
                const int square = bits::LowestSquare(moves);
                const u64 flipped = Flips(own, opp, square);
                const u64 childMoves =
                    Moves(opp ^ flipped, own ^ flipped ^ bits::Bit(square), empty ^ bits::Bit(square));
                total += childMoves != 0 ? Count(childMoves) : 1;
            }
        }
        DOLMARO_KERNEL u64 Total() const { return total; }
    };

    static DOLMARO_KERNEL void FillCounts(u64 own, u64 opp, int square, LegalMove& entry) {
        const u64 flips[8] = {
            bits::FlipsToward<0>(own, opp, square), bits::FlipsToward<1>(own, opp, square),
            bits::FlipsToward<2>(own, opp, square), bits::FlipsToward<3>(own, opp, square),
            bits::FlipsToward<4>(own, opp, square), bits::FlipsToward<5>(own, opp, square),
            bits::FlipsToward<6>(own, opp, square), bits::FlipsToward<7>(own, opp, square),
        };
        u64 packed = 0;
        for (int direction = 0; direction < 8; ++direction) {
            packed |= static_cast<u64>(Count(flips[direction])) << 8 * direction;
        }
        StorePackedCounts(packed, entry);
    }
};

}  // namespace

const KernelSet kPortableKernelSet = EntryPoints<Portable>::kSet;

}  // namespace dolmaro
