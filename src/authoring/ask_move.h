// One move of a bot on a given position, asked the way a match asks it: the
// referee lays the position out as a game's start, tells the bot its colour
// and depth, and plays one turn under the time limit, so the same rules,
// limits and fault handling apply as in a match.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "players/player.h"
#include "referee/match_state.h"

namespace dolmaro {

struct MoveQuestion {
    Board board{};
    Colour sideToMove = RED;  // the bot plays this colour
    std::int32_t depth = 1;
    TimeControl time;
};

struct MoveVerdict {
    enum class Outcome {
        Legal,        // a legal square was played
        Illegal,      // a square (on the board or not) that is not a legal move
        Forfeit,      // a crash, a time-out, an exception and the like
        NoLegalMove,  // the side to move has no legal move: the bot was not asked
    };
    Outcome outcome = Outcome::NoLegalMove;
    std::optional<MoveCoord> square;      // the bot's answer, when it gave one
    std::optional<std::string> evalText;  // its evaluation text, when it gave one
    std::int64_t thinkMs = 0;             // the bot's own count, around MakeMove
    std::int64_t wallMs = 0;              // the referee's, from the request to the answer
    std::optional<ForfeitRecord> forfeit;  // for Illegal and Forfeit

    bool Legal() const { return outcome == Outcome::Legal; }
};

// Asks `player` for its move as question.sideToMove on question.board.
MoveVerdict AskForMove(const PlayerRef& player, const MoveQuestion& question);



// The verdict as lines for a bot author:
//   move: D3 (legal)
//   time: 12 ms (the bot's own count: 11 ms)
//   eval: score +4 depth 3 nodes 1234
// and, when the bot lost the game, "forfeit: " and ForfeitRecord::Describe.
std::string VerdictText(const MoveVerdict& verdict);

}  // namespace dolmaro
