// Games in GGF, the text format of the game servers, one game per line:
//   (;GM[Othello]PC[Dolmaro]DT[2024.05.01_12:34:56.UTC]PB[red]PW[green]RE[+12.00]
//     TI[..]TY[8]BO[8 <64 cells, row 1 first> *]B[f5]W[d6]...;)
// Cells are '*' black (red), 'O' white (green) and '-' empty; the last BO
// field is the side to move.  BO is the position before the first move, the
// standard start, and the opening's moves are written as moves.  RE is
// black's disc difference with the empties given to the winner, followed by
// ":t" after a loss on time or ":r" after any other forfeit.  A pass is
// written as PA.  TI is left out when the game had no time limit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board.h"
#include "tournament/game_record.h"

namespace dolmaro {

inline constexpr int kGgfPass = -1;

struct GgfGame {
    std::string place = "Dolmaro";
    std::string date;         // "2024.05.01_12:34:56.UTC"
    std::string black;        // red's name
    std::string white;        // green's name
    std::string timeControl;  // TI, e.g. "05:00//00:00"; empty: none
    std::string result;       // RE, e.g. "+12.00" or "-64.00:r"
    Board board{};            // BO
    Colour sideToMove = RED;
    std::vector<int> moves;   // cells (column + 8 * row) or kGgfPass, alternating from sideToMove
};

// The GGF game of a record: the standard start, then the opening and the
// moves played (passes put in where a side had no move; a move that was not
// legal ends the list).
GgfGame GgfFromRecord(const GameRecord& game, const std::string& redName, const std::string& greenName,
                      const std::string& timeControl = {});

// One game as a GGF line (without the line feed).
std::string GgfText(const GgfGame& game);

// The games of a GGF text, or nothing with the reason in `error`.
std::optional<std::vector<GgfGame>> ParseGgf(std::string_view text, std::string* error = nullptr);

}  // namespace dolmaro
