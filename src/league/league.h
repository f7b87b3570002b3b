// The league: a round robin among artificial players with its table.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "players/player_library.h"
#include "rules/board.h"

namespace dolmaro {

struct LeagueEntry {
    LibraryRef library;  // null when the library could not be loaded
    std::string name;
    std::string libraryPath;
    std::int32_t played = 0;
    std::int32_t won = 0;
    std::int32_t draw = 0;
    std::int32_t lost = 0;
    std::int32_t time = 0;       // thinking time in milliseconds
    std::int32_t discTotal = 0;  // shown as "Points"

    // An entry that can be called: its library loaded with every required export.
    bool IsPlayable() const { return library && library->IsPlayer(); }
    double GameScore() const { return won + 0.5 * draw; }
};

class League {
public:
    std::vector<LeagueEntry> entries;
    std::int32_t firstIndex = 0;
    std::int32_t secondIndex = 0;
    bool finished = false;
    bool running = false;
    bool quiet = false;

    // Moves the pairing cursor to the next pair (first < second).  Returns
    // false when there is none left.
    bool AdvancePairing();
    // The cursor names two existing entries.
    bool PairingIsValid() const;

    void RecordLeagueGame(Colour winner);
    void RecordLeagueMatch(std::int32_t roundsPerMatch, float redPoints, float greenPoints,
                           std::int32_t redDiscTotal, std::int32_t greenDiscTotal,
                           std::int32_t redTimeMs, std::int32_t greenTimeMs);
    // Drops every entry (and with it the league's hold on its libraries) and
    // clears running.
    void ReleaseLeague();
    // (current match number, number of matches).
    std::pair<int, int> LeagueMatchNumber() const;

private:
    LeagueEntry* EntryAt(std::int32_t index);
};

}  // namespace dolmaro
