// The board model: colours, the board, the legal-move table, the move history
// and the position of one game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dolmaro/player.h"

namespace dolmaro {

using Colour = std::int16_t;
inline constexpr Colour RED = -1;
inline constexpr Colour GREEN = 1;
inline constexpr Colour EMPTY = 0;

// Index of a colour's entry in the per-colour pairs: GREEN 1, EMPTY 2, any
// other value 0.  Two-entry arrays must only be indexed for RED or GREEN; use
// IsPlayerColour first wherever the colour may come from a file.
constexpr int ColourSlot(Colour c) { return c == 1 ? 1 : (c == 0 ? 2 : 0); }
constexpr bool IsPlayerColour(Colour c) { return c == RED || c == GREEN; }

// 64 cells, the cell of column c and row r at c + 8 * r; row 0 is the top.
using Board = std::array<Colour, 64>;

constexpr int SquareIndex(int column, int row) { return column + 8 * row; }

// "D3" for column 3, row 2.
std::string SquareName(int column, int row);

// The square is on the board.
constexpr bool OnBoard(MoveCoord square) {
    return square.row >= 0 && square.row < 8 && square.column >= 0 && square.column < 8;
}

// A square as a bot answered it: "D3", or "row 9, column -1" off the board.
std::string AnswerText(MoveCoord square);

// Why an answer is not a move: "answered D3, not a legal move", or
// "answered a square off the board (row 9, column -1)".
std::string IllegalAnswerText(MoveCoord square);

// The eight directions in their fixed order: up, down, left, right,
// up-left, up-right, down-left, down-right.
struct Direction {
    int rowStep;
    int columnStep;
};
inline constexpr std::array<Direction, 8> kDirections{{
    {-1, 0}, {+1, 0}, {0, -1}, {0, +1}, {-1, -1}, {-1, +1}, {+1, -1}, {+1, +1},
}};

struct LegalMove {
    std::int8_t column = 0;
    std::int8_t row = 0;
    std::int8_t flips[8] = {};
    std::int8_t total = 0;
};

// The legal moves of the side to move in scan order (index order, row 0
// first).  The table has room for 48 entries; generation stops there, so a
// loaded position with more legal moves than that lists its first 48.
struct LegalMoveList {
    static constexpr int kCapacity = 48;
    LegalMove entries[kCapacity];
    std::int8_t count = 0;
};

struct MoveRecord : LegalMove {
    Colour colour = EMPTY;
};

using MoveHistory = std::vector<MoveRecord>;

// One game: the current position, the position it started from, the board as
// last drawn, its moves and the legal-move table of the side to move.
struct Game {
    Board board{};
    Colour sideToMove = RED;
    Board startBoard{};
    Colour startSide = RED;
    Board shownBoard{};
    MoveHistory moveHistory;
    LegalMoveList legalMoves;
};

// Empties the board, places the four centre discs of round `round` (0 to 3;
// below 2 the first layout, else the exchanged one) and sets the side to move
// (GREEN for odd rounds).
void SetOpeningLayout(Game& game, std::int32_t round);

// Number of cells equal to `colour`.
std::int8_t CountDiscs(const Board& board, Colour colour);

// Takes the current position as the start of the game and empties the history.
void SaveStartPosition(Game& game);

// The display has drawn the current board.
void UpdateShownBoard(Game& game);

}  // namespace dolmaro
