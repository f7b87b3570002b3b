// Scoring a finished game and the texts that report games and matches.
#pragma once

#include <cstdint>
#include <string>

#include "referee/match_state.h"
#include "rules/board.h"

namespace dolmaro {

// A scored game: the empty squares go to the winner; a draw is 32 : 32.
struct GameScore {
    Colour winner = EMPTY;  // EMPTY for a draw
    int red = 0;            // displayed scores
    int green = 0;
};

GameScore ScoreGame(const Board& board);

// "Alpha (red) wins.\nAlpha (red) 44 : 20 Beta (green)" and the like.
std::string GameResultText(const GameScore& score, const std::string& redName, const std::string& greenName);

// "1.23 s" below a minute, else "2 m 5.50 s".
std::string FormatDuration(std::int64_t milliseconds);

// "Match: Alpha (1.23 s) 1.5 - 0.5 (2 m 5.50 s) Beta."
std::string MatchSummaryText(const std::string& redName, std::int64_t redTimeMs, float redPoints,
                             float greenPoints, std::int64_t greenTimeMs, const std::string& greenName);

// The message box of a forfeit: "Wrong move, artificial player lost the
// game!" for an illegal square, else what happened, e.g. "Artificial player
// Crasher crashed (signal 11, SIGSEGV) in MakeMove and lost the game!".
std::string ForfeitMessage(const ForfeitRecord& forfeit);

}  // namespace dolmaro
