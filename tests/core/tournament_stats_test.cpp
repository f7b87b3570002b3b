// Tournament statistics.  Expected values are computed independently: by
// hand from the published formulas (numbers worked out with Python's math
// module and written here), or by a brute-force computation in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "tournament/ratings.h"
#include "tournament/report.h"
#include "tournament/sprt.h"
#include "tournament/tally.h"

namespace dolmaro {
namespace {

GameRecord Game(int id, int red, int green, double result) {
    GameRecord game;
    game.id = id;
    game.red = red;
    game.green = green;
    game.result = result;
    return game;
}

// `wins`, `draws` and `losses` of player a against b, alternating colours,
// consecutive ids from `firstId`.
void AddGames(std::vector<GameRecord>& games, int a, int b, int wins, int draws, int losses) {
    const auto add = [&](int count, double scoreOfA) {
        for (int k = 0; k < count; ++k) {
            const int id = static_cast<int>(games.size());
            const bool aRed = id % 2 == 0;
            games.push_back(Game(id, aRed ? a : b, aRed ? b : a, aRed ? scoreOfA : 1 - scoreOfA));
        }
    };
    add(wins, 1);
    add(draws, 0.5);
    add(losses, 0);
}

TEST(TournamentStats, EloAndScore) {
    // -400 log10(1/s - 1): 0.75 -> 400 log10(3), 0.4 -> -400 log10(1.5).
    EXPECT_NEAR(EloFromScore(0.75), 190.848501887865, 1e-9);
    EXPECT_NEAR(EloFromScore(0.4), -70.4365036222725, 1e-9);
    EXPECT_EQ(EloFromScore(0.5), 0);
    EXPECT_TRUE(std::isinf(EloFromScore(1)) && EloFromScore(1) > 0);
    EXPECT_TRUE(std::isinf(EloFromScore(0)) && EloFromScore(0) < 0);
    EXPECT_NEAR(ScoreFromElo(EloFromScore(0.3)), 0.3, 1e-12);
}

TEST(TournamentStats, PlayerCountsAndForfeits) {
    std::vector<GameRecord> games{Game(0, 0, 1, 1), Game(1, 1, 0, 0.5), Game(2, 2, 0, 1), Game(3, 0, 2, 0)};
    games[2].forfeit = Forfeit{GREEN, "time", "MakeMove", 20};
    games[3].forfeit = Forfeit{RED, "time", "MakeMove", 31};
    games.push_back(Game(4, 0, 7, 1));  // a player outside the list: skipped
    const std::vector<PlayerStats> stats = CountPlayerStats(3, games);
    EXPECT_EQ(stats[0].games, 4);
    EXPECT_EQ(stats[0].wins, 1);
    EXPECT_EQ(stats[0].draws, 1);
    EXPECT_EQ(stats[0].losses, 2);
    EXPECT_DOUBLE_EQ(stats[0].points, 1.5);
    EXPECT_DOUBLE_EQ(stats[0].ScorePercent(), 37.5);
    EXPECT_EQ(stats[0].forfeits, 2);
    EXPECT_EQ(stats[0].forfeitReasons.at("time"), 2);
    EXPECT_EQ(stats[2].forfeits, 0);
    EXPECT_DOUBLE_EQ(stats[2].points, 2);
}

TEST(TournamentRatings, TwoPlayersMatchTheEloOfTheScore) {
    // With two players the likelihood is maximal where the expected score is
    // the observed one (40/60): 400 log10(2) = 120.412 Elo.  The interval is
    // 1.96 * 400/ln10 / sqrt(n s (1 - s)) = 93.244 for n = 60.
    std::vector<GameRecord> games;
    AddGames(games, 0, 1, 30, 20, 10);
    const std::vector<Rating> anchored = FitRatings(2, games, {.anchor = 1, .anchorElo = 0, .priorDraws = 0});
    EXPECT_NEAR(anchored[0].elo, 120.41199826559247, 1e-4);
    EXPECT_NEAR(anchored[0].interval, 93.24445724039698, 1e-3);
    EXPECT_DOUBLE_EQ(anchored[1].elo, 0);
    EXPECT_NEAR(anchored[1].interval, 0, 1e-6);

    const std::vector<Rating> centred = FitRatings(2, games, {.anchor = -1, .anchorElo = 1500, .priorDraws = 0});
    EXPECT_NEAR(centred[0].elo, 1500 + 120.41199826559247 / 2, 1e-4);
    EXPECT_NEAR(centred[1].elo, 1500 - 120.41199826559247 / 2, 1e-4);
    EXPECT_NEAR(centred[0].interval, 93.24445724039698 / 2, 1e-3);
}

TEST(TournamentRatings, ExpectedPointsEqualActualPointsAtTheFit) {
    // The likelihood equations of the model: at the maximum, every player's
    // expected points (from the fitted ratings) equal the points scored.
    std::vector<GameRecord> games;
    AddGames(games, 0, 1, 7, 3, 2);
    AddGames(games, 1, 2, 5, 5, 4);
    AddGames(games, 0, 2, 9, 1, 1);
    AddGames(games, 2, 3, 6, 2, 6);
    AddGames(games, 3, 0, 1, 2, 7);
    const std::vector<Rating> ratings = FitRatings(4, games, {.priorDraws = 0});
    const std::vector<PlayerStats> stats = CountPlayerStats(4, games);
    std::vector<double> expected(4, 0.0);
    for (const GameRecord& g : games) {
        const double redScore = 1 / (1 + std::pow(10.0, (ratings[g.green].elo - ratings[g.red].elo) / 400));
        expected[g.red] += redScore;
        expected[g.green] += 1 - redScore;
    }
    double sum = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(expected[i], stats[i].points, 1e-6) << i;
        sum += ratings[i].elo;
    }
    EXPECT_NEAR(sum, 0, 1e-6);  // anchored at the mean
    EXPECT_GT(ratings[0].elo, ratings[1].elo);
}

TEST(TournamentRatings, PerfectScoresStayFinite) {
    std::vector<GameRecord> games;
    AddGames(games, 0, 1, 10, 0, 0);
    AddGames(games, 2, 1, 0, 4, 0);
    for (const double prior : {1.0, 0.0}) {
        const std::vector<Rating> ratings = FitRatings(3, games, {.priorDraws = prior});
        for (const Rating& r : ratings) {
            EXPECT_TRUE(std::isfinite(r.elo)) << prior;
            EXPECT_TRUE(std::isfinite(r.interval)) << prior;
        }
        EXPECT_GT(ratings[0].elo, ratings[2].elo);
        EXPECT_GT(ratings[2].elo, ratings[1].elo);
    }
    // A player with no games sits at the average with a wide interval.
    const std::vector<Rating> lonely = FitRatings(3, {}, {});
    EXPECT_NEAR(lonely[0].elo, 0, 1e-9);
    EXPECT_TRUE(std::isfinite(lonely[0].interval));
}

TEST(TournamentPairs, CountsEloLosAndPentanomial) {
    std::vector<GameRecord> games;
    AddGames(games, 0, 1, 30, 20, 10);
    const PairStats stats = CountPairStats(0, 1, games);
    EXPECT_EQ(stats.games, 60);
    EXPECT_EQ(stats.wins, 30);
    EXPECT_EQ(stats.draws, 20);
    EXPECT_EQ(stats.losses, 10);
    EXPECT_NEAR(stats.elo, 120.41199826559247, 1e-9);
    // Score 2/3 +- 1.96 sqrt(var/60) with var = (30 (1/3)^2 + 20 (1/6)^2 + 10 (2/3)^2) / 60.
    EXPECT_NEAR(stats.eloInterval, 75.25988693832561, 1e-6);
    EXPECT_NEAR(stats.drawRatio, 1.0 / 3, 1e-12);
    // LOS = 0.5 (1 + erf((W - L) / sqrt(2 (W + L)))).
    EXPECT_NEAR(stats.los, 0.5 * (1 + std::erf(20 / std::sqrt(80.0))), 1e-12);
    const PairStats mirrored = CountPairStats(1, 0, games);
    EXPECT_NEAR(mirrored.elo, -stats.elo, 1e-9);
    EXPECT_NEAR(mirrored.los, 1 - stats.los, 1e-12);
}

TEST(TournamentPairs, LosKnownValues) {
    struct Case {
        int wins, draws, losses;
        double los;
    };
    // 0.5 (1 + erf((W - L) / sqrt(2 (W + L)))) evaluated with Python's math.erf.
    const Case cases[] = {{10, 4, 5, 0.9016471987705266}, {3, 9, 7, 0.10295160536603415}, {0, 6, 0, 0.5}};
    for (const Case& c : cases) {
        std::vector<GameRecord> games;
        AddGames(games, 0, 1, c.wins, c.draws, c.losses);
        EXPECT_NEAR(CountPairStats(0, 1, games).los, c.los, 1e-12) << c.wins << " " << c.losses;
    }
}

TEST(TournamentPairs, PentanomialCountsOnlyCompletePairs) {
    const std::vector<GameRecord> games{
        Game(0, 0, 1, 1),   Game(1, 1, 0, 0),    // 2 points for player 0
        Game(2, 0, 1, 1),   Game(3, 1, 0, 1),    // 1
        Game(4, 0, 1, 0.5), Game(5, 1, 0, 1),    // 0.5
        Game(6, 0, 1, 0),   Game(7, 1, 0, 0.5),  // 0.5
        Game(9, 1, 0, 0),                        // its partner (8) not played yet
        Game(10, 0, 2, 1),  Game(11, 2, 0, 0),   // another opponent
    };
    const PairStats stats = CountPairStats(0, 1, games);
    EXPECT_EQ(stats.pentanomial, (std::array<int, 5>{0, 2, 1, 0, 1}));
    EXPECT_EQ(stats.games, 9);
    // Identical players: every pair split 1-1, no spread at all.
    std::vector<GameRecord> even;
    for (int id = 0; id < 20; ++id) even.push_back(Game(id, id % 2, 1 - id % 2, 1));
    const PairStats tied = CountPairStats(0, 1, even);
    EXPECT_EQ(tied.pentanomial, (std::array<int, 5>{0, 0, 10, 0, 0}));
    EXPECT_EQ(tied.elo, 0);
    EXPECT_EQ(tied.pentanomialEloInterval, 0);
}

TEST(TournamentTally, TheOrderOfTheGamesChangesNothing) {
    std::vector<GameRecord> games;
    AddGames(games, 0, 1, 9, 5, 4);
    for (int id = 18; id < 30; ++id) games.push_back(Game(id, id % 2 == 0 ? 2 : 1, id % 2 == 0 ? 1 : 2, id % 3 * 0.5));
    games[3].forfeit = Forfeit{GREEN, "time", "MakeMove", 20};
    std::vector<GameRecord> reversed(games.rbegin(), games.rend());
    std::vector<GameRecord> interleaved;
    for (std::size_t k = 0; k < games.size(); ++k) interleaved.push_back(games[k % 2 == 0 ? k / 2 : games.size() - 1 - k / 2]);
    const std::vector<TournamentPlayer> players{{"a", "a.so", ""}, {"b", "b.so", ""}, {"c", "c.so", ""}};
    const std::string inOrder = FormatReport(Summarise(players, games, {}, SprtSettings{}), ReportFormat::kJson);
    for (const auto* order : {&reversed, &interleaved}) {
        EXPECT_EQ(FormatReport(Summarise(players, *order, {}, SprtSettings{}), ReportFormat::kJson), inOrder);
    }
    const Tally tally = TallyOf(3, games);
    EXPECT_EQ(tally.games(), 30);
    EXPECT_EQ(tally.Pentanomial(0, 1), (std::array<int, 5>{2, 0, 2, 1, 4}));
    EXPECT_EQ(tally.Pentanomial(2, 1), (std::array<int, 5>{0, 4, 0, 0, 2}));
    EXPECT_EQ(tally.Pentanomial(1, 2), (std::array<int, 5>{2, 0, 0, 4, 0}));
    EXPECT_EQ(tally.Players()[0].forfeits, 1);  // green in game 3
    EXPECT_EQ(tally.Players()[1].forfeits, 0);
}

TEST(TournamentPairs, PerfectScoreHasNoNumberButNoNan) {
    std::vector<GameRecord> games;
    AddGames(games, 0, 1, 8, 0, 0);
    const PairStats stats = CountPairStats(0, 1, games);
    EXPECT_TRUE(std::isinf(stats.elo));
    EXPECT_FALSE(std::isnan(stats.eloInterval));
    EXPECT_FALSE(std::isnan(stats.pentanomialEloInterval));
}

TEST(TournamentCrosstable, PointsPerColour) {
    const std::vector<GameRecord> games{Game(0, 0, 1, 1), Game(1, 1, 0, 0.5), Game(2, 0, 1, 0), Game(3, 2, 0, 1)};
    const Crosstable table = MakeCrosstable(3, games);
    EXPECT_EQ(table[0][1].gamesAsRed, 2);
    EXPECT_DOUBLE_EQ(table[0][1].pointsAsRed, 1);
    EXPECT_EQ(table[0][1].gamesAsGreen, 1);
    EXPECT_DOUBLE_EQ(table[0][1].pointsAsGreen, 0.5);
    EXPECT_DOUBLE_EQ(table[1][0].Points(), 1.5);
    EXPECT_DOUBLE_EQ(table[2][0].pointsAsRed, 1);
    EXPECT_EQ(table[1][2].Games(), 0);
}

// The largest sum n_k log p_k over trinomial distributions (scores 0, 1/2, 1)
// with mean m, by searching p(win) = t directly: p(draw) = 2 (m - t),
// p(loss) = 1 - 2m + t, t in [max(0, 2m - 1), m].
double BruteForceLogLikelihood(const std::array<double, 3>& counts, double m) {
    const auto logLikelihood = [&](double t) {
        const double p[3] = {1 - 2 * m + t, 2 * (m - t), t};
        double sum = 0;
        for (int k = 0; k < 3; ++k) sum += counts[k] * std::log(p[k]);
        return sum;
    };
    double low = std::max(0.0, 2 * m - 1) + 1e-15;
    double high = m - 1e-15;
    for (int step = 0; step < 300; ++step) {  // the function is concave in t
        const double a = low + (high - low) / 3;
        const double b = high - (high - low) / 3;
        (logLikelihood(a) < logLikelihood(b) ? low : high) = (logLikelihood(a) < logLikelihood(b) ? a : b);
    }
    return logLikelihood((low + high) / 2);
}

TEST(TournamentSprt, GeneralizedLlrMatchesABruteForceMaximum) {
    const std::array<double, 3> values{0, 0.5, 1};
    const std::array<std::array<double, 3>, 3> samples{{{40, 100, 60}, {300, 250, 310}, {5, 1, 2}}};
    for (const auto& counts : samples) {
        const double s0 = ScoreFromElo(0);
        const double s1 = ScoreFromElo(10);
        const double expected = BruteForceLogLikelihood(counts, s1) - BruteForceLogLikelihood(counts, s0);
        EXPECT_NEAR(GeneralizedLlr(values, counts, s0, s1), expected, 1e-6) << counts[0];
    }
}

TEST(TournamentSprt, BoundsAndDecisions) {
    const SprtSettings settings{.elo0 = 0, .elo1 = 10, .alpha = 0.05, .beta = 0.05};
    const SprtState none = RunSprt({}, settings);
    EXPECT_NEAR(none.lowerBound, -std::log(19.0), 1e-12);  // log(0.05 / 0.95)
    EXPECT_NEAR(none.upperBound, std::log(19.0), 1e-12);
    EXPECT_EQ(none.llr, 0);
    EXPECT_EQ(none.decision, SprtDecision::kContinue);

    struct Case {
        std::array<int, 5> pentanomial;
        SprtDecision decision;
    };
    const Case cases[] = {
        {{10, 200, 400, 260, 30}, SprtDecision::kAcceptH1},  // about +30 Elo
        {{60, 500, 880, 500, 60}, SprtDecision::kAcceptH0},  // even
        {{2, 20, 40, 22, 3}, SprtDecision::kContinue},
    };
    for (const Case& c : cases) {
        const SprtState state = RunSprt(c.pentanomial, settings);
        EXPECT_EQ(state.decision, c.decision) << state.llr;
        EXPECT_FALSE(std::isnan(state.llr));
    }
    // Mirrored counts turn the test around: LLR(H1 vs H0) of a player is
    // LLR(-H1 vs -H0) of its opponent.
    const SprtState one = RunSprt({3, 20, 50, 30, 4}, settings);
    const SprtState other = RunSprt({4, 30, 50, 20, 3}, {.elo0 = 0, .elo1 = -10});
    EXPECT_NEAR(one.llr, other.llr, 1e-9);
}

}  // namespace
}  // namespace dolmaro
