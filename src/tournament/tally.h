// The counts a tournament's report is computed from, fed one game at a time:
// per ordered pair (red, green) the wins, draws and losses; per player the
// forfeits by reason; per pair of players the pentanomial counts of their
// opening pairs.  Its size depends on the number of players and of opening
// pairs, never on the games played, so a tournament of a million games holds
// no more than one of a hundred.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tournament/game_record.h"
#include "tournament/ratings.h"

namespace dolmaro {

// One ordered pair's games from the red player's view.
struct ColourCounts {
    int wins = 0;
    int draws = 0;
    int losses = 0;
    int Games() const { return wins + draws + losses; }
    double Points() const { return wins + 0.5 * draws; }
};

class Tally {
public:
    explicit Tally(int players = 0);

    // Counts one game.  Games naming a player outside 0 .. players-1, or the
    // same player twice, are skipped.  Every game id is fed at most once; the
    // two games of an opening pair (see OpeningPairOf) are between the same
    // two players, and a finished half is held (as one byte) only until its
    // other half arrives.
    void Add(const GameRecord& game);

    int players() const { return players_; }
    int games() const { return games_; }

    // The games of `red` against `green` with `red` playing red.
    const ColourCounts& AsRed(int red, int green) const { return counts_[Index(red, green)]; }

    std::vector<PlayerStats> Players() const;
    // `first` against `second` (in any order of indices).
    PairStats Pair(int first, int second) const;
    // The opening pairs of `first` against `second` by first's points: 0, 0.5, 1, 1.5, 2.
    std::array<int, 5> Pentanomial(int first, int second) const;
    Crosstable Cross() const;

private:
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(players_) + static_cast<std::size_t>(column);
    }
    void AddHalf(const GameRecord& game);

    int players_ = 0;
    int games_ = 0;
    std::vector<ColourCounts> counts_;             // [red][green]
    std::vector<std::array<int, 5>> pentanomial_;  // [lower][higher], the lower index's points
    std::vector<std::uint8_t> halves_;             // by opening pair: kNoHalf, a held half, or kClosed
    std::vector<std::map<std::string, int>> forfeitReasons_;
};

// The tally of the games.
Tally TallyOf(int players, const std::vector<GameRecord>& games);

}  // namespace dolmaro
