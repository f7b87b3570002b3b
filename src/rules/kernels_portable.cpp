// The portable kernel set: plain 64-bit code for any processor.
#include "rules/kernel_set.h"

namespace dolmaro {
namespace {

#include "rules/kernel_loops.h"

struct Portable {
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

u64 PerftNodePortable(u64 own, u64 opp, u64 empty, int depth, Portable::Leaves& leaves) {
    return PerftNode<Portable, PerftNodePortable>(own, opp, empty, depth, leaves);
}

u64 PerftPortable(u64 own, u64 opp, u64 empty, int depth) {
    return PerftFrom<Portable, PerftNodePortable>(own, opp, empty, depth);
}

u64 MoveMaskPortable(u64 own, u64 opp, u64 empty) { return Portable::Moves(own, opp, empty); }
u64 FlipsPortable(u64 own, u64 opp, int square) { return Portable::Flips(own, opp, square); }

void LegalMovesPortable(const Board& board, Colour mover, LegalMoveList& table) {
    BuildTable<Portable>(ToBitboardsPortable(board, mover), table);
}

}  // namespace

const KernelSet kPortableKernelSet = {ToBitboardsPortable, MoveMaskPortable, FlipsPortable, LegalMovesPortable, PerftPortable};

}  // namespace dolmaro
