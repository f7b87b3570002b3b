// The checks a bot author runs before handing a player in: is it a player,
// is its name usable, does it answer legally and in time on positions of
// every kind, is it deterministic, and does its host run with the whole
// sandbox.  The verdict says whether it would forfeit games in a tournament.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "players/player_loader.h"
#include "referee/match_state.h"

namespace dolmaro {

struct CheckSettings {
    PlayerOptions players;
    TimeControl time{10000, 0, 0};
    std::int32_t depth = 1;
    int randomPositions = 200;  // positions from random playouts
    std::uint64_t seed = 1;     // of those playouts
};

enum class CheckLevel { Pass, Warn, Fail };

struct CheckLine {
    std::string check;  // "name", "random positions", ...
    CheckLevel level = CheckLevel::Pass;
    std::string detail;
};

struct CheckReport {
    std::vector<CheckLine> lines;
    std::string forfeitReason;  // the first reason the bot would forfeit; empty when none

    bool Ready() const { return forfeitReason.empty(); }
    // One line per check ("PASS  name: \"Greedy\""), then
    // "verdict: ready for a tournament" or "verdict: would forfeit: <reason>".
    std::string Text() const;
};

// Loads the library at `path` with settings.players and runs every check.
// Asking stops at the first forfeit: the positions after it get no line, and
// the checks that needed their answers say they were skipped.
CheckReport CheckPlayer(const std::string& path, const CheckSettings& settings);

// The checks of a player already accepted (settings.players is not used).
CheckReport CheckAcceptedPlayer(const PlayerRef& player, const CheckSettings& settings);

// A position the check asks about, with what makes it worth asking.
struct CheckPosition {
    std::string name;
    Board board{};
    Colour sideToMove = RED;
};

// The fixed positions: the openings of the four rounds, a side to move after
// its opponent passed, a side with exactly one legal move and near-full
// boards with either colour to move.  Found in seeded random playouts and
// tested with the rules, so each is what its name says.
std::vector<CheckPosition> FixedCheckPositions();

// `count` positions, one from each of as many random playouts from the
// openings (the side to move has a legal move in each); the same for the
// same seed on every machine.
std::vector<CheckPosition> RandomCheckPositions(int count, std::uint64_t seed);

}  // namespace dolmaro
