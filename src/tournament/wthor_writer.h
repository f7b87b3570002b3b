// Games as a WTHOR database file (.wtb), the format `replay` reads.
//
// Header (16 bytes): century, year, month and day of creation; number of
// games (uint32, little-endian); 0 (uint16); the games' year (uint16); board
// size 8; game type 0; depth of the theoretical score; 0.  Then 68 bytes per
// game: tournament, black and white player numbers (uint16, all 0 here);
// black's score; the theoretical score (the same, as nothing was solved);
// 60 move bytes 10 * row + column, rows and columns counted from 1, the
// opening first, 0 after the last move.  Black is red.  Black's score is its
// final disc count with the empty cells given to the winner, split in a
// draw; after a forfeit it is 64 or 0 for the side that did not forfeit.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tournament/game_record.h"

namespace dolmaro {

struct WthorFileInfo {
    std::chrono::system_clock::time_point created = std::chrono::system_clock::now();
    int gameYear = 0;  // 0: the year of `created`
    int depth = 0;
};

// The 16 bytes of the header of a file of `games` games.
std::string WthorHeaderBytes(std::size_t games, const WthorFileInfo& info = {});
// The 68 bytes of one game.  Its moves that are not legal, or beyond 60, are
// left out (what was played up to there is kept).
std::string WthorGameBytes(const GameRecord& game);

// The file's bytes.  A game's moves that are not legal, or beyond 60, are
// left out (what was played up to there is kept).
std::string WthorBytes(const std::vector<GameRecord>& games, const WthorFileInfo& info = {});

}  // namespace dolmaro
