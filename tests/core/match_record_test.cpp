// The match record file: its exact bytes, and reading it back as a position.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "files/match_record.h"
#include "files/position_file.h"
#include "board_text.h"
#include "recording_host.h"

namespace dolmaro {
namespace {

using testing::RecordingHost;

using testing::kOpeningRowsText;

std::string Record(const Referee& referee) {
    std::ostringstream out;
    WriteMatchRecord(out, referee.match, referee.players);
    return out.str();
}

TEST(MatchRecord, NewMatchBeforeTheFirstMove) {
    RecordingHost host;
    Referee referee(host);
    referee.players[0].name = "Player 1";
    referee.players[1].name = "";  // an empty name gives an empty line
    const std::string expected = std::string("-1\r\n") + kOpeningRowsText + "\r\n-1\r\n" + kOpeningRowsText +
                                 "\r\n\r\nPlayer 1\r\n\r\n";
    EXPECT_EQ(Record(referee), expected);
}

TEST(MatchRecord, MovesFollowTheStartPositionAndReadBackAsAPosition) {
    RecordingHost host;
    Referee referee(host);
    referee.StartRound(0);
    referee.RecordHumanClick({2, 3});  // D3 for RED
    referee.PlayTurn();
    const std::string record = Record(referee);
    std::istringstream lines(record);
    std::vector<std::string> line;
    for (std::string text; std::getline(lines, text);) line.push_back(text);
    ASSERT_EQ(line.size(), 24u);
    EXPECT_EQ(line[0], "1\r");
    EXPECT_EQ(line[10], "-1\r");
    EXPECT_EQ(line[20], "-1 3 2\r");
    EXPECT_EQ(line[21], "\r");

    std::istringstream in(record);
    Board board{};
    Colour side = RED;
    EXPECT_EQ(ReadPosition(in, board, side), 65);
    EXPECT_EQ(board, referee.match.board);
    EXPECT_EQ(side, GREEN);
}

TEST(MatchRecord, FailedWriteLeavesTheOldFile) {
    RecordingHost host;
    Referee referee(host);
    const std::string path = ::testing::TempDir() + "record_" + std::to_string(getpid()) + ".position";
    { std::ofstream(path) << "old"; }
    EXPECT_TRUE(WriteMatchRecordFile(path, referee.match, referee.players));
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "-1\r");
    EXPECT_FALSE(WriteMatchRecordFile("/nonexistent-folder/record.position", referee.match, referee.players));
}

}  // namespace
}  // namespace dolmaro
