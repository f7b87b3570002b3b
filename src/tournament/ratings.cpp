#include "tournament/ratings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "tournament/tally.h"

namespace dolmaro {
namespace {

constexpr double kEloPerNatural = 400 / std::numbers::ln10;
constexpr double kZ95 = 1.959963984540054;

using Matrix = std::vector<std::vector<double>>;

double Logistic(double x) { return 1 / (1 + std::exp(-x)); }

// Solves a x = b for a symmetric positive definite a (Gaussian elimination
// with partial pivoting).
std::vector<double> Solve(Matrix a, std::vector<double> b) {
    const std::size_t n = b.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row) {
            if (std::abs(a[row][col]) > std::abs(a[pivot][col])) pivot = row;
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (std::size_t row = col + 1; row < n; ++row) {
            const double factor = a[row][col] / a[col][col];
            for (std::size_t k = col; k < n; ++k) a[row][k] -= factor * a[col][k];
            b[row] -= factor * b[col];
        }
    }
    std::vector<double> x(n);
    for (std::size_t row = n; row-- > 0;) {
        double sum = b[row];
        for (std::size_t k = row + 1; k < n; ++k) sum -= a[row][k] * x[k];
        x[row] = sum / a[row][row];
    }
    return x;
}

Matrix Inverse(const Matrix& a) {
    const std::size_t n = a.size();
    Matrix inverse(n, std::vector<double>(n));
    for (std::size_t col = 0; col < n; ++col) {
        std::vector<double> unit(n);
        unit[col] = 1;
        const std::vector<double> x = Solve(a, unit);
        for (std::size_t row = 0; row < n; ++row) inverse[row][col] = x[row];
    }
    return inverse;
}

// Games and points of the row player against the column player.
struct PairTotals {
    Matrix games;
    Matrix points;
};

PairTotals Totals(const Tally& tally) {
    const int players = tally.players();
    PairTotals totals{Matrix(players, std::vector<double>(players)), Matrix(players, std::vector<double>(players))};
    const Crosstable cross = tally.Cross();
    for (int row = 0; row < players; ++row) {
        for (int column = 0; column < players; ++column) {
            totals.games[row][column] = cross[row][column].Games();
            totals.points[row][column] = cross[row][column].Points();
        }
    }
    return totals;
}

// The gradient of the log-likelihood in natural units and the observed
// Fisher information (its negative Hessian) at `theta`.
struct Derivatives {
    std::vector<double> gradient;
    Matrix information;
};

Derivatives Differentiate(const PairTotals& totals, const std::vector<double>& theta, double priorDraws) {
    const std::size_t n = theta.size();
    Derivatives d{std::vector<double>(n), Matrix(n, std::vector<double>(n))};
    for (std::size_t i = 0; i < n; ++i) {
        const double p = Logistic(theta[i]);  // against the virtual average player
        d.gradient[i] += priorDraws * (0.5 - p);
        d.information[i][i] += priorDraws * p * (1 - p);
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j || totals.games[i][j] == 0) continue;
            const double q = Logistic(theta[i] - theta[j]);
            const double weight = totals.games[i][j] * q * (1 - q);
            d.gradient[i] += totals.points[i][j] - totals.games[i][j] * q;
            d.information[i][i] += weight;
            d.information[i][j] -= weight;
        }
    }
    return d;
}

std::vector<double> MaximiseLikelihood(const PairTotals& totals, int players, double priorDraws) {
    constexpr double kMaxStep = 2.0;  // natural units, about 350 Elo
    std::vector<double> theta(players, 0.0);
    for (int iteration = 0; iteration < 1000; ++iteration) {
        const Derivatives d = Differentiate(totals, theta, priorDraws);
        std::vector<double> step = Solve(d.information, d.gradient);
        double largest = 0;
        for (const double s : step) largest = std::max(largest, std::abs(s));
        if (!std::isfinite(largest)) break;
        const double scale = largest > kMaxStep ? kMaxStep / largest : 1.0;
        for (int i = 0; i < players; ++i) theta[i] += scale * step[i];
        if (largest < 1e-12) break;
    }
    return theta;
}

// Half-width of the 95 % interval of (score - 1.96 se, score + 1.96 se) in Elo.
double EloIntervalOfScore(double score, double variance, int samples) {
    if (samples == 0) return 0;
    const double margin = kZ95 * std::sqrt(variance / samples);
    const double width = EloFromScore(std::min(score + margin, 1.0)) - EloFromScore(std::max(score - margin, 0.0));
    return std::isfinite(width) ? width / 2 : std::numeric_limits<double>::infinity();
}

template <std::size_t N>
double MeanScore(const std::array<int, N>& counts, const std::array<double, N>& values, int total) {
    double sum = 0;
    for (std::size_t k = 0; k < N; ++k) sum += counts[k] * values[k];
    return sum / total;
}

template <std::size_t N>
double Variance(const std::array<int, N>& counts, const std::array<double, N>& values, int total, double mean) {
    double sum = 0;
    for (std::size_t k = 0; k < N; ++k) sum += counts[k] * (values[k] - mean) * (values[k] - mean);
    return sum / total;
}

}  // namespace

double EloFromScore(double score) {
    if (score <= 0) return -std::numeric_limits<double>::infinity();
    if (score >= 1) return std::numeric_limits<double>::infinity();
    return -400 * std::log10(1 / score - 1);
}

double ScoreFromElo(double elo) { return 1 / (1 + std::pow(10.0, -elo / 400)); }

std::vector<PlayerStats> CountPlayerStats(int players, const std::vector<GameRecord>& games) {
    return TallyOf(players, games).Players();
}

std::vector<Rating> FitRatings(int players, const std::vector<GameRecord>& games, const RatingOptions& options) {
    return FitRatings(TallyOf(players, games), options);
}

std::vector<Rating> FitRatings(const Tally& tally, const RatingOptions& options) {
    const int players = tally.players();
    if (players <= 0) return {};
    const double priorDraws = std::max(options.priorDraws, 1e-9);
    const PairTotals totals = Totals(tally);
    const std::vector<double> theta = MaximiseLikelihood(totals, players, priorDraws);
    const Matrix covariance = Inverse(Differentiate(totals, theta, priorDraws).information);

    const bool onPlayer = options.anchor >= 0 && options.anchor < players;
    // The anchored rating of i is theta_i minus the weighted sum of all: the mean, or the anchor.
    std::vector<double> base(players, onPlayer ? 0.0 : 1.0 / players);
    if (onPlayer) base[options.anchor] = 1;
    double baseTheta = 0;
    for (int k = 0; k < players; ++k) baseTheta += base[k] * theta[k];

    // Var(theta_i - b.theta) = C_ii - 2 (C b)_i + b'Cb
    double bcb = 0;
    for (int k = 0; k < players; ++k) {
        for (int l = 0; l < players; ++l) bcb += base[k] * covariance[k][l] * base[l];
    }
    std::vector<Rating> ratings(players);
    for (int i = 0; i < players; ++i) {
        double cb = 0;
        for (int k = 0; k < players; ++k) cb += covariance[i][k] * base[k];
        const double variance = std::max(covariance[i][i] - 2 * cb + bcb, 0.0);
        ratings[i].elo = options.anchorElo + kEloPerNatural * (theta[i] - baseTheta);
        ratings[i].interval = kZ95 * kEloPerNatural * std::sqrt(variance);
    }
    return ratings;
}

namespace {

// Enough players for every index the games and the pair name.
int PlayersNamed(const std::vector<GameRecord>& games, int first, int second) {
    int players = std::max(first, second) + 1;
    for (const GameRecord& game : games) players = std::max({players, game.red + 1, game.green + 1});
    return players;
}

}  // namespace

PairStats CountPairStats(int first, int second, const std::vector<GameRecord>& games) {
    return TallyOf(PlayersNamed(games, first, second), games).Pair(first, second);
}

PairStats PairStatsOf(const std::array<int, 3>& outcomes, const std::array<int, 5>& pentanomial) {
    PairStats stats;
    stats.losses = outcomes[0];
    stats.draws = outcomes[1];
    stats.wins = outcomes[2];
    stats.games = stats.wins + stats.draws + stats.losses;
    stats.pentanomial = pentanomial;
    if (stats.games == 0) return stats;

    const std::array<double, 3> gameValues{0, 0.5, 1};
    stats.score = MeanScore(outcomes, gameValues, stats.games);
    stats.elo = EloFromScore(stats.score);
    stats.eloInterval = EloIntervalOfScore(stats.score, Variance(outcomes, gameValues, stats.games, stats.score), stats.games);
    const int decisive = stats.wins + stats.losses;
    stats.los = decisive == 0 ? 0.5 : 0.5 * (1 + std::erf((stats.wins - stats.losses) / std::sqrt(2.0 * decisive)));
    stats.drawRatio = static_cast<double>(stats.draws) / stats.games;

    const std::array<double, 5> pairValues{0, 0.25, 0.5, 0.75, 1};
    int pairs = 0;
    for (const int count : stats.pentanomial) pairs += count;
    if (pairs > 0) {
        const double pairScore = MeanScore(stats.pentanomial, pairValues, pairs);
        stats.pentanomialEloInterval =
            EloIntervalOfScore(pairScore, Variance(stats.pentanomial, pairValues, pairs, pairScore), pairs);
    }
    return stats;
}

Crosstable MakeCrosstable(int players, const std::vector<GameRecord>& games) {
    return TallyOf(players, games).Cross();
}

}  // namespace dolmaro
