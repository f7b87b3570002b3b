// The tools a bot author keeps open: one move on a position, the check
// before a tournament, following and recording a match, and match records
// read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
        {"offboard", 10000, MoveVerdict::Outcome::Illegal, "", "a square off the board (row 9, column -1)"},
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

// A match between two sample players in this process, followed by a watch.
struct WatchedMatch {
    testing::RecordingHost host;
    Referee referee{host};
    MatchWatch watch;
    std::vector<std::string> lines;
    std::vector<std::string> records;  // each game's record when it ended

    WatchedMatch(const std::string& red, const std::string& green) {
        testing::SeatPlayer(referee, RED, red);
        testing::SeatPlayer(referee, GREEN, green);
        referee.league.quiet = true;
        watch.onLine = [this](const std::string& line) { lines.push_back(line); };
        watch.onGameEnd = [this](int game, const MatchState& match) {
            EXPECT_EQ(game, static_cast<int>(records.size()) + 1);
            std::ostringstream out;
            WriteMatchRecord(out, match, referee.players);
            records.push_back(out.str());
        };
    }
    void Play() {
        referee.StartNewMatch();
        RunWatchedMatch(referee, host, watch);
    }
};

TEST(MatchWatch, PrintsEveryMoveWithItsOwnEvaluationTextAndHandsOverEveryGame) {
    WatchedMatch match("recorder", "greedy");
    match.Play();
    ASSERT_EQ(match.records.size(), 2u);
    int games = 0, recorderMoves = 0;
    for (const std::string& line : match.lines) {
        if (line.starts_with("game ")) {
            EXPECT_EQ(line, "game " + std::to_string(++games));
            continue;
        }
        // "  12. RED C4  played C4": the recorder's text names the square it played.
        std::istringstream words(line);
        std::string number, colour, square, played, named;
        words >> number >> colour >> square >> played >> named;
        if (colour == "RED") {
            ++recorderMoves;
            EXPECT_EQ(named, square) << line;
        } else {
            EXPECT_EQ(played, "") << line;  // Greedy gives no text
        }
    }
    EXPECT_EQ(games, 2);
    EXPECT_GT(recorderMoves, 20);
}

TEST(MatchWatch, RecordOfAForfeitKeepsTheRealPositionAndSaysWhy) {
    // Greedy opens D3; Illegal then answers D4 and loses.
    WatchedMatch match("greedy", "illegal");
    match.Play();
    ASSERT_EQ(match.records.size(), 2u);
    std::string error;
    const std::optional<MatchRecordContent> record = ParseMatchRecord(match.records[0], &error);
    ASSERT_TRUE(record) << error;
    Game expected;
    SetOpeningLayout(expected, 0);
    GenerateLegalMoves(expected);
    PlayLegalMove(expected, FindLegalMove(expected.legalMoves, {2, 3}));
    EXPECT_EQ(record->board, expected.board);
    EXPECT_EQ(record->sideToMove, GREEN);
    EXPECT_EQ(record->moves.size(), 1u);
    EXPECT_EQ(record->names[1], "Illegal");
    EXPECT_EQ(record->forfeit, "GREEN Illegal, move 2, MakeMove: answered D4, not a legal move after 0 ms");
    const std::string said = "  forfeit: GREEN Illegal, move 2, MakeMove: answered D4, not a legal move after 0 ms";
    EXPECT_NE(std::find(match.lines.begin(), match.lines.end(), said), match.lines.end());
}

TEST(MatchRecord, ReadsBackWhatIsWrittenAndReplaysFromItsStart) {
    WatchedMatch match("alphabeta", "greedy");
    const Board start = testing::BoardFrom(
        "........"
        "........"
        "..#....."
        "...gr..."
        "...rrr.."
        "........"
        "........"
        "........");
    match.referee.match.startPosition = MatchState::StartPosition{start, GREEN};
    match.Play();
    for (const std::string& text : match.records) {
        const GameFile file = ParseMatchRecordGame(text);
        ASSERT_TRUE(file.ok()) << file.error;
        ASSERT_EQ(file.games.size(), 1u);
        const std::optional<MatchRecordContent> record = ParseMatchRecord(text, nullptr);
        const ReplayOutcome outcome = ReplayGame(file.games[0]);
        EXPECT_EQ(record->startBoard, start);
        EXPECT_EQ(outcome.illegalMove, 0);
        // A game lost by a forfeit (AlphaBeta plays on a blocked cell) is
        // replayed to the position where it was lost.
        EXPECT_EQ(outcome.ended, record->forfeit.empty()) << text;
        EXPECT_EQ(outcome.red, CountDiscs(record->board, RED));
        EXPECT_EQ(outcome.green, CountDiscs(record->board, GREEN));
        EXPECT_EQ(record->board[SquareIndex(2, 2)], testing::kBlocker);  // never played on
        EXPECT_EQ(outcome.empty, 64 - outcome.red - outcome.green);
    }
}

TEST(MatchRecord, RefusesWhatIsNotOne) {
    const std::string opening = "-1\r\n" + std::string(testing::kOpeningRowsText);
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "the current position is not 65 whole numbers"},
        {opening, "no blank line after the current position"},
        {opening + "\r\n", "the start position is not 65 whole numbers"},
        {opening + "\r\n" + opening + "\r\n-1 3 9\r\n", "move 1: '-1 3 9' is not COLOUR COLUMN ROW"},
        {opening + "\r\n" + opening + "\r\n-1 3 2 x\r\n", "move 1: '-1 3 2 x' is not COLOUR COLUMN ROW"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseMatchRecord(c.text, &error));
        EXPECT_TRUE(Contains(error, c.error)) << error;
    }
}

TEST(AuthoringCli, MoveCheckAndAMatchFromAPositionRecordedGameByGame) {
    using testing::RunCli;
    const std::string folder = testing::TempPath("authoring-cli");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string opening = folder + "/opening.txt";
    const std::string stuck = folder + "/stuck.txt";
    std::ofstream(opening) << "-1\r\n" << testing::kOpeningRowsText;
    std::ofstream stuckFile(stuck);
    stuckFile << "-1\n1 1";  // red has no disc to flank with
    for (int cell = 2; cell < 64; ++cell) stuckFile << " 0";
    stuckFile.close();
    const std::string logs = " --player-logs '" + folder + "/logs'";
    auto player = [](const char* name) { return std::string("'").append(PlayerPath(name)).append("' "); };

    const struct {
        std::string arguments;
        int exitCode;
        const char* output;  // part of standard output, or of standard error for exit code 2
    } cases[] = {
        {"move " + player("alphabeta") + opening + " --depth 3" + logs, 0, "move: D3 (legal)\n"},
        {"move " + player("illegal") + opening + logs, 1, "forfeit: RED Illegal, move 1, MakeMove: answered D4"},
        {"move " + player("crash_makemove") + opening + logs, 1, "MakeMove: crashed (signal 11, SIGSEGV)"},
        {"move " + player("greedy") + stuck + logs, 2, "the side to move has no legal move"},
        {"move " + player("greedy") + opening + " --move-time x", 2, "bad number for --move-time"},
        {"check " + player("greedy") + "--positions 10" + logs, 0, "verdict: ready for a tournament\n"},
        {"check " + player("illegal") + "--positions 10" + logs, 1, "verdict: would forfeit: opening of round 1"},
        {"check " + player("nomakemove") + logs, 1, "verdict: would forfeit: not a player"},
        {"check " + folder + "/none.so", 2, "does not exist"},
        {"check " + player("greedy") + "--positions 0", 2, "bad number for --positions"},
        {"match " + player("greedy") + player("alphabeta") + "--quiet --verbose --from " + opening + " --record-all " +
             folder + "/games" + logs,
         0, "game 1\n  1. RED D3\n"},
        {"match " + player("greedy") + player("greedy") + "--from " + folder + "/none.txt", 2, "cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const testing::CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_TRUE(Contains(c.exitCode == 2 ? run.err : run.out, c.output)) << run.out << run.err;
    }
    // Both games were recorded, and replay reads the records.
    const testing::CliRun replay =
        RunCli("replay " + folder + "/games/game-1.position " + folder + "/games/game-2.position");
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(std::count(replay.out.begin(), replay.out.end(), '\n'), 2);
    EXPECT_TRUE(replay.out.ends_with(" end\n")) << replay.out;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace dolmaro
