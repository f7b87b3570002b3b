// The loops of a kernel set over its kernels: the legal-move table, perft
// and the leaves two plies down.  Each kernels_*.cpp includes this inside its
// own unnamed namespace, after every other header and, for a processor-
// specific set, after the pragma that compiles what follows for its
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

using PerftFunction = u64 (*)(u64 own, u64 opp, u64 empty, int depth);

// One node of the enumeration, depth >= 1, with the kernels of K:
// `Moves`, `Flips`, `Count` (set bits) and `LeavesTwoPliesDown(own, opp,
// empty, moves)`: the leaves two plies down, counted from the move counts of
// the children (the last ply is never played out), where a child whose side
// has no move passes, which is one leaf whether or not the game goes on.
// `Recurse` is the instance built with the same kernels and instruction set,
// so a whole run stays in one.
template <PerftFunction Recurse, class K>
DOLMARO_KERNEL u64 PerftNode(u64 own, u64 opp, u64 empty, int depth) {
    const u64 moves = K::Moves(own, opp, empty);
    if (moves == 0) {
        if (depth == 1 || K::Moves(opp, own, empty) == 0) return 1;
        return Recurse(opp, own, empty, depth - 1);  // a pass
    }
    if (depth == 1) return K::Count(moves);
    if (depth == 2) return K::LeavesTwoPliesDown(own, opp, empty, moves);
    u64 leaves = 0;
    for (u64 rest = moves; rest != 0; rest &= rest - 1) {
        const int square = bits::LowestSquare(rest);
        const u64 flipped = K::Flips(own, opp, square);
        leaves += Recurse(opp ^ flipped, own ^ flipped ^ bits::Bit(square), empty ^ bits::Bit(square), depth - 1);
    }
    return leaves;
}

#ifdef DOLMARO_HAVE_LANE_KERNELS
// LeavesTwoPliesDown with the children worked in the lanes of V, one child
// per lane; `count(V)` gives the number of set bits of each lane.
template <class V, class CountLanes>
DOLMARO_KERNEL u64 LeavesOfChildrenInLanes(u64 own, u64 opp, u64 empty, u64 moves, CountLanes count) {
    constexpr int kLanes = sizeof(V) / sizeof(u64);
    V leaves{};
    while (moves != 0) {
        // The next kLanes legal squares, one bit each; lanes past the last
        // legal square are empty.
        u64 squares[kLanes];
        for (u64& square : squares) {
            square = moves & (0 - moves);
            moves &= moves - 1;
        }
        V square;
        __builtin_memcpy(&square, squares, sizeof square);
        const V flipped = bits::AllFlipsOfLanes(square, own, opp);
        const V childMoves = bits::MoveMask<V>(opp ^ flipped, own ^ flipped ^ square, empty ^ square);
        const V moveCount = count(childMoves);
        // A child without a move (its count 0) is one leaf; an empty lane none.
        leaves += (moveCount - reinterpret_cast<V>(moveCount == V{})) & reinterpret_cast<V>(square != V{});
    }
    u64 total = 0;
    for (int lane = 0; lane < kLanes; ++lane) total += leaves[lane];
    return total;
}
#endif
