// Bots that fail in their host: every failure is a forfeit with its reason,
// scored like an illegal move, and the referee, the match and the league go
// on.  The misbehaving players misbehave only while they play red.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <tuple>

#include "cli_run.h"
#include "league/league_file.h"
#include "recording_host.h"
#include "referee/results.h"

namespace dolmaro {
namespace {

using testing::ForfeitHost;
using testing::PlayerPath;
using testing::RecordingHost;
using testing::RunCli;
using testing::SeatPlayer;
using testing::TickUntilTimerStops;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

PlayerOptions IsolatedPlayers() {
    PlayerOptions options;
    options.logFolder = std::filesystem::absolute("forfeit-test-logs").string();
    return options;
}

struct ForfeitCase {
    const char* player;
    const char* call;
    const char* what;     // the start of the reason
    const char* message;  // the start of the result box
};

class MatchForfeitTest : public ::testing::TestWithParam<ForfeitCase> {};

// A two-round match against Greedy: the misbehaving red side loses both
// games 0 : 64 with the reason kept, and the match ends with its summary.
TEST_P(MatchForfeitTest, TheBotLosesEachGameAndTheMatchEnds) {
    const ForfeitCase& expected = GetParam();
    ForfeitHost host;
    Referee referee(host);
    SeatPlayer(referee, RED, expected.player, IsolatedPlayers());
    SeatPlayer(referee, GREEN, "greedy", IsolatedPlayers());
    referee.match.timeControl.moveLimitMs = 300;
    referee.StartNewMatch();
    TickUntilTimerStops(referee, host);

    EXPECT_EQ(referee.match.greenPoints, 2.0f);
    EXPECT_EQ(referee.match.greenDiscTotal, 128);
    ASSERT_EQ(host.forfeits.size(), 2u);
    for (const ForfeitRecord& forfeit : host.forfeits) {
        EXPECT_EQ(forfeit.side, RED);
        EXPECT_EQ(forfeit.player, referee.players[0].name);
        EXPECT_EQ(forfeit.call, expected.call);
        EXPECT_THAT(forfeit.what, ::testing::StartsWith(expected.what));
    }
    EXPECT_EQ(host.forfeits[0].moveNumber, 1) << "red opens the first round";
    EXPECT_EQ(host.forfeits[1].moveNumber, 2) << "green opens the second";
    ASSERT_EQ(host.messages.size(), 5u) << "a forfeit box and a result box per game, then the summary";
    EXPECT_THAT(host.messages[0], ::testing::StartsWith(expected.message));
    EXPECT_THAT(host.messages[4], ::testing::StartsWith("Match: "));
}

INSTANTIATE_TEST_SUITE_P(
    MisbehavingBots, MatchForfeitTest,
    ::testing::Values(
        ForfeitCase{"crash_makemove", "MakeMove", "crashed (signal 11, SIGSEGV)",
                    "Artificial player crash_makemove crashed (signal 11, SIGSEGV) in MakeMove and lost the game!"},
        ForfeitCase{"crash_initgame", "InitGame", "crashed", "Artificial player crash_initgame crashed"},
        ForfeitCase{"exit_makemove", "MakeMove", "exited with status 3", "Artificial player exit_makemove exited"},
        ForfeitCase{"loop_makemove", "MakeMove", "did not answer within 300 ms",
                    "Artificial player loop_makemove did not answer within 300 ms in MakeMove"},
        ForfeitCase{"overrun", "MakeMove", "crashed", "Artificial player overrun crashed"},
        ForfeitCase{"thrower", "MakeMove", "threw an exception", "Artificial player Thrower threw an exception"},
        ForfeitCase{"offboard", "MakeMove", "answered a square off the board",
                    "Wrong move, artificial player lost the game!"},
        ForfeitCase{"illegal", "MakeMove", "answered ", "Wrong move, artificial player lost the game!"}),
    [](const auto& info) { return std::string(info.param.player); });

// A game budget: a bot that sleeps longer than its budget loses on time;
// with an increment that covers its moves it plays the game out.
TEST(TimeLimits, AGameBudgetWithIncrementIsEnforcedOnTheRefereesClock) {
    for (const auto& [budget, increment, forfeits] : {std::tuple{100, 0, true}, std::tuple{100, 60, false}}) {
        ForfeitHost host;
        Referee referee(host);
        setenv("DOLMARO_SLEEPER_MS", "30", 1);
        SeatPlayer(referee, RED, "sleeper", IsolatedPlayers());
        SeatPlayer(referee, GREEN, "greedy", IsolatedPlayers());
        referee.league.quiet = true;
        referee.match.timeControl = {0, budget, increment};
        referee.StartRound(0);
        for (int turn = 0; turn < 200 && !referee.match.gameOver; ++turn) referee.PlayTurn();
        unsetenv("DOLMARO_SLEEPER_MS");
        EXPECT_EQ(!host.forfeits.empty(), forfeits) << budget << "+" << increment;
        if (forfeits) {
            EXPECT_THAT(host.forfeits[0].what, HasSubstr("did not answer"));
        }
    }
}

// The window asks again on every tick: a bot that thinks holds nothing, and
// a stopped wait plays no move; the same side is asked again afterwards.
TEST(Waiting, AStoppedWaitDiscardsTheAnswerAndAsksAgain) {
    struct WindowHost : ForfeitHost {
        bool MayWaitForPlayers() const override { return false; }
    } window;
    Referee referee(window);
    setenv("DOLMARO_SLEEPER_MS", "200", 1);
    SeatPlayer(referee, RED, "sleeper", IsolatedPlayers());
    referee.StartRound(0);
    referee.PlayTurn();
    EXPECT_TRUE(referee.WaitingForPlayer());
    referee.StopWaiting();
    EXPECT_FALSE(referee.WaitingForPlayer());
    EXPECT_TRUE(referee.match.moveHistory.empty());
    setenv("DOLMARO_SLEEPER_MS", "0", 1);
    for (int tick = 0; tick < 2000 && referee.match.moveHistory.empty(); ++tick) {
        referee.PlayTurn();
        usleep(1000);
    }
    unsetenv("DOLMARO_SLEEPER_MS");
    ASSERT_EQ(referee.match.moveHistory.size(), 1u);
    EXPECT_LT(referee.match.timeMs[0], 200) << "the abandoned call's time is not counted";
}

// dolmaro-cli league among six bots, three of them bad: the league ends,
// the table on standard output is clean, each forfeit's reason is on
// standard error, and the saved league file loads again.
TEST(LeagueWithBadBots, FinishesWithACleanTableAndTheReasons) {
    const std::string saved = testing::TempPath("bad-bots.league");
    const std::string logs = testing::TempPath("bad-bots-logs");
    const testing::CliRun run =
        RunCli("league " + PlayerPath("greedy") + " " + PlayerPath("crash_makemove") + " " + PlayerPath("random") +
               " " + PlayerPath("loop_makemove") + " " + PlayerPath("chatty") + " " + PlayerPath("alphabeta") +
               " --move-time 200 --player-logs " + logs + " --save " + saved);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream table(run.out);
    for (std::string line; std::getline(table, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 7u) << run.out;
    EXPECT_THAT(run.out, AllOf(Not(HasSubstr("stdout:")), Not(HasSubstr("MakeMove"))));
    EXPECT_THAT(run.err, AllOf(HasSubstr("crash_makemove, move 1, MakeMove: crashed (signal 11, SIGSEGV)"),
                               HasSubstr("loop_makemove, move 1, MakeMove: did not answer within 200 ms")));
    League league;
    const LeagueFileResult read = ReadLeagueFile(saved, league, testing::InProcessPlayers());
    EXPECT_TRUE(read.complete) << read.problem;
    ASSERT_EQ(league.entries.size(), 6u);
    // The crashing bot plays red in its matches with the four entries after
    // it and loses all eight of those games; every game was played.
    EXPECT_EQ(league.entries[1].played, 10);
    EXPECT_GE(league.entries[1].lost, 8);
    std::filesystem::remove(saved);
    std::filesystem::remove_all(logs);
}

}  // namespace
}  // namespace dolmaro
