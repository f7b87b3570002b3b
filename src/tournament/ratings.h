// Tournament statistics per player and per pair: counts, ratings fitted to
// all games at once, and the crosstable.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tournament/game_record.h"

namespace dolmaro {

class Tally;

struct PlayerStats {
    int games = 0;
    int wins = 0;
    int draws = 0;
    int losses = 0;
    double points = 0;
    int forfeits = 0;                      // games this player forfeited
    std::map<std::string, int> forfeitReasons;  // reason -> count
    double ScorePercent() const { return games == 0 ? 0.0 : 100.0 * points / games; }
};

// The statistics of players 0 .. players-1 over the games (games naming a
// player outside that range are skipped).
std::vector<PlayerStats> CountPlayerStats(int players, const std::vector<GameRecord>& games);

// Elo of an expected score: -400 log10(1/s - 1); +-infinity at 1 and 0.
double EloFromScore(double score);
// The expected score of an Elo difference: 1 / (1 + 10^(-elo/400)).
double ScoreFromElo(double elo);

struct Rating {
    double elo = 0;
    double interval = 0;  // half-width of the 95 % interval
};

struct RatingOptions {
    int anchor = -1;          // the player rated `anchorElo`; -1: the mean of all is `anchorElo`
    double anchorElo = 0;
    // Virtual draws of every player against a virtual player of the average
    // rating: a weak prior that keeps a player with only wins or only losses
    // finite.  Values below 1e-9 count as 1e-9.
    double priorDraws = 1.0;
};

// Ratings fitted to all games at once by maximum likelihood under the
// logistic (Bradley-Terry) model: P(i beats j) = 1 / (1 + 10^((Rj - Ri)/400)),
// a draw counting as half a win and half a loss (as Ordo does), plus the
// prior above; maximised by damped Newton steps.  The interval comes from
// the inverse of the observed Fisher information (the negative Hessian of
// the log-likelihood) carried over to the anchored ratings: 1.96 standard
// errors.  It is the uncertainty relative to the anchor (zero for an anchor
// player).  With many draws it is somewhat wide, since it treats each game
// as a win-or-loss trial.
// The fit needs only the games and points of each pair, which the tally holds.
std::vector<Rating> FitRatings(const Tally& tally, const RatingOptions& options = {});
std::vector<Rating> FitRatings(int players, const std::vector<GameRecord>& games, const RatingOptions& options = {});

// A pair's games from the first player's view.
struct PairStats {
    int games = 0;
    int wins = 0;
    int draws = 0;
    int losses = 0;
    double score = 0.5;        // points per game
    double elo = 0;            // EloFromScore(score); infinite at a perfect score
    double eloInterval = 0;    // 95 % half-width from the per-game (trinomial) variance
    double los = 0.5;          // likelihood of superiority
    double drawRatio = 0;
    // Opening pairs (the two games of one opening, colours swapped) by the
    // first player's points in them: 0, 0.5, 1, 1.5, 2.  Only pairs with both
    // games recorded count.
    std::array<int, 5> pentanomial{};
    double pentanomialEloInterval = 0;  // 95 % half-width from the per-pair variance
};

// Elo difference, LOS, draw ratio and pentanomial counts of `first` against
// `second` over their games with each other.  The Elo interval is the 95 %
// score interval s +- 1.96 sqrt(var / n) carried through EloFromScore, half
// its width; LOS = 0.5 (1 + erf((W - L) / sqrt(2 (W + L)))).
PairStats CountPairStats(int first, int second, const std::vector<GameRecord>& games);

// The same from the counts: `outcomes` are first's losses, draws and wins.
PairStats PairStatsOf(const std::array<int, 3>& outcomes, const std::array<int, 5>& pentanomial);

// Points of the row player against the column player, split by colour.
struct CrossCell {
    int gamesAsRed = 0;
    double pointsAsRed = 0;
    int gamesAsGreen = 0;
    double pointsAsGreen = 0;
    int Games() const { return gamesAsRed + gamesAsGreen; }
    double Points() const { return pointsAsRed + pointsAsGreen; }
};
using Crosstable = std::vector<std::vector<CrossCell>>;  // [row][column]

Crosstable MakeCrosstable(int players, const std::vector<GameRecord>& games);

}  // namespace dolmaro
