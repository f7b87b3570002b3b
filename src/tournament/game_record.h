// One finished game of a tournament, as the runner records it and the results
// file, the statistics and the game exports read it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "rules/board.h"

namespace dolmaro {

// Why a side lost a game without finishing it.
struct Forfeit {
    Colour side = RED;    // the side that forfeited
    std::string reason;   // e.g. "time", "illegal move", "crashed"; "time..." marks a time loss
    std::string call;     // the player call that failed, e.g. "MakeMove"
    int move = 0;         // 1-based number of the move (opening moves included) it happened at
};

struct GameRecord {
    int id = 0;               // index in the schedule (see schedule.h)
    int red = 0;              // players as indices into the tournament's player list
    int green = 0;
    int opening = 0;          // index into the tournament's openings
    std::string openingMoves; // the opening as a transcript, "f5d6c3"
    std::string moves;        // the moves played after the opening, passes not written
    int redDiscs = 0;         // final disc counts
    int greenDiscs = 0;
    double result = 0.5;      // red's score: 1, 0.5 or 0
    std::optional<Forfeit> forfeit;
    std::int64_t redTimeMs = 0;  // thinking time per side
    std::int64_t greenTimeMs = 0;
    std::string start;        // UTC start time, "2024-05-01T12:34:56Z"

    // The score of `player` in this game (0 when it did not play).
    double ScoreOf(int player) const { return player == red ? result : (player == green ? 1.0 - result : 0.0); }
};

// A time as UTC ISO 8601 text to the second: "2024-05-01T12:34:56Z".
std::string UtcTimestamp(std::chrono::system_clock::time_point when);

}  // namespace dolmaro
