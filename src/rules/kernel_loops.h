// The loops of a kernel set over its kernels: the legal-move table, perft
// and the leaves two plies down.  Each kernels_*.cpp includes this inside its
// own unnamed namespace, after every other header and, for a processor-
// dependent set, after the pragma that compiles what follows for its
// instruction sets, so that these loops and the kernels they inline are
// compiled for them (a function compiled for the baseline cannot inline one
// compiled for wider sets).
#pragma once

using bits::u64;

// The legal-move table from the bitboards: `K::Moves(own, opp, empty)` gives
// the legal squares and `K::FillCounts(own, opp, square, entry)` the flip
// counts and total of one entry.  Lowest index first is the scan order: row
// 0 first, columns left to right.  The table stops at its capacity; no
// position reaches it (each legal square needs its own pair of a mover's
// disc and a direction, and its own pair of an opponent's disc and a line
// through it, which allows 46 at most), but a loaded board is not checked and
// nothing is written past the table.
template <class K>
DOLMARO_KERNEL void BuildTable(const Bitboards& boards, LegalMoveList& table) {
    int count = 0;
    for (u64 moves = K::Moves(boards.own, boards.opp, boards.empty);
         moves != 0 && count < LegalMoveList::kCapacity; moves &= moves - 1) {
        const int square = bits::LowestSquare(moves);
        LegalMove& entry = table.entries[count++];
        entry.column = static_cast<std::int8_t>(square % 8);
        entry.row = static_cast<std::int8_t>(square / 8);
        K::FillCounts(boards.own, boards.opp, square, entry);
    }
    table.count = static_cast<std::int8_t>(count);
}

// Flip counts packed one per byte, in direction order, into an entry.
DOLMARO_KERNEL void StorePackedCounts(u64 packed, LegalMove& entry) {
    __builtin_memcpy(entry.flips, &packed, sizeof entry.flips);
    entry.total = static_cast<std::int8_t>((packed * 0x0101010101010101ULL) >> 56);
}

// One node of the enumeration, depth >= 1, with the kernels of K: `Moves`,
// `Flips`, `Count` (set bits) and `Leaves`, which counts the leaves two plies
// below positions handed to it, from the move counts of the children (the
// last ply is never played out): `leaves.Add(own, opp, empty, moves)` hands
// over a position with its legal squares and `leaves.Total()` gives the sum
// of everything handed over.  A child whose side has no move passes, which
// is one leaf whether or not the game goes on.  `Recurse` is the instance
// built with the same kernels and instruction set, so a whole run stays in
// one.  Returns the leaves not handed to `leaves`.
template <class K, u64 (*Recurse)(u64, u64, u64, int, typename K::Leaves&)>
DOLMARO_KERNEL u64 PerftNode(u64 own, u64 opp, u64 empty, int depth, typename K::Leaves& leaves) {
    const u64 moves = K::Moves(own, opp, empty);
    if (moves == 0) {
        if (depth == 1 || K::Moves(opp, own, empty) == 0) return 1;
        return Recurse(opp, own, empty, depth - 1, leaves);  // a pass
    }
    if (depth == 1) return K::Count(moves);
    if (depth == 2) {
        leaves.Add(own, opp, empty, moves);
        return 0;
    }
    u64 counted = 0;
    for (u64 rest = moves; rest != 0; rest &= rest - 1) {
        const int square = bits::LowestSquare(rest);
        const u64 flipped = K::Flips(own, opp, square);
        counted += Recurse(opp ^ flipped, own ^ flipped ^ bits::Bit(square), empty ^ bits::Bit(square), depth - 1,
                           leaves);
    }
    return counted;
}

// The whole count below a position.
template <class K, u64 (*Node)(u64, u64, u64, int, typename K::Leaves&)>
DOLMARO_KERNEL u64 PerftFrom(u64 own, u64 opp, u64 empty, int depth) {
    typename K::Leaves leaves;
    const u64 counted = Node(own, opp, empty, depth, leaves);
    return counted + leaves.Total();
}

#ifdef DOLMARO_HAVE_LANE_KERNELS
// Leaves for K with the children worked in the lanes of V, one child per
// lane, whatever position they come from: the lanes fill up across
// positions.  `CountLanes` gives the number of set bits of each lane.
template <class V, class CountLanes>
struct LeavesOfChildrenInLanes {
    static constexpr int kLanes = sizeof(V) / sizeof(u64);

    // Per lane: the position (own, opp, empty) and the square played, one bit.
    struct alignas(sizeof(V)) Lanes {
        u64 own[kLanes];
        u64 opp[kLanes];
        u64 empty[kLanes];
        u64 square[kLanes];
    } waiting;
    int size = 0;
    V leaves{};

    DOLMARO_KERNEL void Add(u64 own, u64 opp, u64 empty, u64 moves) {
        for (; moves != 0; moves &= moves - 1) {
            waiting.own[size] = own;
            waiting.opp[size] = opp;
            waiting.empty[size] = empty;
            waiting.square[size] = moves & (0 - moves);
            if (++size == kLanes) CountWaiting();
        }
    }

    DOLMARO_KERNEL u64 Total() {
        // Lanes past the last child turn nothing and count nothing.
        for (int lane = size; lane < kLanes; ++lane) waiting.square[lane] = 0;
        CountWaiting();
        u64 total = 0;
        for (int lane = 0; lane < kLanes; ++lane) total += leaves[lane];
        return total;
    }

    DOLMARO_KERNEL void CountWaiting() {
        size = 0;
        V own, opp, empty, square;
        __builtin_memcpy(&own, waiting.own, sizeof own);
        __builtin_memcpy(&opp, waiting.opp, sizeof opp);
        __builtin_memcpy(&empty, waiting.empty, sizeof empty);
        __builtin_memcpy(&square, waiting.square, sizeof square);
        const V flipped = bits::AllFlipsOfLanes(square, own, opp);
        const V childMoves = bits::MoveMask<V>(opp ^ flipped, own ^ flipped ^ square, empty ^ square);
        const V moveCount = CountLanes{}(childMoves);
        // A child without a move (its count 0) is one leaf; an empty lane none.
        leaves += (moveCount - reinterpret_cast<V>(moveCount == V{})) & reinterpret_cast<V>(square != V{});
    }
};
#endif

// The entry points of the kernel set made of K's kernels: those above and
// `Sort`, as ToBitboards.
template <class K>
struct EntryPoints {
    static u64 Node(u64 own, u64 opp, u64 empty, int depth, typename K::Leaves& leaves) {
        return PerftNode<K, Node>(own, opp, empty, depth, leaves);
    }
    static u64 Perft(u64 own, u64 opp, u64 empty, int depth) { return PerftFrom<K, Node>(own, opp, empty, depth); }
    static u64 MoveMask(u64 own, u64 opp, u64 empty) { return K::Moves(own, opp, empty); }
    static u64 Flips(u64 own, u64 opp, int square) { return K::Flips(own, opp, square); }
    static void LegalMoves(const Board& board, Colour mover, LegalMoveList& table) {
        BuildTable<K>(K::Sort(board, mover), table);
    }
    static constexpr KernelSet kSet = {K::Sort, MoveMask, Flips, LegalMoves, Perft};
};
