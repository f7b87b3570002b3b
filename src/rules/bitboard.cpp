#include "rules/bitboard.h"

#include "rules/kernel_set.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace dolmaro {

namespace {

struct CellSets {
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t empty = 0;
};

#ifdef __SSE2__
// A row of eight cells at a time: compare, narrow to bytes, one bit per cell.
std::uint64_t RowBits(__m128i row, Colour value) {
    const __m128i same = _mm_cmpeq_epi16(row, _mm_set1_epi16(value));
    return static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_packs_epi16(same, same)) & 0xff);
}

CellSets SortCells(const Board& board) {
    CellSets sets;
    for (int row = 0; row < 8; ++row) {
        const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&board[8 * row]));
        sets.red |= RowBits(cells, RED) << 8 * row;
        sets.green |= RowBits(cells, GREEN) << 8 * row;
        sets.empty |= RowBits(cells, EMPTY) << 8 * row;
    }
    return sets;
}
#else
CellSets SortCells(const Board& board) {
    CellSets sets;
    for (int square = 0; square < 64; ++square) {  // no branches: the cells are unpredictable
        const Colour cell = board[square];
        sets.red |= std::uint64_t{cell == RED} << square;
        sets.green |= std::uint64_t{cell == GREEN} << square;
        sets.empty |= std::uint64_t{cell == EMPTY} << square;
    }
    return sets;
}
#endif

}  // namespace

Bitboards ToBitboards(const Board& board, Colour mover) { return ActiveKernelSet().sort(board, mover); }

Bitboards ToBitboardsPortable(const Board& board, Colour mover) {
    const CellSets sets = SortCells(board);
    if (mover == RED) return {sets.red, sets.green, sets.empty};
    if (mover == GREEN) return {sets.green, sets.red, sets.empty};
    return {0, 0, sets.empty};  // a side that is neither colour has no discs
}

std::uint64_t LegalMoveMask(std::uint64_t own, std::uint64_t opp, std::uint64_t empty) {
    return ActiveKernelSet().moveMask(own, opp, empty);
}

std::uint64_t FlippedDiscs(std::uint64_t own, std::uint64_t opp, int square) {
    return ActiveKernelSet().flips(own, opp, square);
}

}  // namespace dolmaro
