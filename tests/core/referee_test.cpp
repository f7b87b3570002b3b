// The referee: results and their texts, round start, the turn driver, the
// tick and whole matches between sample players loaded from their libraries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "board_text.h"
#include "recording_host.h"
#include "referee/results.h"
#include "rules/legal_moves.h"
#include "test_support.h"

namespace dolmaro {
namespace {

using testing::RecordingHost;
using testing::SeatPlayer;
using testing::SteppingClock;
using testing::TickUntilTimerStops;
using ::testing::ElementsAre;

using testing::BoardFrom;

Board BoardWithCounts(int red, int green) {
    Board board{};
    for (int i = 0; i < 64; ++i) board[i] = i < red ? RED : i < red + green ? GREEN : EMPTY;
    return board;
}

TEST(GameResult, ScoresAndTexts) {
    struct Case {
        int red, green;
        const char* text;
        float redPoints, greenPoints;
    };
    const Case cases[] = {
        {40, 20, "Alpha (red) wins.\nAlpha (red) 44 : 20 Beta (green)", 1.0f, 0.0f},
        {30, 30, "It's a draw.\nAlpha (red) 32 : 32 Beta (green)", 0.5f, 0.5f},
        {0, 64, "Beta (green) wins.\nAlpha (red) 0 : 64 Beta (green)", 0.0f, 1.0f},
        {10, 12, "Beta (green) wins.\nAlpha (red) 10 : 54 Beta (green)", 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        Referee referee(host);
        referee.players[0].name = "Alpha";
        referee.players[1].name = "Beta";
        referee.ResetMatch();
        referee.match.roundCounter = 1;
        referee.match.roundPending = false;
        referee.match.gameInProgress = true;
        referee.match.gameOver = true;
        referee.match.board = BoardWithCounts(c.red, c.green);
        referee.TimerTick();
        ASSERT_FALSE(host.messages.empty());
        EXPECT_EQ(host.messages.front(), c.text);
        EXPECT_EQ(referee.match.redPoints, c.redPoints);
        EXPECT_EQ(referee.match.greenPoints, c.greenPoints);
        const GameScore score = ScoreGame(BoardWithCounts(c.red, c.green));
        EXPECT_EQ(referee.match.redDiscTotal, score.red);
        EXPECT_EQ(referee.match.greenDiscTotal, score.green);
        EXPECT_TRUE(referee.match.roundPending || referee.match.gameInProgress) << "the next round follows";
    }
}

TEST(GameResult, DurationsAndSummary) {
    const std::pair<std::int64_t, const char*> durations[] = {
        {0, "0.00 s"}, {1234, "1.23 s"}, {59999, "60.00 s"}, {60000, "1 m 0.00 s"}, {125500, "2 m 5.50 s"},
        // The seconds of a minute stay below 60: what rounds up to 60.00 s carries.
        {119994, "1 m 59.99 s"}, {119995, "2 m 0.00 s"}, {119999, "2 m 0.00 s"}, {3599999, "60 m 0.00 s"},
        {3600000, "60 m 0.00 s"}, {3000000000LL, "50000 m 0.00 s"},
    };
    for (const auto& [ms, text] : durations) EXPECT_EQ(FormatDuration(ms), text) << ms;
    EXPECT_EQ(MatchSummaryText("Alpha", 1234, 1.5f, 0.5f, 125500, "Beta"),
              "Match: Alpha (1.23 s) 1.5 - 0.5 (2 m 5.50 s) Beta.");
    // Names are text, never formats.
    EXPECT_EQ(MatchSummaryText("%s%n", 0, 0, 0, 0, "%d"), "Match: %s%n (0.00 s) 0.0 - 0.0 (0.00 s) %d.");
}

TEST(MatchStart, DefaultsAndReset) {
    RecordingHost host;
    Referee referee(host);
    EXPECT_FALSE(referee.players[0].IsArtificial());
    EXPECT_FALSE(referee.players[1].IsArtificial());
    EXPECT_EQ(referee.match.searchDepth, 1);
    EXPECT_TRUE(referee.match.noEvalText);
    EXPECT_FALSE(referee.match.gameInProgress);
    EXPECT_TRUE(referee.match.roundPending);
    EXPECT_EQ(referee.match.sideToMove, RED);
    EXPECT_FALSE(host.timerRunning);

    referee.match.fourRoundMatches = true;
    referee.ResetMatch();
    EXPECT_EQ(referee.match.roundsPerMatch, 4);
    referee.match.fourRoundMatches = false;
    EXPECT_EQ(referee.match.roundsPerMatch, 4) << "takes effect at the next reset only";
}

// The recorder player's log in a folder of its own, for one test.
class RecorderLog {
public:
    // The logged calls other than GetPlayerInfo and GetEvaluationText.
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("InitGame", 0) == 0 || line == "MakeMove") calls.push_back(line);
        }
        return calls;
    }

private:
    testing::TempFolder folder_{"dolmaro-recorder"};
    std::string path_ = folder_ / "recorder.log";
    testing::EnvGuard logged_{"DOLMARO_RECORDER_LOG", path_};
};

TEST(MatchStart, RoundStartCallsInitGameRedFirst) {
    RecorderLog log;
    RecordingHost host;
    Referee referee(host);
    SeatPlayer(referee, RED, "recorder");
    SeatPlayer(referee, GREEN, "recorder");
    referee.match.searchDepth = 3;
    referee.match.evalTexts.push_back("old");
    referee.match.moveHistory.push_back({});
    referee.StartRound(1);
    EXPECT_EQ(referee.match.sideToMove, GREEN);
    EXPECT_TRUE(referee.match.moveHistory.empty());
    EXPECT_TRUE(referee.match.evalTexts.empty());
    EXPECT_EQ(referee.match.startBoard, referee.match.board);
    EXPECT_THAT(log.Calls(), ElementsAre("InitGame -1 3", "InitGame 1 3"));
}

TEST(MatchStart, HumanSidesGetNoInitGameButAClock) {
    RecordingHost host;
    SteppingClock clock(10);
    Referee referee(host, &clock);
    const int readings = clock.readings();
    referee.StartRound(0);
    EXPECT_EQ(clock.readings(), readings + 1) << "the human to move starts thinking";
    EXPECT_EQ(referee.match.clockStart, clock.readings() * 10);
}

TEST(MatchStart, EachPlayerGetsInitGameTwiceBeforeItsFirstMove) {
    RecorderLog log;
    RecordingHost host;
    Referee referee(host);
    SeatPlayer(referee, RED, "recorder");
    SeatPlayer(referee, GREEN, "greedy");
    referee.StartNewMatch();
    EXPECT_THAT(host.calls, ElementsAre("RepaintAll"));
    EXPECT_TRUE(host.timerRunning);
    referee.TimerTick();
    EXPECT_THAT(log.Calls(), ElementsAre("InitGame -1 1", "InitGame -1 1", "MakeMove"));
    EXPECT_EQ(referee.match.roundCounter, 1);
}

// A position where RED to move has no legal move but GREEN has: a green disc
// in the corner with a red one beside it, and nothing else.
constexpr const char* kRedMustPass =
    "gr......"
    "........"
    "........"
    "........"
    "........"
    "........"
    "........"
    "........";

TEST(Turn, PassesAndTheEndOfAGame) {
    RecordingHost host;
    Referee referee(host);
    referee.match.board = BoardFrom(kRedMustPass);
    referee.match.sideToMove = RED;
    referee.PlayTurn();
    EXPECT_EQ(referee.match.sideToMove, GREEN);
    EXPECT_TRUE(referee.match.lastSidePassed);
    EXPECT_FALSE(referee.match.gameOver);
    EXPECT_TRUE(host.calls.empty()) << "a pass draws nothing";
    EXPECT_TRUE(host.messages.empty());

    // GREEN can take the red disc from the right; a human GREEN who has not
    // clicked yet only gets the markers.
    referee.PlayTurn();
    EXPECT_FALSE(referee.match.lastSidePassed);
    EXPECT_THAT(host.calls, ElementsAre("ShowLegalMarks"));

    // Neither side can move: two passes end the game with the first passer to move.
    referee.match.board = BoardWithCounts(0, 0);
    referee.match.board[0] = RED;
    referee.match.sideToMove = GREEN;
    referee.match.lastSidePassed = false;
    referee.PlayTurn();
    referee.PlayTurn();
    EXPECT_TRUE(referee.match.gameOver);
    EXPECT_EQ(referee.match.sideToMove, GREEN);
}

TEST(Turn, HumanMovesAndRefusals) {
    RecordingHost host;
    SteppingClock clock(7);
    Referee referee(host, &clock);
    referee.StartRound(0);
    const Board before = referee.match.board;

    referee.RecordHumanClick({0, 0});   // A1: not legal
    referee.RecordHumanClick({2, 3});   // a second click before the turn is ignored
    referee.PlayTurn();
    EXPECT_THAT(host.messages, ElementsAre("Wrong move, please try again!"));
    EXPECT_EQ(referee.match.board, before);
    EXPECT_EQ(referee.match.sideToMove, RED);
    EXPECT_TRUE(referee.match.moveHistory.empty());
    EXPECT_FALSE(referee.human.humanMoveReady[0]);

    referee.RecordHumanClick({2, 3});   // D3
    referee.PlayTurn();
    EXPECT_EQ(referee.match.sideToMove, GREEN);
    ASSERT_EQ(referee.match.moveHistory.size(), 1u);
    EXPECT_EQ(referee.match.board[SquareIndex(3, 2)], RED);
    EXPECT_EQ(referee.match.board[SquareIndex(3, 3)], RED);
    EXPECT_EQ(referee.match.shownBoard, referee.match.board);
    EXPECT_GT(referee.match.timeMs[0], 0);
    EXPECT_EQ(referee.match.timeMs[1], 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ShowLegalMarks", "ClearHover", "HideLegalMarks",
                                                    "RedrawChangedSquares", "ShowLegalMarks", "ClearHover",
                                                    "HideLegalMarks", "RedrawChangedSquares"}));
}

TEST(Turn, ClicksDoNotCountForAnArtificialSide) {
    RecordingHost host;
    Referee referee(host);
    SeatPlayer(referee, RED, "greedy");
    referee.StartRound(0);
    referee.RecordHumanClick({2, 3});
    EXPECT_FALSE(referee.human.humanMoveReady[0]);
    EXPECT_FALSE(referee.human.humanMoveReady[1]);
}

// A click counts only while a game is in progress, and a new round drops a
// click still pending: no click becomes the first move of the next game.
TEST(Turn, ClicksOutsideAGameAreNotKept) {
    RecordingHost host;
    Referee referee(host);
    SeatPlayer(referee, RED, "illegal");  // both forfeit at once: the match ends quickly
    SeatPlayer(referee, GREEN, "illegal");
    referee.StartNewMatch();
    TickUntilTimerStops(referee, host);
    ASSERT_TRUE(referee.match.MatchEnded());
    referee.players[0].player = MakePerson();
    referee.match.sideToMove = RED;
    referee.RecordHumanClick({2, 3});
    EXPECT_FALSE(referee.human.humanMoveReady[0]) << "after the match";

    referee.StartRound(0);
    referee.match.gameOver = true;
    referee.RecordHumanClick({2, 3});
    EXPECT_FALSE(referee.human.humanMoveReady[0]) << "after the game";

    referee.match.gameOver = false;
    referee.RecordHumanClick({2, 3});
    EXPECT_TRUE(referee.human.humanMoveReady[0]) << "during the game";
    referee.StartRound(1);
    EXPECT_FALSE(referee.human.humanMoveReady[0]) << "dropped by the new round";
}

// Why "Reload position and play single turn" plays nothing: the first reason
// that applies, or "" when the bot to move can be asked.
TEST(Turn, WhyNoBotTurn) {
    struct Case {
        const char* board;
        bool redIsPerson, redHasBot;
        const char* why;
    };
    const char* kOpening =
        "........"
        "........"
        "........"
        "...gr..."
        "...rg..."
        "........"
        "........"
        "........";
    const char* kFull = "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr";
    const Case cases[] = {
        {kOpening, false, true, ""},
        {kOpening, true, false, "No turn played: RED is played by a person"},
        {kOpening, false, false, "No turn played: RED has no player library set"},
        {kRedMustPass, false, true, "No turn played: RED has no legal move"},
        {kFull, false, true, "No turn played: the game is over, neither side has a legal move"},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        Referee referee(host);
        SeatPlayer(referee, RED, "greedy");
        if (c.redIsPerson) referee.players[0].player = MakePerson();
        if (!c.redHasBot) referee.players[0].ReleaseBot();
        referee.match.board = BoardFrom(c.board);
        referee.match.sideToMove = RED;
        EXPECT_EQ(referee.WhyNoBotTurn(), c.why) << c.why;
    }
}

TEST(Turn, ThinkingTimeIsTheMakeMoveCallOnly) {
    // Every clock reading moves time on by 1000 ms: an artificial move that
    // adds exactly 1000 ms was timed by two readings around MakeMove alone.
    RecordingHost host;
    SteppingClock clock(1000);
    Referee referee(host, &clock);
    SeatPlayer(referee, RED, "alphabeta");
    referee.match.noEvalText = false;
    referee.StartRound(0);
    referee.PlayTurn();
    EXPECT_EQ(referee.match.timeMs[0], 1000);
    EXPECT_EQ(referee.match.evalTexts.size(), 1u) << "one line per move of a player that offers text";
    EXPECT_THAT(host.calls, ElementsAre("ShowLegalMarks", "DrawEvalTexts(newest)", "HideLegalMarks",
                                        "RedrawChangedSquares"));
    // GREEN is a person: its clock starts at the end of RED's move.
    EXPECT_EQ(referee.match.clockStart, clock.readings() * 1000);
}

TEST(Turn, SleepingPlayerIsChargedItsSleepOnly) {
    RecordingHost host;
    Referee referee(host);
    SeatPlayer(referee, RED, "sleeper");
    SeatPlayer(referee, GREEN, "greedy");
    {
        const testing::EnvGuard sleep("DOLMARO_SLEEPER_MS", "20");
        referee.StartRound(0);
        referee.PlayTurn();
        referee.PlayTurn();
    }
    EXPECT_GE(referee.match.timeMs[0], 20);
    EXPECT_LT(referee.match.timeMs[1], 20);
}

TEST(Turn, IllegalArtificialMoveForfeits) {
    for (bool quiet : {false, true}) {
        RecordingHost host;
        Referee referee(host);
        SeatPlayer(referee, RED, "illegal");
        SeatPlayer(referee, GREEN, "greedy");
        referee.league.quiet = quiet;
        referee.StartRound(0);
        referee.PlayTurn();
        EXPECT_TRUE(referee.match.gameOver);
        EXPECT_EQ(referee.match.sideToMove, RED) << "the offender stays to move";
        EXPECT_EQ(CountDiscs(referee.match.board, GREEN), 64);
        EXPECT_TRUE(referee.match.moveHistory.empty());
        const std::vector<std::string> expected =
            quiet ? std::vector<std::string>{} : std::vector<std::string>{"Wrong move, artificial player lost the game!"};
        EXPECT_EQ(host.messages, expected);
    }
}

TEST(Turn, ArtificialSideWithoutAPlayerIsNeverCalledOutsideALeague) {
    RecordingHost host;
    Referee referee(host);
    SeatPlayer(referee, RED, "greedy");
    referee.players[0].ReleaseBot();  // as after the player selection released it
    referee.StartRound(0);
    const Board before = referee.match.board;
    referee.PlayTurn();
    EXPECT_EQ(referee.match.board, before);
    EXPECT_FALSE(referee.match.gameOver);
    EXPECT_EQ(referee.match.sideToMove, RED) << "the turn waits";
}

TEST(Turn, DepthChangeReachesPlayersOfAGameInProgress) {
    RecorderLog log;
    RecordingHost host;
    Referee referee(host);
    SeatPlayer(referee, RED, "recorder");
    referee.StartRound(0);                 // InitGame -1 1
    referee.ChangeSearchDepth(1);          // unchanged: no call
    referee.ChangeSearchDepth(12);         // during a game: at once
    referee.match.gameInProgress = false;
    referee.ChangeSearchDepth(5);          // between games: waits for the round start
    EXPECT_THAT(log.Calls(), ElementsAre("InitGame -1 1", "InitGame -1 12"));
    EXPECT_EQ(referee.match.searchDepth, 5);
}

struct MatchRun {
    std::vector<std::string> messages;
    MatchState match;
    bool librariesHeld[2];
};

MatchRun PlayMatch(const char* red, const char* green, bool fourRounds, int depth = 1) {
    RecordingHost host;
    Referee referee(host);
    SeatPlayer(referee, RED, red);
    SeatPlayer(referee, GREEN, green);
    referee.match.fourRoundMatches = fourRounds;
    referee.match.searchDepth = depth;
    referee.StartNewMatch();
    TickUntilTimerStops(referee, host);
    EXPECT_FALSE(host.timerRunning);
    // A tick after the end (for instance "Continue") changes nothing.
    const MatchState ended = referee.match;
    const std::size_t messagesAtEnd = host.messages.size();
    referee.TimerTick();
    EXPECT_EQ(host.messages.size(), messagesAtEnd);
    EXPECT_EQ(referee.match.redPoints, ended.redPoints);
    EXPECT_EQ(referee.match.board, ended.board);
    EXPECT_FALSE(host.timerRunning);
    return {host.messages, referee.match, {referee.players[0].player != nullptr, referee.players[1].player != nullptr}};
}

TEST(Match, TwoAndFourRoundsBetweenSamplePlayers) {
    for (bool fourRounds : {false, true}) {
        const MatchRun run = PlayMatch("alphabeta", "greedy", fourRounds, 2);
        const float games = fourRounds ? 4.0f : 2.0f;
        EXPECT_EQ(run.match.redPoints + run.match.greenPoints, games);
        EXPECT_EQ(run.match.redDiscTotal + run.match.greenDiscTotal, 64 * static_cast<int>(games));
        EXPECT_FALSE(run.match.gameInProgress);
        EXPECT_TRUE(run.match.gameOver);
        EXPECT_EQ(run.match.roundCounter, static_cast<int>(games));
        EXPECT_TRUE(run.librariesHeld[0]) << "kept for single turns until new players are chosen";
        EXPECT_TRUE(run.librariesHeld[1]);
        EXPECT_EQ(run.messages.size(), static_cast<std::size_t>(games) + 1) << "a result box per game, then the summary";
        EXPECT_EQ(run.messages.back().rfind("Match: AlphaBeta (", 0), 0u) << run.messages.back();
    }
}

TEST(Match, IllegalPlayerForfeitsEveryGame) {
    const MatchRun run = PlayMatch("illegal", "greedy", false);
    EXPECT_THAT(run.messages, ElementsAre("Wrong move, artificial player lost the game!",
                                          "Greedy (green) wins.\nIllegal (red) 0 : 64 Greedy (green)",
                                          ::testing::_,  // round 2: Greedy moves first, then Illegal forfeits
                                          ::testing::_, ::testing::StartsWith("Match: Illegal (")));
    EXPECT_EQ(run.match.greenPoints, 2.0f);
    EXPECT_EQ(run.match.greenDiscTotal, 128);
}

TEST(Match, APassInATickDrivenGame) {
    // RED must pass at once; GREEN then takes RED's last disc, neither side
    // can move, and the next tick scores the game with the empties to GREEN.
    RecordingHost host;
    Referee referee(host);
    SeatPlayer(referee, RED, "greedy");
    SeatPlayer(referee, GREEN, "greedy");
    referee.StartNewMatch();
    referee.TimerTick();  // round 1 starts and RED plays its first move
    referee.match.board = BoardFrom(kRedMustPass);
    referee.match.sideToMove = RED;
    referee.match.moveHistory.clear();
    while (!referee.match.gameOver) referee.TimerTick();
    ASSERT_EQ(referee.match.moveHistory.size(), 1u);
    EXPECT_EQ(referee.match.moveHistory[0].colour, GREEN);
    EXPECT_EQ(SquareName(referee.match.moveHistory[0].column, referee.match.moveHistory[0].row), "C1");
    referee.TimerTick();
    EXPECT_EQ(host.messages.front(), "Greedy (green) wins.\nGreedy (red) 0 : 64 Greedy (green)");
}

TEST(Match, SameLibraryOnBothSidesPlaysItselfAndIsKeptByEachSlot) {
    // Each side gets an instance of its own: the greedy player keeps its
    // colour in a global, and a shared instance would answer for the wrong side.
    const MatchRun run = PlayMatch("greedy", "greedy", false);
    EXPECT_EQ(run.messages.size(), 3u) << "two results and the summary, no forfeit";
    EXPECT_EQ(run.match.redPoints + run.match.greenPoints, 2.0f);
    EXPECT_TRUE(run.librariesHeld[0]);
    EXPECT_TRUE(run.librariesHeld[1]);
}

}  // namespace
}  // namespace dolmaro
