// The tools a bot author keeps open: one move on a position, the check
// before a tournament, following and recording a match, and match records
// read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "authoring/ask_move.h"
#include "authoring/bot_check.h"
#include "authoring/match_watch.h"
#include "board_text.h"
#include "cli_run.h"
#include "files/match_record.h"
#include "files/replay.h"
#include "players/player_library.h"
#include "recording_host.h"
#include "referee/results.h"
#include "rules/legal_moves.h"

namespace dolmaro {
namespace {

using testing::PlayerPath;

std::string LogFolder() { return testing::TempPath("authoring-logs"); }

PlayerRef Load(const std::string& name, bool inProcess = false) {
    PlayerOptions options;
    options.inProcess = inProcess;
    options.logFolder = LogFolder();
    std::string error;
    PlayerRef player = LoadPlayer(PlayerPath(name), options, &error);
    EXPECT_TRUE(player) << error;
    return player;
}

MoveQuestion OpeningQuestion(std::int64_t moveLimitMs = 10000) {
    Game game;
    SetOpeningLayout(game, 0);
    return {game.board, game.sideToMove, 1, TimeControl{moveLimitMs, 0, 0}};
}

int LegalMoves(const Board& board, Colour mover) {
    LegalMoveList table;
    GenerateLegalMoves(board, mover, table);
    return table.count;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(AskForMove, GivesTheSquareOrTheReasonTheBotLost) {
    struct Case {
        const char* bot;
        std::int64_t moveLimitMs;
        MoveVerdict::Outcome outcome;
        const char* answer;  // "" when the bot gave none
        const char* reason;  // part of the forfeit's description; "" for none
    };
    const Case cases[] = {
        {"greedy", 10000, MoveVerdict::Outcome::Legal, "D3", ""},
        {"illegal", 10000, MoveVerdict::Outcome::Illegal, "D4", "MakeMove: answered D4, not a legal move"},
        {"offboard", 10000, MoveVerdict::Outcome::Forfeit, "", "a square off the board (row 9, column -1)"},
        {"crash_makemove", 10000, MoveVerdict::Outcome::Forfeit, "", "MakeMove: crashed (signal 11, SIGSEGV)"},
        {"crash_initgame", 10000, MoveVerdict::Outcome::Forfeit, "", "InitGame: crashed"},
        {"thrower", 10000, MoveVerdict::Outcome::Forfeit, "", "threw an exception (thrower gives up)"},
        {"loop_makemove", 300, MoveVerdict::Outcome::Forfeit, "", "did not answer within 300 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bot);
        const MoveVerdict verdict = AskForMove(Load(c.bot), OpeningQuestion(c.moveLimitMs));
        EXPECT_EQ(verdict.outcome, c.outcome);
        EXPECT_EQ(verdict.square ? AnswerText(*verdict.square) : "", c.answer);
        EXPECT_EQ(verdict.forfeit.has_value(), *c.reason != '\0');
        if (verdict.forfeit) {
            EXPECT_TRUE(Contains(verdict.forfeit->Describe(), c.reason)) << verdict.forfeit->Describe();
            EXPECT_TRUE(Contains(VerdictText(verdict), "forfeit: RED "));
        }
    }
}

TEST(AskForMove, PlaysTheSideToMoveAndKeepsTheEvaluationText) {
    const PlayerRef recorder = Load("recorder");
    Game game;
    SetOpeningLayout(game, 1);  // green to move
    const MoveVerdict verdict = AskForMove(recorder, {game.board, GREEN, 1, TimeControl{10000, 0, 0}});
    ASSERT_TRUE(verdict.Legal());
    EXPECT_EQ(AnswerText(*verdict.square), "E3");  // green's first legal square in board order
    EXPECT_EQ(verdict.evalText.value_or(""), "played E3");
    EXPECT_EQ(VerdictText(verdict).substr(0, 17), "move: E3 (legal)\n");
}

TEST(AskForMove, DoesNotAskWhenTheSideToMoveHasNoLegalMove) {
    // Red has no disc to flank with: a bot that crashes when asked is not asked.
    const Board board = testing::BoardFrom(
        "gg......"
        "........"
        "........"
        "........"
        "........"
        "........"
        "........"
        "........");
    const MoveVerdict verdict = AskForMove(Load("crash_makemove"), {board, RED, 1, TimeControl{10000, 0, 0}});
    EXPECT_EQ(verdict.outcome, MoveVerdict::Outcome::NoLegalMove);
    EXPECT_FALSE(verdict.forfeit);
}

TEST(CheckPositions, AreWhatTheirNamesSay) {
    const std::vector<CheckPosition> positions = FixedCheckPositions();
    ASSERT_EQ(positions.size(), 8u);
    std::set<Colour> sides;
    for (int round = 0; round < 4; ++round) {
        Game opening;
        SetOpeningLayout(opening, round);
        EXPECT_EQ(positions[round].board, opening.board);
        EXPECT_EQ(positions[round].sideToMove, opening.sideToMove);
        sides.insert(positions[round].sideToMove);
    }
    EXPECT_EQ(sides.size(), 2u);
    auto empties = [](const Board& board) { return 64 - CountDiscs(board, RED) - CountDiscs(board, GREEN); };
    const CheckPosition& afterPass = positions[4];
    EXPECT_EQ(LegalMoves(afterPass.board, static_cast<Colour>(-afterPass.sideToMove)), 0);
    EXPECT_GT(LegalMoves(afterPass.board, afterPass.sideToMove), 0);
    EXPECT_EQ(LegalMoves(positions[5].board, positions[5].sideToMove), 1);
    for (int i : {6, 7}) {
        EXPECT_LE(empties(positions[i].board), 3);
        EXPECT_GT(LegalMoves(positions[i].board, positions[i].sideToMove), 0);
    }
    EXPECT_EQ(positions[6].sideToMove, RED);
    EXPECT_EQ(positions[7].sideToMove, GREEN);
}

TEST(CheckPositions, RandomOnesRepeatForASeedAndCanAlwaysBeAnswered) {
    const std::vector<CheckPosition> first = RandomCheckPositions(40, 7);
    const std::vector<CheckPosition> again = RandomCheckPositions(40, 7);
    const std::vector<CheckPosition> other = RandomCheckPositions(40, 8);
    ASSERT_EQ(first.size(), 40u);
    std::set<Colour> sides;
    bool differs = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].board, again[i].board);
        EXPECT_GT(LegalMoves(first[i].board, first[i].sideToMove), 0);
        sides.insert(first[i].sideToMove);
        differs = differs || first[i].board != other[i].board;
    }
    EXPECT_EQ(sides.size(), 2u);
    EXPECT_TRUE(differs);
}

CheckSettings QuickCheck() {
    CheckSettings settings;
    settings.randomPositions = 20;
    settings.players.logFolder = LogFolder();
    settings.players.loadTimeoutMs = 500;
    settings.time.moveLimitMs = 2000;
    return settings;
}

const CheckLine* FindLine(const CheckReport& report, const std::string& check) {
    for (const CheckLine& line : report.lines)
        if (line.check == check) return &line;
    return nullptr;
}

TEST(CheckPlayer, SamplePlayersAreReadyAndMisbehavingOnesWouldForfeit) {
    struct Case {
        const char* bot;
        const char* reason;  // part of the forfeit reason; "" when ready
    };
    const Case cases[] = {
        {"greedy", ""},
        {"random", ""},
        {"alphabeta", ""},
        {"minimal", ""},
        {"noname", ""},
        {"chatty", ""},
        {"leave_thread", ""},
        {"prober", ""},
        {"recorder", ""},
        {"illegal", "MakeMove: answered D4, not a legal move"},
        {"crash_initgame", "InitGame: crashed (signal 11, SIGSEGV)"},
        {"crash_makemove", "MakeMove: crashed (signal 11, SIGSEGV)"},
        {"overrun", "MakeMove: crashed"},
        {"exit_makemove", "exited with status 3"},
        {"offboard", "a square off the board (row 9, column -1)"},
        {"thrower", "threw an exception"},
        {"garbage_channel", "MakeMove: sent a malformed message"},
        {"loop_makemove", "did not answer within 2000 ms"},
        {"nomakemove", "not a player"},
        {"hang_playerinfo", "not a player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bot);
        const CheckReport report = CheckPlayer(PlayerPath(c.bot), QuickCheck());
        const std::string text = report.Text();
        EXPECT_EQ(report.Ready(), *c.reason == '\0') << text;
        EXPECT_TRUE(Contains(report.forfeitReason, c.reason)) << text;
        const std::string verdict = report.Ready() ? "verdict: ready for a tournament\n"
                                                   : "verdict: would forfeit: " + report.forfeitReason + "\n";
        EXPECT_TRUE(text.ends_with(verdict)) << text;
        if (report.Ready()) {
            EXPECT_EQ(FindLine(report, "determinism")->level, CheckLevel::Pass) << text;
        }
    }
}

TEST(CheckPlayer, WarnsOfAnEmptyNameAndOfNoSandbox) {
    const CheckReport isolated = CheckPlayer(PlayerPath("noname"), QuickCheck());
    EXPECT_EQ(FindLine(isolated, "name")->level, CheckLevel::Warn);
    EXPECT_EQ(FindLine(isolated, "sandbox")->level, CheckLevel::Pass);  // the test machine has every layer
    CheckSettings inProcess = QuickCheck();
    inProcess.players.inProcess = true;
    const CheckReport unsandboxed = CheckPlayer(PlayerPath("greedy"), inProcess);
    EXPECT_EQ(FindLine(unsandboxed, "sandbox")->level, CheckLevel::Warn);
    EXPECT_TRUE(unsandboxed.Ready());
}

// A legal but fickle player: its first game plays the first legal square,
// its second the last, and so on by turns.
int fickleGames = 0;
Colour fickleColour = RED;
void FickleInit(int32_t colour, int32_t) {
    fickleColour = static_cast<Colour>(colour);
    ++fickleGames;
}
const char* FickleName() { return "Fickle"; }
MoveCoord FickleMove(int16_t* cells) {
    Board board;
    std::copy(cells, cells + 64, board.begin());
    LegalMoveList table;
    GenerateLegalMoves(board, fickleColour, table);
    const LegalMove& move = table.entries[fickleGames % 2 == 1 ? 0 : table.count - 1];
    return {move.row, move.column};
}

TEST(CheckPlayer, ReportsANonDeterministicPlayerAsAWarning) {
    PlayerEntryPoints entryPoints;
    entryPoints.initGame = FickleInit;
    entryPoints.makeMove = FickleMove;
    entryPoints.getPlayerInfo = FickleName;
    CheckSettings settings = QuickCheck();
    // Each position is a fresh game; with an odd number of random positions
    // every fixed position is asked again in a game of the other parity.
    settings.randomPositions = 21;
    const CheckReport report = CheckAcceptedPlayer(InProcessPlayerOf(PlayerLibrary::InProcess(entryPoints)), settings);
    const CheckLine* determinism = FindLine(report, "determinism");
    EXPECT_EQ(determinism->level, CheckLevel::Warn);
    EXPECT_EQ(determinism->detail, "not deterministic: opening of round 1, red to move: D3, then E6");
    EXPECT_TRUE(report.Ready()) << report.Text();
}

}  // namespace
}  // namespace dolmaro
