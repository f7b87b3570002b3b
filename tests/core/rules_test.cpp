// The rules: board model, the legal-move table, move execution and perft,
// checked against hand-worked positions and against the square-by-square walk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "rules/bitboard.h"
#include "rules/board.h"
#include "rules/kernel_set.h"
#include "rules/kernels.h"
#include "rules/legal_moves.h"
#include "rules/perft.h"
#include "board_text.h"
#include "playouts.h"
#include "square_walk.h"

namespace dolmaro {
namespace {

using testing::ForEachPlayoutPosition;
using testing::SquareWalkLegalMoves;

using testing::BoardFrom;
using testing::kBlocker;

struct Flip {
    int direction;
    int count;
};

// An entry at `square` whose only non-zero flip counts are `flips`.
LegalMove Entry(const char* square, std::vector<Flip> flips) {
    LegalMove entry;
    entry.column = static_cast<std::int8_t>(square[0] - 'A');
    entry.row = static_cast<std::int8_t>(square[1] - '1');
    int total = 0;
    for (const Flip& flip : flips) {
        entry.flips[flip.direction] = static_cast<std::int8_t>(flip.count);
        total += flip.count;
    }
    entry.total = static_cast<std::int8_t>(total);
    return entry;
}

std::vector<LegalMove> Entries(const LegalMoveList& table) {
    return {table.entries, table.entries + table.count};
}

MATCHER_P(SameEntry, expected, "") {
    return arg.column == expected.column && arg.row == expected.row && arg.total == expected.total &&
           std::equal(arg.flips, arg.flips + 8, expected.flips);
}

::testing::Matcher<std::vector<LegalMove>> SameEntries(const std::vector<LegalMove>& expected) {
    std::vector<::testing::Matcher<LegalMove>> each;
    for (const LegalMove& entry : expected) each.push_back(SameEntry(entry));
    return ::testing::ElementsAreArray(each);
}

int Cell(const Board& board, const char* square) { return board[SquareIndex(square[0] - 'A', square[1] - '1')]; }

TEST(BoardModel, OpeningLayoutsOfTheFourRounds) {
    struct Case {
        int round;
        Colour d4, e4, d5, e5, sideToMove;
    };
    for (const Case& c : {Case{0, GREEN, RED, RED, GREEN, RED}, Case{1, GREEN, RED, RED, GREEN, GREEN},
                          Case{2, RED, GREEN, GREEN, RED, RED}, Case{3, RED, GREEN, GREEN, RED, GREEN}}) {
        SCOPED_TRACE(c.round);
        Game game;
        game.board.fill(RED);
        SetOpeningLayout(game, c.round);
        EXPECT_EQ(Cell(game.board, "D4"), c.d4);
        EXPECT_EQ(Cell(game.board, "E4"), c.e4);
        EXPECT_EQ(Cell(game.board, "D5"), c.d5);
        EXPECT_EQ(Cell(game.board, "E5"), c.e5);
        EXPECT_EQ(game.sideToMove, c.sideToMove);
        EXPECT_EQ(CountDiscs(game.board, RED), 2);
        EXPECT_EQ(CountDiscs(game.board, GREEN), 2);
        EXPECT_EQ(CountDiscs(game.board, EMPTY), 60);
    }
}

TEST(BoardModel, CountsOfAFullBoardAddUpTo64) {
    Board board{};
    for (int i = 0; i < 64; ++i) board[i] = i % 3 == 0 ? GREEN : RED;
    EXPECT_EQ(CountDiscs(board, GREEN), 22);
    EXPECT_EQ(CountDiscs(board, RED), 42);
    EXPECT_EQ(CountDiscs(board, EMPTY), 0);
}

TEST(BoardModel, ColourSlots) {
    EXPECT_EQ(ColourSlot(RED), 0);
    EXPECT_EQ(ColourSlot(GREEN), 1);
    EXPECT_EQ(ColourSlot(EMPTY), 2);
    EXPECT_EQ(ColourSlot(5), 0);
}

TEST(BoardModel, SquareNames) {
    EXPECT_EQ(SquareName(3, 3), "D4");
    EXPECT_EQ(SquareName(0, 0), "A1");
    EXPECT_EQ(SquareName(7, 7), "H8");
    EXPECT_EQ(SquareName(4, 2), "E3");
    EXPECT_EQ(SquareName(8, 0), "??");
    EXPECT_EQ(SquareName(0, -1), "??");
}

TEST(BoardModel, SaveStartPositionTakesTheBoardAndReleasesTheHistory) {
    Game game;
    SetOpeningLayout(game, 3);
    game.board[0] = RED;
    game.moveHistory.resize(40);
    SaveStartPosition(game);
    EXPECT_EQ(game.startBoard, game.board);
    EXPECT_EQ(game.startSide, GREEN);
    EXPECT_TRUE(game.moveHistory.empty());
    EXPECT_EQ(game.moveHistory.capacity(), 0u);

    UpdateShownBoard(game);
    EXPECT_EQ(game.shownBoard, game.board);
}

TEST(LegalMoves, OpeningTablesOfTheFourRounds) {
    const std::vector<LegalMove> first = {Entry("D3", {{1, 1}}), Entry("C4", {{3, 1}}),
                                          Entry("F5", {{2, 1}}), Entry("E6", {{0, 1}})};
    const std::vector<LegalMove> second = {Entry("E3", {{1, 1}}), Entry("F4", {{2, 1}}),
                                           Entry("C5", {{3, 1}}), Entry("D6", {{0, 1}})};
    // Rounds 1 and 2 have the same moves (green on the first layout, red on
    // the exchanged one), and so have rounds 0 and 3.
    const std::vector<LegalMove>* expected[] = {&first, &second, &second, &first};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Game game;
        SetOpeningLayout(game, round);
        GenerateLegalMoves(game);
        EXPECT_THAT(Entries(game.legalMoves), SameEntries(*expected[round]));
    }
}

// D4 for red: flanks up (2), up-left (1), down-left (2) and down-right (3);
// the line down runs to the edge, left ends at an empty square, right is red
// at once, and up-right ends at a blocker.
const char* const kManyLines =
    "...r...."
    ".r.g.#.."
    "..ggg..."
    "..g.r..."
    "..ggg..."
    ".g.g.g.."
    "r..g..g."
    "...g...r";

TEST(LegalMoves, MoveTurningSeveralLinesListsEachLine) {
    LegalMoveList table;
    GenerateLegalMoves(BoardFrom(kManyLines), RED, table);
    const int index = FindLegalMove(table, MoveCoord{3, 3});
    ASSERT_GE(index, 0);
    EXPECT_THAT(table.entries[index],
                SameEntry(Entry("D4", {{0, 2}, {4, 1}, {6, 2}, {7, 3}})));
}

TEST(LegalMoves, PlayingTurnsExactlyTheFlankedLines) {
    Game game;
    game.board = BoardFrom(kManyLines);
    game.sideToMove = RED;
    GenerateLegalMoves(game);
    PlayLegalMove(game, FindLegalMove(game.legalMoves, MoveCoord{3, 3}));
    EXPECT_EQ(game.board, BoardFrom("...r...."
                                    ".r.r.#.."
                                    "..rrg..."
                                    "..grr..."
                                    "..rgr..."
                                    ".r.g.r.."
                                    "r..g..r."
                                    "...g...r"));
    EXPECT_EQ(game.sideToMove, GREEN);
}

TEST(LegalMoves, LinesThatTurnNothing) {
    // Red to move; in each board red has no legal move.  Only the first two
    // rows are given, the rest is empty.
    struct Case {
        const char* what;
        const char* rows;
    };
    const Case cases[] = {
        {"green line from A1 runs to the right edge (A2 follows H1 in index order)", ".ggggggg"
                                                                                     "r......."},
        {"nothing left of A2 (H1 and G1 come before it in index order)", "......rg"
                                                                         "........"},
        {"green line from A1 and D1 ends at an empty square; E1 is red at once", ".gg.r..."
                                                                                 "........"},
        {"green line from A1 ends at a blocker", ".gg#r..."
                                                 "........"},
        {"a blocker is no empty square", "#gr....."
                                         "........"},
    };
    for (const Case& c : cases) {
        std::string rows = c.rows;
        rows.resize(64, '.');
        LegalMoveList table;
        GenerateLegalMoves(BoardFrom(rows.c_str()), RED, table);
        EXPECT_EQ(table.count, 0) << c.what;
        EXPECT_TRUE(SquareWalkLegalMoves(BoardFrom(rows.c_str()), RED).empty()) << c.what;
    }
}

TEST(LegalMoves, NoMoveFindsNothing) {
    Game game;
    game.board.fill(RED);
    game.board[0] = EMPTY;
    game.sideToMove = GREEN;
    GenerateLegalMoves(game);
    EXPECT_EQ(game.legalMoves.count, 0);
    for (int row = -1; row <= 8; ++row) {
        for (int column = -1; column <= 8; ++column) EXPECT_EQ(FindLegalMove(game.legalMoves, {row, column}), -1);
    }
}

TEST(LegalMoves, FindLegalMoveTakesOnlyListedSquares) {
    Game game;
    SetOpeningLayout(game, 0);
    GenerateLegalMoves(game);
    EXPECT_EQ(FindLegalMove(game.legalMoves, {2, 3}), 0);  // D3
    EXPECT_EQ(FindLegalMove(game.legalMoves, {5, 4}), 3);  // E6
    const MoveCoord notListed[] = {
        {8, 3}, {2, -1}, {3, 3} /* D4, occupied */, {2, 2} /* C3, empty but turns nothing */,
        {2 + 256, 3}, {2, 3 - 256} /* D3 only after truncation to 8 bits */,
    };
    for (const MoveCoord& square : notListed) {
        EXPECT_EQ(FindLegalMove(game.legalMoves, square), -1) << square.row << ' ' << square.column;
    }
}

TEST(LegalMoves, SideToMoveThatIsNoColourHasNoMoves) {
    Game game;
    SetOpeningLayout(game, 0);
    for (const Colour mover : {EMPTY, Colour{2}, Colour{-2}, Colour{-32768}, Colour{32767}}) {
        LegalMoveList table;
        GenerateLegalMoves(game.board, RED, table);
        GenerateLegalMoves(game.board, mover, table);
        EXPECT_EQ(table.count, 0) << mover;
    }
}

TEST(LegalMoves, PlayingAppendsTheRecordAndPassesTheTurn) {
    Game game;
    SetOpeningLayout(game, 0);
    GenerateLegalMoves(game);
    PlayLegalMove(game, FindLegalMove(game.legalMoves, {2, 3}));  // D3
    ASSERT_EQ(game.moveHistory.size(), 1u);
    const MoveRecord& record = game.moveHistory[0];
    EXPECT_THAT(static_cast<const LegalMove&>(record), SameEntry(Entry("D3", {{1, 1}})));
    EXPECT_EQ(record.colour, RED);
    EXPECT_EQ(Cell(game.board, "D3"), RED);
    EXPECT_EQ(Cell(game.board, "D4"), RED);
    EXPECT_EQ(CountDiscs(game.board, RED), 4);
    EXPECT_EQ(CountDiscs(game.board, GREEN), 1);
    EXPECT_EQ(game.sideToMove, GREEN);
}

// Positions in which more than 48 moves would be legal do not exist: every
// legal square is the end of its own line (a mover's disc and a direction)
// and the start of its own (an opponent's disc and an axis), so a position
// with b mover's discs and w opponent's discs has at most min(8b, 4w,
// 64 - b - w) <= 46 legal moves.  The densest tables therefore fit, and the
// random positions below check the count against the walk's unbounded list.
TEST(LegalMoves, DenseTableIsListedWhole) {
    const Board board = BoardFrom("...r...."
                                  ".gg.rgg."
                                  ".gr.grr."
                                  ".rg..rg."
                                  ".r.r.r.."
                                  ".grgg.rr"
                                  ".grg..gg"
                                  "........");
    LegalMoveList table;
    GenerateLegalMoves(board, RED, table);
    EXPECT_EQ(table.count, 35);
    EXPECT_THAT(Entries(table), SameEntries(SquareWalkLegalMoves(board, RED)));
}

// A random board: each cell empty, red or green by the given weights, and
// now and then a blocker.
Board RandomBoard(std::mt19937& random, int emptyWeight) {
    std::uniform_int_distribution<int> pick(0, emptyWeight + 20);
    Board board{};
    for (Colour& cell : board) {
        const int value = pick(random);
        cell = value < emptyWeight ? EMPTY : value < emptyWeight + 10 ? RED : value < emptyWeight + 20 ? GREEN : kBlocker;
    }
    return board;
}

// Every kernel set the processor runs is checked on its own; a set it lacks
// is skipped with a message.
class EachKernel : public ::testing::TestWithParam<Kernel> {
protected:
    void SetUp() override {
        if (!ProcessorRuns(GetParam())) {
            GTEST_SKIP() << "this processor lacks " << KernelRequirements(GetParam()) << " for kernel "
                         << KernelName(GetParam());
        }
    }
    Kernel kernel() const { return GetParam(); }
};

std::string KernelTestName(const ::testing::TestParamInfo<Kernel>& info) { return std::string(KernelName(info.param)); }

using MoveGeneration = EachKernel;
INSTANTIATE_TEST_SUITE_P(Kernels, MoveGeneration, ::testing::ValuesIn(kAllKernels), KernelTestName);

void ExpectTableMatchesWalk(const Board& board, Colour mover, Kernel kernel) {
    LegalMoveList table;
    GenerateLegalMoves(board, mover, table, kernel);
    std::vector<LegalMove> walk = SquareWalkLegalMoves(board, mover);
    ASSERT_LE(walk.size(), static_cast<std::size_t>(LegalMoveList::kCapacity));
    ASSERT_THAT(Entries(table), SameEntries(walk));
}

TEST_P(MoveGeneration, BitboardTableEqualsSquareWalkOnRandomBoards) {
    std::mt19937 random(20240601);
    for (int i = 0; i < 4000; ++i) {
        const Board board = RandomBoard(random, 2 + i % 60);
        ExpectTableMatchesWalk(board, RED, kernel());
        ExpectTableMatchesWalk(board, GREEN, kernel());
    }
}

TEST_P(MoveGeneration, BitboardTableEqualsSquareWalkInPlayedGames) {
    std::mt19937 random(7);
    ForEachPlayoutPosition(random, 400, [&](const Board& board, Colour mover) {
        ExpectTableMatchesWalk(board, mover, kernel());
        ExpectTableMatchesWalk(board, static_cast<Colour>(-mover), kernel());
    });
}

TEST_P(MoveGeneration, NoTableForASideThatIsNoColour) {
    Game game;
    SetOpeningLayout(game, 0);
    LegalMoveList table;
    GenerateLegalMoves(game.board, RED, table, kernel());
    GenerateLegalMoves(game.board, EMPTY, table, kernel());
    EXPECT_EQ(table.count, 0);
}

// The set's own bitboards, move masks and flips (which replay and players
// use) against the portable bitboards, the table and the board after playing.
TEST_P(MoveGeneration, BitboardsMasksAndFlipsAgreeWithPlaying) {
    const KernelSet& kernels = KernelSetOf(kernel());
    std::mt19937 random(11);
    for (int i = 0; i < 300; ++i) {
        const Board board = RandomBoard(random, 2 + i % 60);
        for (const Colour mover : {RED, GREEN, EMPTY, Colour{3}}) {
            const Bitboards expected = ToBitboardsPortable(board, mover);
            const Bitboards sorted = kernels.sort(board, mover);
            ASSERT_EQ(sorted.own, expected.own);
            ASSERT_EQ(sorted.opp, expected.opp);
            ASSERT_EQ(sorted.empty, expected.empty);
        }
    }
    ForEachPlayoutPosition(random, 100, [&](const Board& board, Colour mover) {
        Game game;
        game.board = board;
        game.sideToMove = mover;
        GenerateLegalMoves(game.board, mover, game.legalMoves, kernel());
        const Bitboards before = ToBitboardsPortable(board, mover);
        std::uint64_t listed = 0;
        for (int index = 0; index < game.legalMoves.count; ++index) {
            const LegalMove& move = game.legalMoves.entries[index];
            const int square = SquareIndex(move.column, move.row);
            listed |= std::uint64_t{1} << square;
            Game played = game;
            PlayLegalMove(played, index);
            const std::uint64_t flipped = kernels.flips(before.own, before.opp, square);
            ASSERT_EQ(ToBitboardsPortable(played.board, mover).own, before.own | flipped | std::uint64_t{1} << square);
            ASSERT_EQ(__builtin_popcountll(flipped), move.total);
        }
        ASSERT_EQ(kernels.moveMask(before.own, before.opp, before.empty), listed);
    });
}

// Perft by the square walk and PlayLegalMove, for checking the fast one.
std::uint64_t WalkPerft(const Board& board, Colour mover, int depth) {
    if (depth == 0) return 1;
    const std::vector<LegalMove> moves = SquareWalkLegalMoves(board, mover);
    const Colour opponent = static_cast<Colour>(-mover);
    if (moves.empty()) {
        if (SquareWalkLegalMoves(board, opponent).empty()) return 1;
        return WalkPerft(board, opponent, depth - 1);
    }
    std::uint64_t leaves = 0;
    for (const LegalMove& move : moves) {
        Game game;
        game.board = board;
        game.sideToMove = mover;
        game.legalMoves.entries[0] = move;
        game.legalMoves.count = 1;
        PlayLegalMove(game, 0);
        leaves += WalkPerft(game.board, opponent, depth - 1);
    }
    return leaves;
}

using Perft = EachKernel;
INSTANTIATE_TEST_SUITE_P(Kernels, Perft, ::testing::ValuesIn(kAllKernels), KernelTestName);

TEST_P(Perft, OpeningCountsToDepthTen) {
    const std::uint64_t expected[] = {1, 4, 12, 56, 244, 1396, 8200, 55092, 390216, 3005288, 24571284};
    Game game;
    SetOpeningLayout(game, 0);
    for (int depth = 0; depth <= 10; ++depth) {
        EXPECT_EQ(dolmaro::Perft(game.board, game.sideToMove, depth, kernel()), expected[depth]) << depth;
    }
}

TEST_P(Perft, MatchesTheWalkInPlayedGames) {
    // Late positions of random games bring passes and finished games.
    std::mt19937 random(3);
    int checked = 0;
    ForEachPlayoutPosition(random, 20, [&](const Board& board, Colour mover) {
        if (CountDiscs(board, EMPTY) > 14 && ++checked % 8 != 0) return;
        ASSERT_EQ(dolmaro::Perft(board, mover, 3, kernel()), WalkPerft(board, mover, 3));
    });
}

TEST_P(Perft, PassesAndFinishedGames) {
    // Green has no move, red has two (C1 and A3): green passes, and the pass
    // is a ply.  After either move green passes again, red plays the other
    // one, and then nobody can move.
    const Board passing = BoardFrom("rg......"
                                    "g......."
                                    "........"
                                    "........"
                                    "........"
                                    "........"
                                    "........"
                                    "........");
    struct Case {
        Colour mover;
        int depth;
        std::uint64_t leaves;
    };
    for (const Case& c : {Case{GREEN, 1, 1}, Case{GREEN, 2, 2}, Case{GREEN, 3, 2}, Case{GREEN, 4, 2},
                          Case{GREEN, 9, 2}, Case{RED, 1, 2}}) {
        EXPECT_EQ(dolmaro::Perft(passing, c.mover, c.depth, kernel()), c.leaves) << c.mover << ' ' << c.depth;
    }
    // Nobody can move: a leaf at any depth.
    const Board finished = BoardFrom("rrr....."
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "........");
    for (int depth = 0; depth <= 5; ++depth) EXPECT_EQ(dolmaro::Perft(finished, GREEN, depth, kernel()), 1u);
    Game opening;
    SetOpeningLayout(opening, 0);
    EXPECT_EQ(dolmaro::Perft(opening.board, EMPTY, 4, kernel()), 1u);
}

// The calls without a kernel use the active one.
TEST(Kernels, ActiveKernelIsUsedByDefault) {
    ASSERT_TRUE(ProcessorRuns(ActiveKernel()));
    ASSERT_TRUE(ProcessorRuns(FastestKernel()));
    Game game;
    SetOpeningLayout(game, 0);
    EXPECT_EQ(dolmaro::Perft(game.board, game.sideToMove, 7), 55092u);
    GenerateLegalMoves(game);
    EXPECT_EQ(game.legalMoves.count, 4);
}

TEST(Kernels, Names) {
    for (const Kernel kernel : kAllKernels) EXPECT_EQ(KernelNamed(KernelName(kernel)), kernel);
    EXPECT_EQ(KernelNamed("AVX2"), std::nullopt);
    EXPECT_EQ(KernelNamed(""), std::nullopt);
    EXPECT_TRUE(ProcessorRuns(Kernel::Portable));
}

}  // namespace
}  // namespace dolmaro
