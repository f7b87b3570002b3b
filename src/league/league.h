// The league: a round robin among artificial players with its table.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "players/player.h"
#include "rules/board.h"

namespace dolmaro {

struct LeagueEntry {
    // The entry's bot, shared with a player slot while the entry plays; null
    // when its library could not be loaded or is not a player: the entry
    // then stays in the table and is never called (see IsPlayable).
    PlayerRef player;
    std::string name;
    std::string libraryPath;
    std::int32_t played = 0;
    std::int32_t won = 0;
    std::int32_t draw = 0;
    std::int32_t lost = 0;
    std::int64_t time = 0;       // thinking time in milliseconds
    std::int32_t discTotal = 0;  // shown as "Points"

    // An entry that can be called: its library loaded with every required export.
    bool IsPlayable() const { return player != nullptr; }
    // Won games plus half the drawn ones: the column "All".
    double GameScore() const { return won + 0.5 * draw; }
};

// The entries with their statistics, the pairing cursor and the flags.
//
// Pairs are played in the order (0,1), (0,2), ..., (0,n-1), (1,2), ...,
// (n-2,n-1), the lower index playing RED.  An entry that cannot be called
// (its library missing, or lacking InitGame or MakeMove) is paired like any
// other and forfeits every game of its matches: the referee never calls it
// and scores each of its games 0 : 64 as an ordinary loss, so the table stays
// complete.
class League {
public:
    std::vector<LeagueEntry> entries;
    std::int32_t firstIndex = 0;   // the entry playing RED in the current or last pairing
    std::int32_t secondIndex = 0;  // the entry playing GREEN
    bool finished = false;
    bool running = false;
    bool quiet = false;
    // The match being played was started by the schedule for the pair at the
    // cursor, and neither the entries nor the cursor were replaced since; only
    // then do its results go into the table.  Set by the schedule when it
    // starts a match, cleared when the match is recorded, when the entries are
    // dropped or replaced (a league file loaded during a match) and when the
    // cursor starts over.
    bool matchInPlay = false;

    // A league is being played: running, or a league match goes on while the
    // "Play league" command's dialog has cleared running.  The end of a match
    // then moves the schedule on, and a side that cannot be called forfeits.
    bool InProgress() const { return running || matchInPlay; }

    // "Play next match" in a league that is not running: the cursor back to
    // (0,0), finished cleared, running set.
    void StartOver();

    // Moves the pairing cursor to the next pair and returns true, or returns
    // false when no pair is left.  A valid cursor advances exactly in the
    // order above.  A cursor read from a file is not checked when read, so it
    // is put right here and no pair outside the list, or of an entry with
    // itself, is ever produced: a first index below 0 starts at the first
    // pair, and a second index not above the first moves on to the first's
    // next partner.
    bool AdvancePairing();
    // The cursor names two different entries that exist.
    bool PairingIsValid() const;

    // Statistics of a game or a match of the pair at the cursor.  Results go
    // only into entries that exist: with a cursor outside the list nothing is
    // recorded.  Sums wrap around rather than overflow.
    void RecordLeagueGame(Colour winner);
    void RecordLeagueMatch(std::int32_t roundsPerMatch, float redPoints, float greenPoints,
                           std::int32_t redDiscTotal, std::int32_t greenDiscTotal,
                           std::int64_t redTimeMs, std::int64_t greenTimeMs);

    // Drops every entry, each entry's library in entry order, and clears
    // running.  A library is unloaded when the last holder lets go, so the
    // library of a pair still seated in the player slots stays loaded until
    // the slots let go of it too.
    void ReleaseLeague();
    // Drops every entry as ReleaseLeague does but leaves the flags alone:
    // the first step of reading a league file.
    void DropEntries();

    // Some entry holds this very player.
    bool Holds(const PlayerRef& player) const;

    // (current match number, number of matches) for the side panel.
    std::pair<int, int> LeagueMatchNumber() const;
    // The side panel's line, "Match nr.: 3 of 6    " (four blanks at the end);
    // the panel shows it only while running is set.
    std::string MatchNumberText() const;

private:
    LeagueEntry* EntryAt(std::int32_t index);
};

}  // namespace dolmaro
