// The match record file: its exact bytes, and reading it back as a position.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "files/match_record.h"
#include "files/position_file.h"
#include "board_text.h"
#include "recording_host.h"
#include "test_support.h"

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

// Limits the size of files this process writes, until the object goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(MatchRecord, FailedWriteLeavesTheOldFile) {
    RecordingHost host;
    Referee referee(host);
    const testing::TempFolder folder("dolmaro-record");
    const std::string path = folder.Write("record.position", "old");
    {
        const FileSizeLimit limit(100);  // the record is longer: its write fails midway
        EXPECT_FALSE(WriteMatchRecordFile(path, referee.match, referee.players));
    }
    EXPECT_EQ(testing::ReadText(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary file left";

    EXPECT_TRUE(WriteMatchRecordFile(path, referee.match, referee.players));
    EXPECT_EQ(testing::ReadText(path).substr(0, 4), "-1\r\n");
    EXPECT_FALSE(WriteMatchRecordFile("/nonexistent-folder/record.position", referee.match, referee.players));
}

}  // namespace
}  // namespace dolmaro
