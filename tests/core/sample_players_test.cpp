// Smoke tests of the sample players, loaded as player libraries: their
// exports and names, their first answers on the opening, and the extras that
// other tests lean on (AlphaBeta's text, Random's seed, Recorder's log).
#include <gtest/gtest.h>
#include <unistd.h>
#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dolmaro/player.h"
#include "players/player_library.h"
#include "test_support.h"

namespace {

using dolmaro::LibraryRef;
using dolmaro::PlayerLibrary;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

// A sample player loaded as the referee loads it, so that every SamplePlayer
// gets a fresh instance even when an earlier test loaded the same library
// (libraries stay mapped once loaded).
class SamplePlayer {
public:
    explicit SamplePlayer(const std::string& name)
        : library_(PlayerLibrary::Load(std::string(DOLMARO_PLAYERS_DIR) + "/" + name + ".so", &error_)) {}

    bool loaded() const { return library_ != nullptr; }
    const std::string& error() const { return error_; }
    InitGameFunction initGame() const { return library_->entryPoints().initGame; }
    MakeMoveFunction makeMove() const { return library_->entryPoints().makeMove; }
    GetPlayerInfoFunction playerInfo() const { return library_->entryPoints().getPlayerInfo; }
    GetEvaluationTextFunction evaluationText() const { return library_->entryPoints().getEvaluationText; }

private:
    std::string error_;
    LibraryRef library_;
};

// The opening of the first round: D4 and E5 green, E4 and D5 red.
std::array<int16_t, 64> OpeningBoard() {
    std::array<int16_t, 64> board{};
    board[27] = board[36] = 1;
    board[28] = board[35] = -1;
    return board;
}

// Red's legal moves on that opening: D3, C4, F5, E6 as {row, column}.
bool IsRedOpeningMove(MoveCoord m) {
    const MoveCoord legal[] = {{2, 3}, {3, 2}, {4, 5}, {5, 4}};
    for (MoveCoord l : legal)
        if (l.row == m.row && l.column == m.column) return true;
    return false;
}

// Red's answer on the opening; each call gets a fresh copy of the board.
MoveCoord RedOpeningMove(const SamplePlayer& player, int depth = 1) {
    player.initGame()(-1, depth);
    auto board = OpeningBoard();
    return player.makeMove()(board.data());
}

TEST(SamplePlayers, ExportTheirFunctionsAndNames) {
    struct Case {
        const char* file;
        const char* name;  // null: GetPlayerInfo answers null
        bool makeMove;
        bool evaluationText;
    };
    const Case cases[] = {
        {"random", "Random", true, false},       {"greedy", "Greedy", true, false},
        {"alphabeta", "AlphaBeta", true, true},  {"minimal", "Minimal", true, false},
        {"illegal", "Illegal", true, false},     {"noname", nullptr, true, false},
        {"nomakemove", "NoMakeMove", false, false}, {"recorder", "Recorder", true, true},
        {"sleeper", "Sleeper", true, false},     {"minimal_cpp", "Minimal C++", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SamplePlayer player(c.file);
        ASSERT_TRUE(player.loaded()) << player.error();
        ASSERT_NE(player.initGame(), nullptr);
        ASSERT_NE(player.playerInfo(), nullptr);
        EXPECT_EQ(player.makeMove() != nullptr, c.makeMove);
        EXPECT_EQ(player.evaluationText() != nullptr, c.evaluationText);
        const char* name = player.playerInfo()();
        if (c.name)
            EXPECT_STREQ(name, c.name);
        else
            EXPECT_EQ(name, nullptr);
    }
}

TEST(SamplePlayers, AnswerTheOpening) {
    const dolmaro::testing::EnvGuard noSleep("DOLMARO_SLEEPER_MS", "0");
    // All but Random and AlphaBeta play the lowest legal index, D3; Illegal
    // answers the occupied D4.
    for (const char* file : {"greedy", "minimal", "minimal_cpp", "noname", "recorder", "sleeper"}) {
        SCOPED_TRACE(file);
        MoveCoord m = RedOpeningMove(SamplePlayer(file));
        EXPECT_EQ(m.row, 2);
        EXPECT_EQ(m.column, 3);
    }
    MoveCoord illegal = RedOpeningMove(SamplePlayer("illegal"));
    EXPECT_EQ(illegal.row, 3);
    EXPECT_EQ(illegal.column, 3);
    for (const char* file : {"random", "alphabeta"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(IsRedOpeningMove(RedOpeningMove(SamplePlayer(file), 4)));
    }
}

TEST(SamplePlayers, AlphaBetaReportsScoreDepthAndNodes) {
    SamplePlayer player("alphabeta");
    EXPECT_EQ(player.evaluationText()(), nullptr);  // nothing searched yet
    for (auto [given, searched] : {std::pair{3, "3"}, {0, "1"}, {-5, "1"}}) {
        RedOpeningMove(player, given);
        EXPECT_THAT(player.evaluationText()(),
                    MatchesRegex(std::string("score [+-][0-9]+ depth ") + searched + " nodes [1-9][0-9]*"));
    }
}

TEST(SamplePlayers, RandomRepeatsItsMovesForTheSameSeed) {
    SamplePlayer player("random");
    auto tenMoves = [&] {
        player.initGame()(-1, 1);
        std::vector<int> squares;
        for (int i = 0; i < 10; i++) {
            auto board = OpeningBoard();
            MoveCoord m = player.makeMove()(board.data());
            squares.push_back(m.column + 8 * m.row);
        }
        return squares;
    };
    std::vector<int> first;
    {
        const dolmaro::testing::EnvGuard unseeded("DOLMARO_RANDOM_SEED", std::nullopt);
        first = tenMoves();
        EXPECT_EQ(tenMoves(), first);
    }
    const dolmaro::testing::EnvGuard seed("DOLMARO_RANDOM_SEED", "12345");
    const std::vector<int> seeded = tenMoves();
    EXPECT_EQ(tenMoves(), seeded);
    EXPECT_NE(seeded, first);
}

TEST(SamplePlayers, RecorderLogsEveryCallInOrder) {
    const dolmaro::testing::TempFolder folder("dolmaro-recorder");
    const std::string log = folder / "recorder_calls.log";
    {
        const dolmaro::testing::EnvGuard logged("DOLMARO_RECORDER_LOG", log);
        SamplePlayer player("recorder");
        player.playerInfo()();
        RedOpeningMove(player, 3);
        EXPECT_STREQ(player.evaluationText()(), "played D3");
    }
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_THAT(lines, ElementsAre("GetPlayerInfo", "InitGame -1 3", "MakeMove", "GetEvaluationText"));
}

}  // namespace
