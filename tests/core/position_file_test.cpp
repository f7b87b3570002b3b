// Reading position files: the 65 integers, partial reads and odd input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "board_text.h"
#include "files/position_file.h"
#include "test_support.h"

namespace dolmaro {
namespace {

// The opening of round 0 as a position file with nine lines, the way match
// records write it (a space after every value, CR LF line ends).
const std::string kOpeningLines = std::string("-1\r\n") + testing::kOpeningRowsText;

Board OpeningBoard() {
    Game game;
    SetOpeningLayout(game, 0);
    return game.board;
}

// A board whose every cell is 5, to see which cells a read changed.
Board Marked() {
    Board board;
    board.fill(5);
    return board;
}

struct Read {
    int count;
    Board board;
    Colour side;
};

Read ReadText(const std::string& text, Colour side = RED) {
    std::istringstream in(text);
    Read read{0, Marked(), side};
    read.count = ReadPosition(in, read.board, read.side);
    return read;
}

TEST(PositionFile, OneLineReadsLikeNineLines) {
    std::string oneLine = kOpeningLines;
    for (char& c : oneLine) c = c == '\r' || c == '\n' ? ' ' : c;
    for (const std::string& text : {kOpeningLines, oneLine}) {
        const Read read = ReadText(text, GREEN);
        EXPECT_EQ(read.count, 65);
        EXPECT_EQ(read.side, RED);
        EXPECT_EQ(read.board, OpeningBoard());
    }
}

TEST(PositionFile, PartialReadsChangeOnlyThePlacesBeforeTheFailure) {
    struct Case {
        const char* text;
        int count;         // values extracted
        Colour side;       // side to move afterwards (RED before)
        int cellsChanged;  // leading cells set, to the values 1, 2, ...
    };
    const Case cases[] = {
        {"1", 1, GREEN, 0},
        {"1 1 x 1 1", 2, GREEN, 1},                 // the third item is not a number
        {"1 1 2 40000 4", 3, GREEN, 2},             // out of 16-bit range
        {"1 1 2 -32769 4", 3, GREEN, 2},
        {"  \t\n", 0, RED, 0},                      // no digit before the end
        {"-", 0, RED, 0},                           // a sign alone
        {"1 1 2 - 3", 3, GREEN, 2},                 // a sign followed by a blank
        {"1 +1 2 3x4", 4, GREEN, 3},                // x stays unread and stops the next value
        {"-1 1 2 3,4", 4, RED, 3},
        {"-1\r\n1\r\n2\r\n", 3, RED, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Read read = ReadText(c.text);
        EXPECT_EQ(read.count, c.count);
        EXPECT_EQ(read.side, c.side);
        Board expected = Marked();
        for (int i = 0; i < c.cellsChanged; ++i) expected[i] = static_cast<Colour>(i + 1);
        EXPECT_EQ(read.board, expected);
    }
}

TEST(PositionFile, ValuesAtTheLimitsOf16Bits) {
    const Read read = ReadText("1 -32768 32767 +00007 -0 0000000000000000000000001 99999999999999999999");
    EXPECT_EQ(read.count, 6);
    EXPECT_EQ(read.board[0], -32768);
    EXPECT_EQ(read.board[1], 32767);
    EXPECT_EQ(read.board[2], 7);
    EXPECT_EQ(read.board[3], 0);
    EXPECT_EQ(read.board[4], 1);
    EXPECT_EQ(read.board[5], 5);
}

TEST(PositionFile, SideToMoveThatIsNoColourIsNotTaken) {
    for (const char* side : {"0", "2", "-2", "32767"}) {
        const Read read = ReadText(std::string(side) + " 1 -1", GREEN);
        EXPECT_EQ(read.count, 3) << side;
        EXPECT_EQ(read.side, GREEN) << side;
        EXPECT_EQ(read.board[1], -1) << side;
    }
}

TEST(PositionFile, MatchRecordLoadsAsTheFirstPosition) {
    // The current position, the start position, the moves and the names.
    const std::string record = std::string(
                                   "1\r\n"
                                   "0 0 0 0 0 0 0 0 \r\n"
                                   "0 0 0 0 0 0 0 0 \r\n"
                                   "0 0 0 -1 0 0 0 0 \r\n"
                                   "0 0 0 -1 -1 0 0 0 \r\n"
                                   "0 0 0 -1 1 0 0 0 \r\n"
                                   "0 0 0 0 0 0 0 0 \r\n"
                                   "0 0 0 0 0 0 0 0 \r\n"
                                   "0 0 0 0 0 0 0 0 \r\n"
                                   "\r\n") +
                               kOpeningLines +
                               "\r\n"
                               "-1 3 2\r\n"
                               "\r\n"
                               "Red bot\r\n"
                               "Green bot\r\n";
    const Read read = ReadText(record);
    EXPECT_EQ(read.count, 65);
    EXPECT_EQ(read.side, GREEN);
    Board expected = OpeningBoard();
    expected[SquareIndex(3, 2)] = RED;
    expected[SquareIndex(3, 3)] = RED;
    EXPECT_EQ(read.board, expected);
}

TEST(PositionFile, ReadByPath) {
    const std::string path =
        ::testing::TempDir() + "dolmaro_position_file_test_" + std::to_string(getpid()) + ".position";
    std::ofstream(path, std::ios::binary) << kOpeningLines;
    Board board = Marked();
    Colour side = GREEN;
    EXPECT_EQ(ReadPositionFile(path, board, side), 65);
    EXPECT_EQ(board, OpeningBoard());
    EXPECT_EQ(side, RED);
    std::remove(path.c_str());

    board = Marked();
    std::string reason;
    EXPECT_EQ(ReadPositionFile(path, board, side, &reason), std::nullopt);
    EXPECT_EQ(reason, "cannot open file: No such file or directory");
    EXPECT_EQ(board, Marked());
}

// Loading takes a position only when all of it was read; otherwise the old
// one stays whole and the reason is given.
TEST(PositionFile, LoadTakesOnlyAWholePosition) {
    const testing::TempFolder folder("dolmaro-position");
    struct Case {
        std::string path;
        bool loaded;
        const char* reason;
    };
    const Case cases[] = {
        {folder.Write("opening.position", kOpeningLines), true, ""},
        {folder.Write("short.position", "1 0 0 0\n"), false, "only 4 of its 65 numbers could be read"},
        {folder.Write("empty.position", ""), false, "only 0 of its 65 numbers could be read"},
        {folder.Write("bad.position", "1 0 0 x 0"), false, "only 3 of its 65 numbers could be read"},
        {folder / "missing.position", false, "cannot open file: No such file or directory"},
        {folder.path().string(), false, "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        Board board = Marked();
        Colour side = GREEN;
        std::string reason;
        EXPECT_EQ(LoadPositionFile(c.path, board, side, &reason), c.loaded) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        EXPECT_EQ(board, c.loaded ? OpeningBoard() : Marked()) << c.path;
        EXPECT_EQ(side, c.loaded ? RED : GREEN) << c.path;
    }
    // A side to move other than RED or GREEN is not taken, the cells are.
    Board board = Marked();
    Colour side = GREEN;
    const std::string sideTwo = std::string(1, '2').append(kOpeningLines, 2);
    EXPECT_TRUE(LoadPositionFile(folder.Write("side.position", sideTwo), board, side));
    EXPECT_EQ(board, OpeningBoard());
    EXPECT_EQ(side, GREEN);
}

}  // namespace
}  // namespace dolmaro
