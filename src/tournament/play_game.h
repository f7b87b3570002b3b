// Playing one game of a tournament: two players, one opening, to the end.
#pragma once

#include <functional>
#include <string>

#include "players/player.h"
#include "referee/match_state.h"
#include "tournament/game_record.h"
#include "tournament/schedule.h"

namespace dolmaro {

struct GameRules {
    std::int32_t depth = 1;  // handed to the players' InitGame
    TimeControl time;
};

// Told about every forfeit as it happens (the referee's ReportForfeit).
using ForfeitReporter = std::function<void(const ForfeitRecord&)>;

struct Seat {
    PlayerRef player;
    std::string name;
};

// Plays `game` from the position after `openingMoves` (a legal opening, as
// ParseOpenings checks) between the two seated players with a headless
// referee, waiting for every answer up to the time limits, and returns its
// record: the moves after the opening, the final discs (a forfeit fills the
// board with the winner's), the result, the forfeit if there was one, and
// the players' thinking times.
GameRecord PlayGame(const ScheduledGame& game, const std::string& openingMoves, const Seat& red, const Seat& green,
                    const GameRules& rules, const ForfeitReporter& reportForfeit = {});

// The forfeit of a game record from the referee's record of it.
// `openingPlies` is the number of moves the opening played.
Forfeit ForfeitFromRecord(const ForfeitRecord& record, int openingPlies);

}  // namespace dolmaro
