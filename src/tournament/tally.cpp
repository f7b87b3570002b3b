#include "tournament/tally.h"

#include <algorithm>
#include <cmath>

#include "tournament/schedule.h"

namespace dolmaro {
namespace {

// A held half of an opening pair is 1 + 3 * (the lower index played red) + the
// lower index's points times two.
constexpr std::uint8_t kNoHalf = 0;
constexpr std::uint8_t kClosed = 7;

int HalfPoints(double score) { return static_cast<int>(std::lround(score * 2)); }

}  // namespace

Tally::Tally(int players)
    : players_(std::max(players, 0)),
      counts_(Index(players_, 0)),
      pentanomial_(Index(players_, 0)),
      forfeitReasons_(static_cast<std::size_t>(players_)) {}

void Tally::Add(const GameRecord& game) {
    const auto inRange = [this](int player) { return player >= 0 && player < players_; };
    if (!inRange(game.red) || !inRange(game.green) || game.red == game.green) return;
    ++games_;
    ColourCounts& counts = counts_[Index(game.red, game.green)];
    ++(game.result == 1 ? counts.wins : game.result == 0 ? counts.losses : counts.draws);
    if (game.forfeit) ++forfeitReasons_[game.forfeit->side == RED ? game.red : game.green][game.forfeit->reason];
    AddHalf(game);
}

void Tally::AddHalf(const GameRecord& game) {
    if (game.id < 0) return;
    const auto pair = static_cast<std::size_t>(OpeningPairOf(game.id));
    if (pair >= halves_.size()) halves_.resize(std::max(pair + 1, 2 * halves_.size()), kNoHalf);
    const int lower = std::min(game.red, game.green);
    const int lowerRed = lower == game.red ? 1 : 0;
    const int points = HalfPoints(game.ScoreOf(lower));
    std::uint8_t& held = halves_[pair];
    if (held == kClosed) return;
    if (held == kNoHalf) {
        held = static_cast<std::uint8_t>(1 + 3 * lowerRed + points);
        return;
    }
    const int heldLowerRed = (held - 1) / 3;
    const int heldPoints = (held - 1) % 3;
    held = kClosed;
    if (heldLowerRed != lowerRed) ++pentanomial_[Index(lower, std::max(game.red, game.green))][heldPoints + points];
}

std::vector<PlayerStats> Tally::Players() const {
    std::vector<PlayerStats> stats(static_cast<std::size_t>(players_));
    for (int player = 0; player < players_; ++player) {
        PlayerStats& s = stats[player];
        for (int other = 0; other < players_; ++other) {
            const ColourCounts& red = AsRed(player, other);
            const ColourCounts& green = AsRed(other, player);
            s.wins += red.wins + green.losses;
            s.draws += red.draws + green.draws;
            s.losses += red.losses + green.wins;
        }
        s.games = s.wins + s.draws + s.losses;
        s.points = s.wins + 0.5 * s.draws;
        s.forfeitReasons = forfeitReasons_[player];
        for (const auto& [reason, count] : s.forfeitReasons) s.forfeits += count;
    }
    return stats;
}

std::array<int, 5> Tally::Pentanomial(int first, int second) const {
    if (first < 0 || second < 0 || first >= players_ || second >= players_) return {};
    std::array<int, 5> counts = pentanomial_[Index(std::min(first, second), std::max(first, second))];
    if (first > second) std::reverse(counts.begin(), counts.end());
    return counts;
}

PairStats Tally::Pair(int first, int second) const {
    if (first < 0 || second < 0 || first >= players_ || second >= players_ || first == second) {
        return PairStatsOf({}, {});
    }
    const ColourCounts& red = AsRed(first, second);
    const ColourCounts& green = AsRed(second, first);
    const ColourCounts asFirst{red.wins + green.losses, red.draws + green.draws, red.losses + green.wins};
    return PairStatsOf({asFirst.losses, asFirst.draws, asFirst.wins}, Pentanomial(first, second));
}

Crosstable Tally::Cross() const {
    Crosstable table(static_cast<std::size_t>(players_), std::vector<CrossCell>(static_cast<std::size_t>(players_)));
    for (int row = 0; row < players_; ++row) {
        for (int column = 0; column < players_; ++column) {
            const ColourCounts& red = AsRed(row, column);
            const ColourCounts& green = AsRed(column, row);
            table[row][column] = {red.Games(), red.Points(), green.Games(), green.losses + 0.5 * green.draws};
        }
    }
    return table;
}

Tally TallyOf(int players, const std::vector<GameRecord>& games) {
    Tally tally(players);
    for (const GameRecord& game : games) tally.Add(game);
    return tally;
}

}  // namespace dolmaro
