// The games of a tournament in a fixed order.
//
// Pairs come first: a round robin takes every pair (i, j) with i < j in the
// order (0,1), (0,2), ..., (0,n-1), (1,2), ...; a gauntlet of K takes each of
// the first K players against every player after them, in the order
// (0,K), (0,K+1), ..., (0,n-1), (1,K), ..., (K-1,n-1), never two of the
// first K against each other.  Each pair plays every opening in order, and
// each opening twice: first the pair's first player red, then the colours
// swapped.  The game id is the position in this list, so
//     id = 2 * (pairIndex * openings + opening) + swapped,
// and the two games of an opening pair are ids 2k and 2k + 1 (OpeningPairOf).
// The order depends on nothing but the three counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dolmaro {

struct ScheduledGame {
    int id = 0;
    int red = 0;      // player indices
    int green = 0;
    int opening = 0;  // opening index
};

// The schedule by game id, each game computed when asked for: it holds the
// pairs, never the games.  Empty when there are fewer than two players, no
// openings, or a gauntlet size not below the number of players (gauntlet 0
// is a round robin).
class Schedule {
public:
    Schedule() = default;
    Schedule(int players, int gauntlet, int openings);

    int size() const { return static_cast<int>(pairs_.size()) * 2 * openings_; }
    // The game `id`, 0 <= id < size().
    ScheduledGame At(int id) const;
    // The game `id` is in the schedule and has these players and opening.
    bool Holds(const ScheduledGame& game) const;

private:
    std::vector<std::pair<int, int>> pairs_;
    int openings_ = 0;
};

// The whole schedule as a list (see Schedule).
std::vector<ScheduledGame> MakeSchedule(int players, int gauntlet, int openings);

// The opening pair a game belongs to: games 2k and 2k + 1 share opening pair k
// (same players, same opening, colours swapped).
constexpr int OpeningPairOf(int gameId) { return gameId / 2; }

// One part of a schedule split over several runs: `--shard I/N` with
// 1 <= I <= N keeps exactly the games whose id % N == I - 1.
struct Shard {
    int index = 1;  // I, 1-based
    int count = 1;  // N
    bool Keeps(int gameId) const { return gameId % count == index - 1; }
    // The kept games among ids 0 .. games-1.
    int CountOf(int games) const { return games < index ? 0 : (games - index) / count + 1; }
};

// "I/N" as a shard, or nothing (with the reason in `error`).
std::optional<Shard> ParseShard(std::string_view text, std::string* error = nullptr);

// The games of the schedule that the shard keeps, in schedule order.
std::vector<ScheduledGame> KeepShard(const std::vector<ScheduledGame>& games, const Shard& shard);

}  // namespace dolmaro
