// Opening suites: reading, choosing and starting games from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "files/replay.h"
#include "rules/legal_moves.h"
#include "tournament/openings.h"

namespace dolmaro {
namespace {

TEST(Openings, ReadTranscriptsSkippingBlanksAndComments) {
    const OpeningSuite suite = ParseOpenings("# a suite\n\nF5 d6 c3  # the tiger's start\n  \nf5f6\r\ne6\n");
    ASSERT_TRUE(suite.ok()) << suite.error;
    EXPECT_EQ(suite.openings, (std::vector<std::string>{"f5d6c3", "f5f6", "e6"}));
}

TEST(Openings, BadOpeningsAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"f5\n# c\n\nf5f5\n", "line 4: move 2 (f5) is not legal"},
        {"f5d6\nz9\n", "line 2"},
        {"f5\nf5d6c5f4e3\nf5d6c5f4e3f6\nf5d6c5f4e3f6f5\n", "line 4: move 7 (f5)"},
        // Green is wiped out after nine moves.
        {"f5d6c5f6e7f4g5e6e3\n", "line 1: the game is over"},
        {"# only a comment\n\n", "no openings"},
    };
    for (const Case& c : cases) {
        const OpeningSuite suite = ParseOpenings(c.text);
        EXPECT_FALSE(suite.ok()) << c.text;
        EXPECT_NE(suite.error.find(c.message), std::string::npos) << suite.error;
        EXPECT_TRUE(suite.openings.empty());
    }
}

TEST(Openings, MissingFileIsAnError) {
    const OpeningSuite suite = ReadOpenings("/nonexistent/openings.txt");
    EXPECT_FALSE(suite.ok());
    EXPECT_NE(suite.error.find("/nonexistent/openings.txt"), std::string::npos);
}

TEST(Openings, DefaultSuiteIsValid) {
    const OpeningSuite suite = ReadOpenings(DOLMARO_OPENINGS_DIR "/default.txt");
    ASSERT_TRUE(suite.ok()) << suite.error;
    EXPECT_EQ(suite.openings.size(), 100u);
    EXPECT_EQ(std::set<std::string>(suite.openings.begin(), suite.openings.end()).size(), 100u);
    for (const std::string& opening : suite.openings) EXPECT_EQ(opening.size(), 16u) << opening;
}

TEST(Openings, FirstAndSampled) {
    const std::vector<std::string> all{"a", "b", "c", "d", "e", "f", "g"};
    EXPECT_EQ(FirstOpenings(all, 3), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(FirstOpenings(all, 99), all);

    const std::vector<std::string> sample = SampleOpenings(all, 4, 42);
    EXPECT_EQ(sample, SampleOpenings(all, 4, 42));
    EXPECT_EQ(std::set<std::string>(sample.begin(), sample.end()).size(), 4u);
    std::vector<std::string> everything = SampleOpenings(all, 99, 7);
    std::sort(everything.begin(), everything.end());
    EXPECT_EQ(everything, all);
    // Pinned: the draws must not change between machines or releases.
    EXPECT_EQ(sample, (std::vector<std::string>{"g", "d", "c", "f"}));
}

TEST(Openings, UniformBelowRejectsTheBiasedTop) {
    std::mt19937_64 engine(5489);
    const std::uint64_t first = std::mt19937_64(5489)();
    EXPECT_EQ(UniformBelow(engine, 10), first % 10);
    // With bound 3, 2^64 mod 3 = 1: the largest output is rejected.
    std::mt19937_64 probe(1);
    EXPECT_LT(UniformBelow(probe, 3), 3u);
    static_assert(std::mt19937_64::max() == ~std::uint64_t{0});
    // mt19937_64 reference value (C++ standard, [rand.predef]): the 10000th output for the default seed.
    std::mt19937_64 reference;
    reference.discard(9999);
    EXPECT_EQ(reference(), 9981545732273789042ull);
}

TEST(Openings, StartPositionAfterAnOpening) {
    const OpeningStart start = StartFromOpening("f5d6c3");
    ASSERT_TRUE(start.complete);
    const Game& game = start.game;
    EXPECT_EQ(game.moveHistory.size(), 3u);
    EXPECT_EQ(game.moveHistory[0].colour, RED);
    EXPECT_EQ(game.moveHistory[1].colour, GREEN);
    EXPECT_EQ(game.sideToMove, GREEN);
    EXPECT_EQ(CountDiscs(game.board, RED), 5);
    EXPECT_EQ(CountDiscs(game.board, GREEN), 2);
    EXPECT_GT(game.legalMoves.count, 0);
    Game opening;
    SetOpeningLayout(opening, 0);
    EXPECT_EQ(game.startBoard, opening.board);
    EXPECT_EQ(game.startSide, RED);

    EXPECT_FALSE(StartFromOpening("f5f5").complete);
}

TEST(Openings, StartPositionPassesForASideWithoutMoves) {
    // Green has no move before the 28th move (h8): the history shows red twice in a row.
    const char* transcript = "f5f6e6f4g5g6e7f7h6e8f8h4d8d6d7c8b8h7h5g7h3h2e3d2g8f3h8h1";
    const OpeningStart start = StartFromOpening(transcript);
    ASSERT_TRUE(start.complete);
    const MoveHistory& history = start.game.moveHistory;
    ASSERT_EQ(history.size(), 28u);
    EXPECT_EQ(history[26].colour, history[27].colour);
    const ReplayOutcome replay = ReplayGame(ParseTranscript(transcript).games[0].moves);
    EXPECT_EQ(CountDiscs(start.game.board, RED), replay.red);
    EXPECT_EQ(CountDiscs(start.game.board, GREEN), replay.green);
}

}  // namespace
}  // namespace dolmaro
