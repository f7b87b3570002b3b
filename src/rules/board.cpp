#include "rules/board.h"

#include <algorithm>

namespace dolmaro {

std::string AnswerText(MoveCoord square) {
    if (OnBoard(square)) return SquareName(square.column, square.row);
    std::string text = "row " + std::to_string(square.row);
    return text + ", column " + std::to_string(square.column);
}

std::string IllegalAnswerText(MoveCoord square) {
    if (OnBoard(square)) return "answered " + AnswerText(square) + ", not a legal move";
    return "answered a square off the board (" + AnswerText(square) + ")";
}

std::string SquareName(int column, int row) {
    if (column < 0 || column > 7 || row < 0 || row > 7) return "??";
    return {static_cast<char>('A' + column), static_cast<char>('1' + row)};
}

void SetOpeningLayout(Game& game, std::int32_t round) {
    const bool exchanged = round >= 2;
    const Colour diagonal = exchanged ? RED : GREEN;  // D4 and E5
    game.board.fill(EMPTY);
    game.board[SquareIndex(3, 3)] = diagonal;
    game.board[SquareIndex(4, 4)] = diagonal;
    game.board[SquareIndex(4, 3)] = static_cast<Colour>(-diagonal);
    game.board[SquareIndex(3, 4)] = static_cast<Colour>(-diagonal);
    game.sideToMove = round % 2 != 0 ? GREEN : RED;
}

std::int8_t CountDiscs(const Board& board, Colour colour) {
    return static_cast<std::int8_t>(std::count(board.begin(), board.end(), colour));
}

void SaveStartPosition(Game& game) {
    game.startBoard = game.board;
    MoveHistory().swap(game.moveHistory);
    game.startSide = game.sideToMove;
}

void UpdateShownBoard(Game& game) { game.shownBoard = game.board; }

}  // namespace dolmaro
