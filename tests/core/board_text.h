// Boards written as text in tests: eight rows of '.', 'r' (red), 'g' (green)
// and '#' (a cell value that is neither a disc nor empty).
#pragma once

#include "rules/board.h"

namespace dolmaro::testing {

inline constexpr Colour kBlocker = 7;

inline Board BoardFrom(const char* rows) {
    Board board{};
    for (int i = 0; i < 64; ++i) {
        board[i] = rows[i] == 'r' ? RED : rows[i] == 'g' ? GREEN : rows[i] == '#' ? kBlocker : EMPTY;
    }
    return board;
}

// The round-0 opening's eight rows as position and match record files write
// them: a space after every value, CR LF line ends.
inline constexpr const char* kOpeningRowsText =
    "0 0 0 0 0 0 0 0 \r\n"
    "0 0 0 0 0 0 0 0 \r\n"
    "0 0 0 0 0 0 0 0 \r\n"
    "0 0 0 1 -1 0 0 0 \r\n"
    "0 0 0 -1 1 0 0 0 \r\n"
    "0 0 0 0 0 0 0 0 \r\n"
    "0 0 0 0 0 0 0 0 \r\n"
    "0 0 0 0 0 0 0 0 \r\n";

}  // namespace dolmaro::testing
