// Tournament files: the JSON-lines results file, GGF and WTHOR exports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "files/file_io.h"
#include "files/replay.h"
#include "tournament/game_export.h"
#include "tournament/ggf.h"
#include "tournament/report.h"
#include "tournament/results_file.h"
#include "tournament/wthor_writer.h"

namespace dolmaro {
namespace {

TournamentIdentity SmallTournament() {
    return {{{"alpha", "players/alpha.so", "aa11"}, {"beta", "players/beta.so", "bb22"}},
            {"f5d6c3", "f5f6e6"},
            {.gauntlet = 0, .depth = 3, .moveTimeMs = 1000, .gameTimeMs = 0, .sandbox = true}};
}

// A finished game: red wins 40 : 24 (the discs are what the record says; the
// moves only need to be legal).
GameRecord FinishedGame(int id) {
    GameRecord game;
    game.id = id;
    game.red = id % 2;
    game.green = 1 - id % 2;
    game.opening = 0;
    game.openingMoves = "f5d6c3";
    game.moves = "d3c4";
    game.redDiscs = 40;
    game.greenDiscs = 24;
    game.result = 1;
    game.redTimeMs = 1200;
    game.greenTimeMs = 800;
    game.start = "2024-05-01T12:34:56Z";
    return game;
}

class TempFile : public ::testing::Test {
protected:
    std::string path = (std::filesystem::temp_directory_path() /
                        ("dolmaro_results_" + std::to_string(::getpid()) + ".jsonl")).string();
    void TearDown() override { std::filesystem::remove(path); }
    std::string Content() const { return ReadWholeFile(path).value_or(""); }
    void Write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
};

using ResultsFile = TempFile;

TEST_F(ResultsFile, GamesAreWrittenAndReadBack) {
    GameRecord forfeited = FinishedGame(1);
    forfeited.forfeit = Forfeit{GREEN, "illegal move", "MakeMove", 12};
    forfeited.result = 1;
    {
        std::string error;
        auto writer = ResultsWriter::Create(path, SmallTournament(), &error);
        ASSERT_TRUE(writer) << error;
        ASSERT_TRUE(writer->Append(FinishedGame(0)));
        ASSERT_TRUE(writer->Append(forfeited));
    }
    const ResultsContent content = ReadResults(path);
    ASSERT_TRUE(content.ok()) << content.error;
    EXPECT_TRUE(IdentityDifferences(content.identity, SmallTournament()).empty());
    ASSERT_EQ(content.games.size(), 2u);
    const GameRecord& back = content.games[1];
    EXPECT_EQ(back.id, 1);
    EXPECT_EQ(back.red, 1);
    EXPECT_EQ(back.openingMoves, "f5d6c3");
    EXPECT_EQ(back.moves, "d3c4");
    EXPECT_EQ(back.redDiscs, 40);
    EXPECT_EQ(back.greenTimeMs, 800);
    EXPECT_EQ(back.start, "2024-05-01T12:34:56Z");
    ASSERT_TRUE(back.forfeit);
    EXPECT_EQ(back.forfeit->side, GREEN);
    EXPECT_EQ(back.forfeit->reason, "illegal move");
    EXPECT_EQ(back.forfeit->move, 12);
    EXPECT_FALSE(content.games[0].forfeit);
    // Readable keys, names beside the indices.
    const auto game = nlohmann::json::parse(GameLine(forfeited, SmallTournament()));
    EXPECT_EQ(game["red"]["name"], "beta");
    EXPECT_EQ(game["green"]["library"], "players/alpha.so");
    EXPECT_EQ(game["forfeit"]["side"], "green");
}

TEST_F(ResultsFile, ATornLastLineIsIgnoredAndCutWhenResuming) {
    const TournamentIdentity identity = SmallTournament();
    const std::string complete = HeaderLine(identity) + '\n' + GameLine(FinishedGame(0), identity) + '\n';
    const std::string torn[] = {GameLine(FinishedGame(1), identity).substr(0, 40),  // stopped mid-line
                                GameLine(FinishedGame(1), identity),                 // no line feed
                                "{\"game\": 1, \"red\"\n"};                          // unparsable
    for (const std::string& tail : torn) {
        Write(complete + tail);
        const ResultsContent content = ReadResults(path);
        ASSERT_TRUE(content.ok()) << content.error;
        EXPECT_EQ(content.games.size(), 1u);
        EXPECT_NE(content.note.find("line 3"), std::string::npos) << content.note;
        EXPECT_EQ(content.keptBytes, complete.size());

        std::string error;
        auto writer = ResultsWriter::Resume(path, content, &error);
        ASSERT_TRUE(writer) << error;
        ASSERT_TRUE(writer->Append(FinishedGame(1)));
        writer.reset();
        const ResultsContent resumed = ReadResults(path);
        ASSERT_TRUE(resumed.ok()) << resumed.error;
        EXPECT_TRUE(resumed.note.empty());
        ASSERT_EQ(resumed.games.size(), 2u);
        EXPECT_EQ(resumed.games[1].id, 1);
    }
}

TEST(ResultsFileParse, BadLinesAreErrorsWithTheirNumber) {
    const TournamentIdentity identity = SmallTournament();
    const std::string header = HeaderLine(identity) + '\n';
    const std::string game = GameLine(FinishedGame(0), identity) + '\n';
    GameRecord stranger = FinishedGame(1);
    stranger.green = 5;
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"", "empty file"},
        {"not json\n" + game, "line 1"},
        {"{\"format\":\"other\"}\n", "line 1: not a tournament results file"},
        {header + "{}\n" + game, "line 2"},
        {header + game + "[1,2]\n" + game, "line 3"},
        {header + GameLine(stranger, identity) + '\n' + game, "line 2: player 5 is not in the header"},
        {header + "{\"game\":0}\n" + game, "line 2"},
    };
    for (const Case& c : cases) {
        const ResultsContent content = ParseResults(c.text);
        EXPECT_FALSE(content.ok()) << c.text;
        EXPECT_NE(content.error.find(c.message), std::string::npos) << content.error;
    }
}

TEST(ResultsFileParse, IdentityDifferencesNameWhatChanged) {
    const TournamentIdentity recorded = SmallTournament();
    TournamentIdentity wanted = recorded;
    wanted.players[1].sha256 = "cc33";
    wanted.openings[0] = "f5d6c5";
    wanted.settings.depth = 4;
    const std::vector<std::string> differences = IdentityDifferences(recorded, wanted);
    ASSERT_EQ(differences.size(), 3u);
    EXPECT_EQ(differences[0], "player 2: library content (SHA-256) differs");
    EXPECT_EQ(differences[1], "opening 1: f5d6c3 recorded, f5d6c5 wanted");
    EXPECT_EQ(differences[2], "setting depth: 3 recorded, 4 wanted");
    wanted = recorded;
    wanted.players.pop_back();
    wanted.openings.push_back("e6");
    EXPECT_EQ(IdentityDifferences(recorded, wanted),
              (std::vector<std::string>{"players: 2 recorded, 1 wanted", "openings: 2 recorded, 3 wanted"}));
}

TEST(ResultsFileCreate, UnwritableFolderIsAnError) {
    std::string error;
    EXPECT_FALSE(ResultsWriter::Create("/nonexistent/folder/results.jsonl", SmallTournament(), &error));
    EXPECT_NE(error.find("/nonexistent/folder/results.jsonl"), std::string::npos);
}

// A whole game played to its end: red 37, green 0, green passing from its 28th move on.
GameRecord PassingGame() {
    GameRecord game = FinishedGame(0);
    game.openingMoves = "f5f6e6f4g5g6e7f7";
    game.moves = "h6e8f8h4d8d6d7c8b8h7h5g7h3h2e3d2g8f3h8h1g4g3c7d3d1";
    game.redDiscs = 37;
    game.greenDiscs = 0;
    return game;
}

TEST(GgfExport, WrittenAndReadBack) {
    const GameRecord record = PassingGame();
    const std::string text = GgfText(GgfFromRecord(record, "alpha", "be]ta", "05:00//00:00"));
    EXPECT_EQ(text.rfind("(;GM[Othello]PC[Dolmaro]DT[2024.05.01_12:34:56.UTC]PB[alpha]PW[be ta]RE[+64.00]"
                         "TI[05:00//00:00]TY[8]BO[8 ---------------------------O*------*O--------------------------- *]"
                         "B[f5]W[f6]B[e6]", 0), 0u) << text;
    // Green cannot move from the 28th move on: a pass before each of red's last six moves.
    EXPECT_NE(text.find("W[f3]B[h8]W[PA]B[h1]W[PA]B[g4]"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), ";)");

    std::string error;
    const auto games = ParseGgf(text + "\n" + text + "\n", &error);
    ASSERT_TRUE(games) << error;
    ASSERT_EQ(games->size(), 2u);
    const GgfGame& back = (*games)[0];
    EXPECT_EQ(back.black, "alpha");
    EXPECT_EQ(back.result, "+64.00");
    Game opening;
    SetOpeningLayout(opening, 0);
    EXPECT_EQ(back.board, opening.board);
    EXPECT_EQ(back.sideToMove, RED);
    std::vector<std::uint8_t> squares;
    for (const int move : back.moves) {
        if (move != kGgfPass) squares.push_back(static_cast<std::uint8_t>(move));
    }
    EXPECT_EQ(TranscriptText(squares), record.openingMoves + record.moves);
    EXPECT_EQ(back.moves.size(), squares.size() + 6);  // six passes
}

TEST(GgfExport, ForfeitResultsAndBadInput) {
    GameRecord record = FinishedGame(0);
    record.forfeit = Forfeit{RED, "time", "MakeMove", 5};
    record.result = 0;
    EXPECT_NE(GgfText(GgfFromRecord(record, "a", "b")).find("RE[-64.00:t]"), std::string::npos);
    record.forfeit = Forfeit{GREEN, "crashed", "MakeMove", 5};
    EXPECT_NE(GgfText(GgfFromRecord(record, "a", "b")).find("RE[+64.00:r]"), std::string::npos);
    for (const char* bad : {"(;GM[Othello]BO[8 --- *];)", "(;GM[Othello]PB[x];)", "(;GM[Othello]BO[8",
                            "(;GM[Othello]BO[8 ---------------------------O*------*O--------------------------- *]B[z9];)"}) {
        std::string error;
        EXPECT_FALSE(ParseGgf(bad, &error)) << bad;
        EXPECT_NE(error.find("game 1"), std::string::npos) << error;
    }
}

TEST(WthorExport, TheReplayReaderReadsItBack) {
    GameRecord forfeited = FinishedGame(1);
    forfeited.forfeit = Forfeit{GREEN, "crashed", "MakeMove", 6};
    const std::vector<GameRecord> games{PassingGame(), FinishedGame(0), forfeited};
    const auto created = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1};
    const std::string bytes = WthorBytes(games, {.created = created, .gameYear = 0, .depth = 0});
    ASSERT_EQ(bytes.size(), 16u + 3 * 68);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x14\x18\x05\x01", 4));
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]) + 256 * static_cast<unsigned char>(bytes[11]), 2024);

    const GameFile file = ParseWthor(bytes);
    ASSERT_TRUE(file.ok()) << file.error;
    ASSERT_EQ(file.games.size(), 3u);
    for (std::size_t i = 0; i < games.size(); ++i) {
        EXPECT_EQ(TranscriptText(file.games[i].moves), games[i].openingMoves + games[i].moves) << i;
    }
    const ReplayOutcome finished = ReplayGame(file.games[0].moves);
    EXPECT_TRUE(finished.ended);
    EXPECT_EQ(WthorBlackScore(finished.red, finished.green), file.games[0].recordedBlackDiscs);
    EXPECT_EQ(file.games[1].recordedBlackDiscs, 40);
    EXPECT_EQ(file.games[2].recordedBlackDiscs, 64);  // green forfeited
}

// Results files of out-of-order and duplicated games are read back in id
// order, each wanted id once; a wanted id that no file holds is an error.
TEST(GameExport, ResultsFilesAreReadInIdOrder) {
    const TournamentIdentity identity = SmallTournament();
    const auto file = [&](const std::string& name, const std::vector<int>& ids) {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  (name + std::to_string(::getpid()) + ".jsonl")).string();
        std::string text = HeaderLine(identity) + '\n';
        for (const int id : ids) text += GameLine(FinishedGame(id), identity) + '\n';
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    const std::vector<std::string> files{file("first", {1, 0, 4, 3, 7}), file("second", {2, 6, 5, 2, 0})};
    struct Case {
        std::vector<bool> ids;
        std::vector<int> visited;
        bool ok;
    };
    const Case cases[] = {
        {std::vector<bool>(8, true), {0, 1, 2, 3, 4, 5, 6, 7}, true},
        {{false, true, false, true, false, false, true}, {1, 3, 6}, true},
        {std::vector<bool>(9, true), {0, 1, 2, 3, 4, 5, 6, 7}, false},  // game 8 is in neither file
    };
    for (const Case& c : cases) {
        std::vector<int> visited;
        std::string error;
        const bool ok = ForEachInIdOrder(files, c.ids, [&](const GameRecord& g) { visited.push_back(g.id); }, &error);
        EXPECT_EQ(ok, c.ok) << error;
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
    for (const std::string& f : files) std::filesystem::remove(f);
}

TEST(TournamentReport, TableCsvJsonAndProgress) {
    const TournamentIdentity identity = SmallTournament();
    std::vector<GameRecord> games;
    for (int id = 0; id < 8; ++id) {
        games.push_back(FinishedGame(id));
        games.back().result = id < 6 ? (id % 2 == 0 ? 1 : 0) : 0.5;  // red wins the first six, then two draws
    }
    const TournamentSummary summary = Summarise(identity.players, games, {}, SprtSettings{});
    const std::string table = FormatReport(summary, ReportFormat::kTable);
    EXPECT_NE(table.find("Rank  Name"), std::string::npos) << table;
    EXPECT_NE(table.find("alpha vs beta"), std::string::npos) << table;
    EXPECT_NE(table.find("SPRT LLR"), std::string::npos) << table;

    const std::string csv = FormatReport(summary, ReportFormat::kCsv);
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "rank,name,library,games,points,score_percent,wins,draws,losses,rating,interval,forfeits");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);

    const auto json = nlohmann::json::parse(FormatReport(summary, ReportFormat::kJson));
    EXPECT_EQ(json["games"], 8);
    EXPECT_EQ(json["players"].size(), 2u);
    EXPECT_EQ(json["pairs"][0]["pentanomial"].size(), 5u);
    EXPECT_EQ(json["crosstable"].size(), 2u);

    EXPECT_EQ(ParseReportFormat("csv"), ReportFormat::kCsv);
    EXPECT_FALSE(ParseReportFormat("xml"));
    EXPECT_EQ(FormatElo(-std::numeric_limits<double>::infinity()), "-inf");

    EXPECT_EQ(ProgressText({.done = 120, .total = 400, .elapsedSeconds = 40, .doneThisRun = 100}),
              "Games 120/400 (30.0 %), 2.50 games/s, 1m 52s left");
    EXPECT_EQ(ProgressText({.done = 20, .total = 400, .elapsedSeconds = 0, .doneThisRun = 0}), "Games 20/400 (5.0 %)");
    EXPECT_EQ(ProgressLine({.done = 1, .total = 2}, true), "\rGames 1/2 (50.0 %)\x1b[K");
    EXPECT_EQ(ProgressLine({.done = 1, .total = 2}, false), "Games 1/2 (50.0 %)\n");
}

}  // namespace
}  // namespace dolmaro
