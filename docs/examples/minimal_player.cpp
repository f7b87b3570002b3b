// A minimal Dolmaro player in C++: it plays the first legal move in board
// order (A1, B1, ..., H1, A2, ...) and says how many discs it turned.  Build
// it from the top of the source tree with
//
//     g++ -std=c++17 -shared -fPIC -O2 -I include -o minimal_cpp.so docs/examples/minimal_player.cpp
#include <array>
#include <cstdio>

#include "dolmaro/player.h"  // gives the four functions C linkage

namespace {

constexpr int kSize = 8;
constexpr std::array<std::array<int, 2>, 8> kSteps{{
    {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1},
}};

int myColour = -1;
std::array<char, 32> evaluationText{};

bool OnBoard(int row, int column) { return row >= 0 && row < kSize && column >= 0 && column < kSize; }

// How many discs a disc of `colour` on (row, column) would turn; 0 when the
// square is taken or the move is not legal.
int DiscsTurned(const int16_t* board, int colour, int row, int column) {
    if (board[column + kSize * row] != 0) return 0;
    int total = 0;
    for (const auto& [dr, dc] : kSteps) {
        int r = row + dr, c = column + dc, run = 0;
        for (; OnBoard(r, c) && board[c + kSize * r] == -colour; r += dr, c += dc) ++run;
        if (run > 0 && OnBoard(r, c) && board[c + kSize * r] == colour) total += run;
    }
    return total;
}

}  // namespace

void InitGame(int32_t colour, int32_t depth) {
    (void)depth;  // a real player would search this deep
    myColour = colour;
}

MoveCoord MakeMove(int16_t* board) {
    for (int index = 0; index < kSize * kSize; ++index) {
        const MoveCoord move{index / kSize, index % kSize};  // row, column
        if (const int turned = DiscsTurned(board, myColour, move.row, move.column); turned > 0) {
            std::snprintf(evaluationText.data(), evaluationText.size(), "turns %d", turned);
            return move;
        }
    }
    return MoveCoord{-1, -1};  // not reached: MakeMove is only called when a move exists
}

const char* GetPlayerInfo() { return "Minimal C++"; }

const char* GetEvaluationText() { return evaluationText.data(); }
