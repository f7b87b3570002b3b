// Playing the games of a tournament on several threads.
//
// Every game is played by fresh hosts of its two players, started from the
// snapshots taken when the tournament began, so no game sees what a bot
// kept from an earlier one: the result of a game depends only on the game,
// never on which thread played it, in what order, or next to what.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "isolation/library_snapshot.h"
#include "players/player_loader.h"
#include "tournament/play_game.h"
#include "tournament/schedule.h"

namespace dolmaro {

struct Entrant {
    std::shared_ptr<const LibrarySnapshot> snapshot;
    std::string name;  // GetPlayerInfo's text
};

// Snapshots each library and starts it once in a host to read its name.
// Returns nothing with a one-line reason naming the file in `error` for the
// first library that cannot be read or is not a player.
std::optional<std::vector<Entrant>> AdmitEntrants(const std::vector<std::string>& paths, const PlayerOptions& options,
                                                  std::string* error);

struct GamePlan {
    std::vector<Entrant> entrants;
    std::vector<std::string> openings;  // transcripts, by opening index
    Schedule schedule;                  // the games, started in id order
    Shard shard;                        // only the games it keeps are played
    std::vector<bool> recorded;         // by id: games already played, not played again
    GameRules rules;
    PlayerOptions playerOptions;        // isolated players only: inProcess is ignored
    int jobs = 1;                       // games played at once
};

// Called for every finished game, one call at a time, from the thread that
// played it.  Returning false starts no further game (those under way end).
using GameFinished = std::function<bool(const GameRecord&)>;

// The number of games the plan plays.
int GamesToPlay(const GamePlan& plan);

// Plays the plan's games on `jobs` threads, each game with new hosts of its
// players, handing out the ids one at a time; returns when every game
// started has finished.
void PlayGames(const GamePlan& plan, const GameFinished& finished, const ForfeitReporter& reportForfeit = {});

}  // namespace dolmaro
