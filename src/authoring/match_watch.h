// Following a match as it is played: a line for every move with the
// evaluation text that came with it, and every game handed over when it ends
// (before it is scored), so that each can be recorded.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "referee/referee.h"

namespace dolmaro {

class MatchWatch {
public:
    // "game 2" when a game starts, then "  1. GREEN E3  score +4 depth 3",
    // and "  forfeit: " with ForfeitRecord::Describe when it ends so.
    std::function<void(const std::string&)> onLine;
    // The game numbered `game` (from 1) has ended; the match still holds it.
    std::function<void(int game, const MatchState& match)> onGameEnd;

    // Looks at the match after a tick of the referee.
    void AfterTick(const MatchState& match);

private:
    void Say(const std::string& line) const {
        if (onLine) onLine(line);
    }

    std::int32_t round_ = 0;
    std::size_t moves_ = 0;
    std::size_t evalTexts_ = 0;
    bool ended_ = false;
};

// Ticks the referee for as long as it keeps its timer running, and shows
// `watch` the match after every tick.
void RunWatchedMatch(Referee& referee, const HeadlessHost& host, MatchWatch& watch);

// "FOLDER/game-3.position": where the third game of a match is recorded.
std::string GameRecordPath(const std::string& folder, int game);

}  // namespace dolmaro
