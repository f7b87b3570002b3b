// Recorded games: WTHOR and transcript files, and replaying them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/replay.h"

namespace dolmaro {
namespace {

std::vector<std::uint8_t> Squares(const char* transcript) {
    const GameFile file = ParseTranscript(transcript);
    EXPECT_TRUE(file.ok()) << file.error;
    EXPECT_EQ(file.games.size(), 1u);
    return file.games.empty() ? std::vector<std::uint8_t>{} : file.games[0].moves;
}

TEST(WthorGames, ReplayLegallyAndReproduceTheRecordedScores) {
    const std::filesystem::path folder = DOLMARO_WTHOR_DIR;
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no WTHOR folder at " << folder;
    int finished = 0;
    int unfinished = 0;
    for (const char* year : {"1977", "1988", "2003", "2020"}) {
        const std::string path = (folder / ("WTH_" + std::string(year) + ".wtb")).string();
        const GameFile file = ReadGameFile(path);
        ASSERT_TRUE(file.ok()) << path << ": " << file.error;
        ASSERT_FALSE(file.games.empty()) << path;
        for (std::size_t index = 0; index < file.games.size(); ++index) {
            const RecordedGame& game = file.games[index];
            const ReplayOutcome outcome = ReplayGame(game.moves);
            ASSERT_EQ(outcome.illegalMove, 0) << path << " game " << index + 1;
            if (!outcome.ended) {
                ++unfinished;
                continue;
            }
            ++finished;
            ASSERT_EQ(WthorBlackScore(outcome.red, outcome.green), game.recordedBlackDiscs)
                << path << " game " << index + 1;
        }
    }
    EXPECT_GT(finished, 1000);  // the years above hold thousands of games
    EXPECT_LT(unfinished, finished / 20);
}

TEST(Replay, FinishedGamesAndOpenOnes) {
    struct Case {
        const char* transcript;
        int red, green, empty;
        bool ended;
    };
    const Case cases[] = {
        {"f5d6c5f6e7f4g5e6e3", 13, 0, 51, true},  // green wiped out after nine moves
        {"f5d6c3", 5, 2, 57, false},
        // Green has no move before the 28th move (h8) and passes.
        {"f5f6e6f4g5g6e7f7h6e8f8h4d8d6d7c8b8h7h5g7h3h2e3d2g8f3h8h1g4g3c7d3d1", 37, 0, 27, true},
    };
    for (const Case& c : cases) {
        const ReplayOutcome outcome = ReplayGame(Squares(c.transcript));
        EXPECT_EQ(outcome.illegalMove, 0) << c.transcript;
        EXPECT_EQ(outcome.red, c.red) << c.transcript;
        EXPECT_EQ(outcome.green, c.green) << c.transcript;
        EXPECT_EQ(outcome.empty, c.empty) << c.transcript;
        EXPECT_EQ(outcome.ended, c.ended) << c.transcript;
    }
}

TEST(Replay, FirstIllegalMove) {
    struct Case {
        const char* transcript;
        int index;
        const char* square;
    };
    const Case cases[] = {
        {"a1", 1, "a1"},
        {"f5f5", 2, "f5"},                   // occupied
        {"f5d6c3d3c4h8", 6, "h8"},          // empty but turns nothing
        {"f5d6c5f6e7f4g5e6e3a1", 10, "a1"},  // after the end of the game
    };
    for (const Case& c : cases) {
        const ReplayOutcome outcome = ReplayGame(Squares(c.transcript));
        EXPECT_EQ(outcome.illegalMove, c.index) << c.transcript;
        EXPECT_EQ(outcome.illegalSquare, Squares(c.square).at(0)) << c.transcript;
        EXPECT_FALSE(outcome.ended) << c.transcript;
    }
}

TEST(Replay, WthorScoreGivesTheEmptySquaresToTheWinner) {
    EXPECT_EQ(WthorBlackScore(13, 0), 64);
    EXPECT_EQ(WthorBlackScore(0, 13), 0);
    EXPECT_EQ(WthorBlackScore(30, 20), 44);
    EXPECT_EQ(WthorBlackScore(20, 30), 20);
    EXPECT_EQ(WthorBlackScore(30, 30), 32);
    EXPECT_EQ(WthorBlackScore(32, 32), 32);
}

TEST(Replay, TranscriptLines) {
    const GameFile file = ParseTranscript("f5d6c3\n\n  F5 D6\tc3 \r\n\r\nE6f4\n");
    ASSERT_TRUE(file.ok()) << file.error;
    ASSERT_EQ(file.games.size(), 3u);
    EXPECT_EQ(file.games[0].moves, (std::vector<std::uint8_t>{37, 43, 18}));
    EXPECT_EQ(file.games[1].moves, file.games[0].moves);
    EXPECT_EQ(file.games[2].moves, (std::vector<std::uint8_t>{44, 29}));
    EXPECT_EQ(file.games[0].recordedBlackDiscs, -1);
}

TEST(Replay, MalformedTranscripts) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"f5d6\nf5 i1\n", "line 2, column 4: 'i1'"},
        {"f5d9", "line 1, column 3: 'd9'"},
        {"f5 d", "line 1, column 4: 'd'"},
        {"f5-d6", "line 1, column 3: '-d'"},
        {"\xff\x01", "line 1, column 1: '\\xFF\\x01'"},
    };
    for (const Case& c : cases) {
        const GameFile file = ParseTranscript(c.text);
        EXPECT_FALSE(file.ok()) << c.text;
        EXPECT_NE(file.error.find(c.where), std::string::npos) << file.error;
        EXPECT_TRUE(file.games.empty());
    }
}

// A WTHOR file of the given games, each a list of 10 * row + column codes.
std::string WthorBytes(const std::vector<std::vector<int>>& games, int boardSize = 8) {
    std::string bytes(16, '\0');
    bytes[4] = static_cast<char>(games.size());
    bytes[12] = static_cast<char>(boardSize);
    for (const std::vector<int>& moves : games) {
        std::string record(68, '\0');
        record[6] = 40;
        for (std::size_t i = 0; i < moves.size(); ++i) record[8 + i] = static_cast<char>(moves[i]);
        bytes += record;
    }
    return bytes;
}

TEST(Replay, WthorRecords) {
    const GameFile file = ParseWthor(WthorBytes({{56, 64, 33}, {}}));  // f5 d6 c3, and no move at all
    ASSERT_TRUE(file.ok()) << file.error;
    ASSERT_EQ(file.games.size(), 2u);
    EXPECT_EQ(file.games[0].moves, (std::vector<std::uint8_t>{37, 43, 18}));
    EXPECT_EQ(file.games[0].recordedBlackDiscs, 40);
    EXPECT_TRUE(file.games[1].moves.empty());
    EXPECT_TRUE(ParseWthor(WthorBytes({}, 0)).ok());
}

TEST(Replay, MalformedWthorFiles) {
    const std::string good = WthorBytes({{56, 64, 33}, {56}});
    struct Case {
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {good.substr(0, 10), "shorter than its 16-byte header"},
        {good.substr(0, good.size() - 1), "announces 2 games"},
        {good + "x", "announces 2 games"},
        {WthorBytes({{56}}, 10), "board size 10"},
        {WthorBytes({{56, 99}}), "game 1, move 2: byte 99 is not a square"},
        {WthorBytes({{56}, {56, 10}}), "game 2, move 2: byte 10 is not a square"},
        {WthorBytes({{56, 0, 64}}), "game 1, move 3: a move after the end"},
    };
    for (const Case& c : cases) {
        const GameFile file = ParseWthor(c.bytes);
        EXPECT_FALSE(file.ok()) << c.error;
        EXPECT_NE(file.error.find(c.error), std::string::npos) << file.error;
        EXPECT_TRUE(file.games.empty());
    }
}

TEST(Replay, FileKindByNameOrShape) {
    const std::string folder = ::testing::TempDir() + std::to_string(getpid()) + "_";
    const std::string wthor = WthorBytes({{56, 64, 33}});
    const std::string paths[] = {folder + "dolmaro_replay_test.WTB", folder + "dolmaro_replay_test.games",
                                 folder + "dolmaro_replay_test.txt"};
    std::ofstream(paths[0], std::ios::binary) << wthor;
    std::ofstream(paths[1], std::ios::binary) << wthor;
    std::ofstream(paths[2], std::ios::binary) << "f5d6c3\n";
    for (const std::string& path : paths) {
        const GameFile file = ReadGameFile(path);
        ASSERT_TRUE(file.ok()) << path << ": " << file.error;
        ASSERT_EQ(file.games.size(), 1u) << path;
        EXPECT_EQ(file.games[0].moves, (std::vector<std::uint8_t>{37, 43, 18})) << path;
        std::remove(path.c_str());
    }
    EXPECT_FALSE(ReadGameFile(paths[0]).ok());  // gone now
    EXPECT_FALSE(ReadGameFile(::testing::TempDir()).ok());  // a folder
}

}  // namespace
}  // namespace dolmaro
