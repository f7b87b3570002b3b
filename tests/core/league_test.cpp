// The league: the order of pairings, the statistics, the dialog between
// matches, the "Play league" command, entries that cannot be called, and the
// headless league of dolmaro-cli.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "league/league_file.h"
#include "league/league_table.h"
#include "referee/results.h"
#include "players/player_selection.h"
#include "cli_run.h"
#include "recording_host.h"
#include "test_support.h"

namespace dolmaro {
namespace {

using testing::CliRun;
using testing::PlayerPath;
using testing::InProcessPlayers;
using testing::RunCli;
using testing::TemporaryFolder;
using testing::RecordingHost;
using testing::SeatPlayer;
using testing::SteppingClock;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One row of the table, without the library.
struct Row {
    std::string name;
    int played, won, draw, lost, discTotal;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << r.name << " " << r.played << "/" << r.won << "/" << r.draw << "/" << r.lost << " discs " << r.discTotal;
}

std::vector<Row> RowsOf(const League& league) {
    std::vector<Row> rows;
    for (const LeagueEntry& e : league.entries) rows.push_back({e.name, e.played, e.won, e.draw, e.lost, e.discTotal});
    return rows;
}

// A host whose league dialog records each showing and answers from the
// script of RecordingHost; "Play next match" in a league that is not running
// starts it over, as the dialog's button does.  An action may run inside the
// next showing, as the window's timer does while the command's dialog is open.
class LeagueHost : public RecordingHost {
public:
    struct Showing {
        std::int32_t first, second;
        bool running, finished;
        std::vector<Row> table;
    };

    bool ShowLeagueDialog() override {
        League& league = referee->league;
        showings.push_back({league.firstIndex, league.secondIndex, league.running, league.finished, RowsOf(league)});
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (auto action = std::exchange(insideNextShowing, nullptr)) action();
        --depth;
        const bool ok = RecordingHost::ShowLeagueDialog();
        if (ok && !league.running) league.StartOver();
        return ok;
    }

    Referee* referee = nullptr;
    std::vector<Showing> showings;
    std::function<void()> insideNextShowing;
    int depth = 0;
    int maxDepth = 0;
};

std::string Describe(const League& league) {
    return "(" + std::to_string(league.firstIndex) + "," + std::to_string(league.secondIndex) + ") " +
           league.MatchNumberText();
}

struct LeagueRun {
    LeagueRun() { host.referee = &referee; }

    void Add(const std::string& player) {
        std::string error;
        LeagueEntry entry;
        entry.player = LoadPlayer(PlayerPath(player), InProcessPlayers(), &error);
        ASSERT_TRUE(entry.player) << error;
        entry.name = entry.player->Name();
        entry.libraryPath = PlayerPath(player);
        referee.league.entries.push_back(std::move(entry));
    }

    // Ticks while the timer runs; notes each league match as it starts.
    void Tick(int maxTicks = 200000) {
        for (int i = 0; i < maxTicks && host.timerRunning; ++i) {
            const auto before = std::pair{referee.league.firstIndex, referee.league.secondIndex};
            referee.TimerTick();
            if (before != std::pair{referee.league.firstIndex, referee.league.secondIndex}) NoteMatch();
        }
    }
    void NoteMatch() {
        if (referee.league.matchInPlay) matches.push_back(Describe(referee.league));
    }
    // The "Play league" command, then ticks until the league rests.
    void Play() {
        referee.PlayLeagueCommand();
        NoteMatch();
        Tick();
    }
    std::vector<std::weak_ptr<Player>> Libraries() const {
        std::vector<std::weak_ptr<Player>> libraries;
        for (const LeagueEntry& e : referee.league.entries) libraries.push_back(e.player);
        return libraries;
    }
    static bool AllUnloaded(const std::vector<std::weak_ptr<Player>>& libraries) {
        return std::all_of(libraries.begin(), libraries.end(), [](const auto& l) { return l.expired(); });
    }

    SteppingClock clock{1};
    LeagueHost host;
    Referee referee{host, &clock};
    std::vector<std::string> matches;
};

const char* const kPlayers[] = {"greedy", "random", "alphabeta", "noname"};

TEST(LeagueSchedule, EveryPairOnceLowerIndexRedWithItsMatchNumber) {
    const std::vector<std::vector<std::string>> expected = {
        {"(0,1) Match nr.: 1 of 1    "},
        {"(0,1) Match nr.: 1 of 3    ", "(0,2) Match nr.: 2 of 3    ", "(1,2) Match nr.: 3 of 3    "},
        {"(0,1) Match nr.: 1 of 6    ", "(0,2) Match nr.: 2 of 6    ", "(0,3) Match nr.: 3 of 6    ",
         "(1,2) Match nr.: 4 of 6    ", "(1,3) Match nr.: 5 of 6    ", "(2,3) Match nr.: 6 of 6    "},
    };
    for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE(n);
        LeagueRun run;
        for (int i = 0; i < n; ++i) run.Add(kPlayers[i]);
        run.referee.league.quiet = true;
        const auto libraries = run.Libraries();
        run.Play();
        EXPECT_THAT(run.matches, ElementsAreArray(expected[n - 2]));
        EXPECT_TRUE(run.host.messages.empty()) << "quiet: no result boxes";
        ASSERT_EQ(run.host.showings.size(), 2u) << "quiet: only the command's dialog and the final table";
        const LeagueHost::Showing& final = run.host.showings.back();
        EXPECT_TRUE(final.finished);
        EXPECT_TRUE(final.running) << "the final table is shown while the league still runs";
        int won = 0, lost = 0;
        for (const Row& row : final.table) {
            EXPECT_EQ(row.played, 2 * (n - 1)) << row;
            EXPECT_EQ(row.won + row.draw + row.lost, row.played) << row;
            won += row.won;
            lost += row.lost;
        }
        EXPECT_EQ(won, lost);
        EXPECT_TRUE(run.referee.league.entries.empty());
        EXPECT_FALSE(run.referee.league.running);
        EXPECT_TRUE(run.referee.league.finished);
        EXPECT_FALSE(run.host.timerRunning);
        EXPECT_TRUE(LeagueRun::AllUnloaded(libraries));
    }
}

TEST(LeagueSchedule, TwoEntriesShowTheDialogBetweenMatchesThenTheFinalTable) {
    LeagueRun run;
    run.Add("greedy");
    run.Add("random");
    run.Play();
    EXPECT_THAT(run.matches, ElementsAre("(0,1) Match nr.: 1 of 1    "));
    ASSERT_EQ(run.host.showings.size(), 3u);
    EXPECT_FALSE(run.host.showings[0].running) << "the command clears running while its dialog is open";
    const auto& between = run.host.showings[1];
    EXPECT_EQ(std::pair(between.first, between.second), std::pair(0, 1)) << "names the match just played";
    EXPECT_FALSE(between.finished);
    EXPECT_EQ(between.table[0].played, 2);
    const auto& final = run.host.showings[2];
    EXPECT_EQ(std::pair(final.first, final.second), std::pair(1, 2));
    EXPECT_TRUE(final.finished);
    EXPECT_EQ(run.host.messages.size(), 3u) << "two result boxes and the summary";
    EXPECT_TRUE(run.referee.league.entries.empty());
}

TEST(LeagueSchedule, CancelAfterMatchTwoOfSixAbandonsTheLeague) {
    LeagueRun run;
    for (const char* player : kPlayers) run.Add(player);
    run.host.leagueDialogAnswers = {true, true, false};  // command, after match 1, after match 2
    const auto libraries = run.Libraries();
    run.Play();
    EXPECT_THAT(run.matches, ElementsAre("(0,1) Match nr.: 1 of 6    ", "(0,2) Match nr.: 2 of 6    "));
    EXPECT_EQ(run.host.showings.size(), 3u);
    EXPECT_TRUE(run.referee.league.entries.empty());
    EXPECT_FALSE(run.referee.league.finished);
    EXPECT_FALSE(run.referee.league.running);
    EXPECT_FALSE(run.host.timerRunning);
    EXPECT_TRUE(LeagueRun::AllUnloaded(libraries)) << "the slots of the last pair let go as well";
}

TEST(LeagueSchedule, FewerThanTwoEntriesShowTheFinalTableAtOnce) {
    for (int n = 0; n <= 1; ++n) {
        LeagueRun run;
        if (n == 1) run.Add("greedy");
        run.Play();
        EXPECT_TRUE(run.matches.empty());
        ASSERT_EQ(run.host.showings.size(), 2u);
        EXPECT_TRUE(run.host.showings[1].finished);
        EXPECT_TRUE(run.referee.league.entries.empty());
        EXPECT_FALSE(run.host.timerRunning);
    }
}

TEST(LeagueSchedule, CursorsFromAFileNeverPairAnEntryOutsideTheListOrWithItself) {
    struct Case {
        std::int32_t first, second;
        std::vector<std::pair<int, int>> pairs;
    };
    const Case cases[] = {
        {0, 0, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
        {1, 3, {{2, 3}}},
        {-3, 7, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
        {2, 1, {{2, 3}}},
        {2, 2, {{2, 3}}},
        {0, INT_MAX, {{1, 2}, {1, 3}, {2, 3}}},
        {5, 9, {}},
        {INT_MAX, INT_MAX, {}},
        {INT_MIN, INT_MIN, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
    };
    for (const Case& c : cases) {
        League league;
        league.entries.resize(4);
        league.firstIndex = c.first;
        league.secondIndex = c.second;
        std::vector<std::pair<int, int>> pairs;
        while (league.AdvancePairing()) {
            ASSERT_TRUE(league.PairingIsValid());
            pairs.emplace_back(league.firstIndex, league.secondIndex);
        }
        EXPECT_EQ(pairs, c.pairs) << c.first << "," << c.second;
    }
}

TEST(LeagueStatistics, GamesAndMatchesAddToTheEntriesOfThePair) {
    struct Case {
        const char* what;
        std::vector<Colour> winners;
        float redPoints, greenPoints;
        int redDiscs, greenDiscs;
        Row red, green;
    };
    const Case cases[] = {
        {"RED loses 20:44 and 30:34", {GREEN, GREEN}, 0.0f, 2.0f, 50, 78,
         {"R", 7, 5, 5, 7, 5}, {"G", 7, 7, 5, 5, 83}},
        {"a draw and a loss of RED (10:54)", {EMPTY, GREEN}, 0.5f, 1.5f, 32 + 10, 32 + 54,
         {"R", 7, 5, 6, 6, 47}, {"G", 7, 6, 6, 5, 91}},
        {"RED wins both", {RED, RED}, 2.0f, 0.0f, 88, 40, {"R", 7, 7, 5, 5, 93}, {"G", 7, 5, 5, 7, 5}},
    };
    for (const Case& c : cases) {
        League league;
        league.entries.resize(3);
        for (LeagueEntry& e : league.entries) e.played = e.won = e.draw = e.lost = e.discTotal = 5;  // as loaded
        league.entries[0].name = "R";
        league.entries[2].name = "G";
        league.firstIndex = 0;
        league.secondIndex = 2;
        for (Colour winner : c.winners) league.RecordLeagueGame(winner);
        league.RecordLeagueMatch(2, c.redPoints, c.greenPoints, c.redDiscs, c.greenDiscs, 100, 250);
        EXPECT_EQ(RowsOf(league)[0], c.red) << c.what;
        EXPECT_EQ(RowsOf(league)[2], c.green) << c.what;
        EXPECT_EQ(league.entries[1].played, 5) << "the entry outside the pair is untouched";
        EXPECT_EQ(league.entries[0].time, 100);
        EXPECT_EQ(league.entries[2].time, 250);
    }
}

// Thinking times are summed in 64 bits: 600 hours of a bot's thinking stay positive.
TEST(LeagueStatistics, ThinkingTimesGoPast32Bits) {
    League league;
    league.entries.resize(2);
    league.firstIndex = 0;
    league.secondIndex = 1;
    constexpr std::int64_t kHundredHours = 100LL * 3600 * 1000;
    for (int match = 0; match < 6; ++match) league.RecordLeagueMatch(2, 1.0f, 1.0f, 32, 32, kHundredHours, 1);
    EXPECT_EQ(league.entries[0].time, 6 * kHundredHours);
    EXPECT_EQ(league.entries[1].time, 6);
    EXPECT_EQ(FormatDuration(league.entries[0].time), "36000 m 0.00 s");
}

TEST(LeagueStatistics, ACursorOutsideTheListRecordsNothing) {
    League league;
    league.entries.resize(2);
    league.firstIndex = 1;
    league.secondIndex = 2;
    league.RecordLeagueGame(RED);
    league.RecordLeagueMatch(2, 2.0f, 0.0f, 80, 20, 10, 10);
    EXPECT_EQ(league.entries[1].won, 0);
    EXPECT_EQ(league.entries[1].played, 0) << "a pair that does not exist records nothing, not even half";
}

TEST(LeagueStatistics, AnIllegalMoveForfeitsAnOrdinaryLostGame) {
    LeagueRun run;
    run.Add("greedy");
    run.Add("illegal");
    run.Play();
    const auto& final = run.host.showings.back().table;
    EXPECT_EQ(final[0], (Row{"Greedy", 2, 2, 0, 0, 128}));
    EXPECT_EQ(final[1], (Row{"Illegal", 2, 0, 0, 2, 0}));
    EXPECT_EQ(std::count(run.host.messages.begin(), run.host.messages.end(),
                         "Wrong move, artificial player lost the game!"),
              2);
}

// The calls a recorder player logged, when DOLMARO_RECORDER_LOG names the log.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(LeagueStatistics, EntriesThatCannotBeCalledForfeitEveryGameAndAreNeverCalled) {
    TemporaryFolder folder;
    const std::string log = folder / "recorder.log";
    const testing::EnvGuard logged("DOLMARO_RECORDER_LOG", log);
    {
        std::ofstream file(folder / "forfeits.league", std::ios::binary);
        file << "3\n0\n0\n1\n0\n0\n"
             << PlayerPath("recorder") << "\nRecorder\n0\n0\n0\n0\n0\n0\n"
             << folder / "missing.so" << "\nMissing\n0\n0\n0\n0\n0\n0\n"
             << PlayerPath("nomakemove") << "\nNoMakeMove\n0\n0\n0\n0\n0\n0\n";
    }
    LeagueRun run;
    const LeagueFileResult read = ReadLeagueFile(folder / "forfeits.league", run.referee.league, InProcessPlayers());
    ASSERT_TRUE(read.complete) << read.problem;
    EXPECT_THAT(read.unloadedLibraries, ElementsAre("Library " + folder / "missing.so" + " could not be loaded!"));
    run.Play();

    EXPECT_EQ(run.matches.size(), 3u);
    EXPECT_THAT(run.host.showings.back().table,
                ElementsAre(Row{"Recorder", 4, 4, 0, 0, 256}, Row{"Missing", 4, 0, 2, 2, 64},
                            Row{"NoMakeMove", 4, 0, 2, 2, 64}))
        << "two entries that cannot be called draw their games: neither wins by the other's forfeit";
    // The recorder plays RED twice; its opponent forfeits at its first turn
    // of each game, so it is asked for one move per match.
    std::vector<std::string> calls;
    for (const std::string& line : ReadLines(log)) {
        if (line != "GetEvaluationText") calls.push_back(line);
    }
    EXPECT_THAT(calls, ElementsAre("InitGame -1 1", "InitGame -1 1", "MakeMove", "InitGame -1 1",  //
                                   "InitGame -1 1", "InitGame -1 1", "MakeMove", "InitGame -1 1"));
}

// A league match goes on behind the command's dialog; one that ends there is
// recorded, no league dialog opens inside the command's, and Cancel goes on
// with the schedule.
TEST(PlayLeagueCommand, AMatchEndingBehindItsDialogCountsAndTheScheduleGoesOnAfterCancel) {
    LeagueRun run;
    for (int i = 0; i < 3; ++i) run.Add(kPlayers[i]);
    run.referee.PlayLeagueCommand();
    run.NoteMatch();
    for (int i = 0; i < 10; ++i) run.referee.TimerTick();
    run.host.insideNextShowing = [&] { run.Tick(); };  // the timer keeps firing: match (0,1) ends
    run.host.leagueDialogAnswers = {false};
    run.referee.PlayLeagueCommand();
    EXPECT_EQ(run.host.maxDepth, 1) << "no league dialog inside the command's";
    EXPECT_TRUE(run.referee.league.running) << "restored";
    ASSERT_EQ(run.host.showings.size(), 3u) << "command, command, then the dialog between matches";
    EXPECT_EQ(run.host.showings[2].table[0].played, 2) << "match (0,1) was recorded";
    EXPECT_TRUE(run.host.timerRunning) << "match (0,2) has started";
    run.NoteMatch();
    run.Tick();
    EXPECT_THAT(run.matches, ElementsAre("(0,1) Match nr.: 1 of 3    ", "(0,2) Match nr.: 2 of 3    ",
                                         "(1,2) Match nr.: 3 of 3    "));
    for (const Row& row : run.host.showings.back().table) EXPECT_EQ(row.played, 4) << row;
}

// A match of players chosen by hand takes the place of the league match on
// the board: nothing of it is recorded, the interrupted match's first game
// leaves the table again, and the interrupted pair is played when the league
// goes on, so every pair plays its match once.
TEST(PlayLeagueCommand, AMatchOfPlayersChosenByHandDuringALeagueIsNotRecordedAndTheInterruptedPairPlaysAgain) {
    LeagueRun run;
    for (int i = 0; i < 3; ++i) run.Add(kPlayers[i]);
    run.referee.league.quiet = true;
    run.referee.PlayLeagueCommand();  // match (0,1) starts
    run.NoteMatch();
    const auto games = [&](int e) {
        const LeagueEntry& entry = run.referee.league.entries[static_cast<std::size_t>(e)];
        return entry.won + entry.draw + entry.lost;
    };
    for (int i = 0; i < 100000 && games(0) == 0; ++i) run.referee.TimerTick();
    ASSERT_EQ(games(0), 1) << "the first game of (0,1) is in the table";
    run.referee.LeaveLeagueMatch();  // the player selection opens
    EXPECT_EQ(games(0) + games(1), 0) << "and leaves it again";
    SeatPlayer(run.referee, RED, "greedy");  // and is confirmed
    SeatPlayer(run.referee, GREEN, "greedy");
    run.referee.StartNewMatch();
    run.Tick();
    // (0,1) is played again from the same cursor, so it is noted once.
    EXPECT_THAT(run.matches, ElementsAre("(0,1) Match nr.: 1 of 3    ", "(0,2) Match nr.: 2 of 3    ",
                                         "(1,2) Match nr.: 3 of 3    "));
    const std::vector<Row>& table = run.host.showings.back().table;
    ASSERT_EQ(table.size(), 3u);
    for (const Row& row : table) EXPECT_EQ(row.played, 4) << row;
}

TEST(PlayLeagueCommand, ChoosingPlayersDuringALeagueMatchNeverForfeitsItsEntries) {
    // The player selection opens (its slots let their libraries go) and is
    // cancelled; play goes on.  The match is no league match any more: its
    // unset sides wait instead of forfeiting, and the table stays untouched.
    LeagueRun run;
    for (int i = 0; i < 3; ++i) run.Add(kPlayers[i]);
    run.referee.league.quiet = true;
    run.referee.PlayLeagueCommand();
    for (int i = 0; i < 10; ++i) run.referee.TimerTick();
    run.referee.LeaveLeagueMatch();
    PlayerSelection selection(run.referee.players, InProcessPlayers());
    for (int i = 0; i < 50; ++i) run.referee.TimerTick();
    EXPECT_FALSE(run.referee.match.gameOver);
    for (const LeagueEntry& entry : run.referee.league.entries) EXPECT_EQ(entry.played + entry.won + entry.lost, 0);
}

TEST(PlayLeagueCommand, CancelRestoresRunning) {
    for (bool running : {false, true}) {
        LeagueRun run;
        run.Add("greedy");
        run.Add("random");
        run.referee.league.running = running;
        run.host.leagueDialogAnswers = {false};
        run.referee.PlayLeagueCommand();
        EXPECT_FALSE(run.host.showings[0].running);
        EXPECT_EQ(run.referee.league.running, running);
        EXPECT_EQ(run.referee.league.entries.size(), 2u);
        EXPECT_FALSE(run.host.timerRunning);
    }
}

// "Load league" during a league match replaces the entries: the old match
// records nothing into the loaded table, and the old libraries stay loaded
// until the slots playing them let go.
TEST(PlayLeagueCommand, LoadingALeagueDuringAMatchKeepsTheOldMatchOutOfTheNewTable) {
    TemporaryFolder folder;
    {
        std::ofstream file(folder / "other.league", std::ios::binary);
        file << "2\n0\n1\n1\n1\n0\n"
             << PlayerPath("alphabeta") << "\nAlpha\n10\n2\n1\n0\n1\n100\n"
             << PlayerPath("noname") << "\nNobody\n20\n2\n1\n0\n1\n200\n";
    }
    LeagueRun run;
    run.Add("greedy");
    run.Add("random");
    run.referee.league.quiet = true;
    const auto oldLibraries = run.Libraries();
    run.referee.PlayLeagueCommand();
    for (int i = 0; i < 10; ++i) run.referee.TimerTick();
    run.host.insideNextShowing = [&] {
        ASSERT_TRUE(ReadLeagueFile(folder / "other.league", run.referee.league, InProcessPlayers()).complete);
        EXPECT_FALSE(LeagueRun::AllUnloaded(oldLibraries)) << "the slots still play them";
        run.Tick();  // the old match ends behind the dialog
    };
    run.host.leagueDialogAnswers = {false};
    run.referee.PlayLeagueCommand();
    EXPECT_EQ(run.host.maxDepth, 1);
    // The loaded league was saved running with its one match played: after
    // Cancel the schedule goes on after that match and finds the league
    // complete.  Its table is as loaded.
    ASSERT_EQ(run.host.showings.size(), 3u);
    EXPECT_TRUE(run.host.showings.back().finished);
    EXPECT_THAT(run.host.showings.back().table,
                ElementsAre(Row{"Alpha", 2, 1, 0, 1, 10}, Row{"Nobody", 2, 1, 0, 1, 20}));
    EXPECT_TRUE(LeagueRun::AllUnloaded(oldLibraries));
}

TEST(PlayLeagueCommand, InterruptingAnOrdinaryMatchReleasesItsPlayersWhenTheLeagueSeatsItsOwn) {
    LeagueRun run;
    SeatPlayer(run.referee, RED, "greedy");
    SeatPlayer(run.referee, GREEN, "random");
    const std::weak_ptr<Player> ordinary[] = {run.referee.players[0].player, run.referee.players[1].player};
    run.referee.StartNewMatch();
    for (int i = 0; i < 10; ++i) run.referee.TimerTick();
    run.Add("alphabeta");
    run.Add("noname");
    run.host.insideNextShowing = [&] {
        for (int i = 0; i < 5; ++i) run.referee.TimerTick();  // the ordinary match goes on
        EXPECT_FALSE(ordinary[0].expired());
    };
    run.referee.league.quiet = true;
    run.Play();
    EXPECT_TRUE(ordinary[0].expired());
    EXPECT_TRUE(ordinary[1].expired());
    EXPECT_THAT(run.matches, ElementsAre("(0,1) Match nr.: 1 of 1    "));
    EXPECT_EQ(run.host.showings.back().table[0].played, 2);
}

// dolmaro-cli league: a run interrupted after its second match and resumed
// from its saved file ends with the table of an uninterrupted run.
CliRun RunLeagueCli(const std::string& arguments) { return RunCli("league " + arguments); }

// The table without its time column, which holds wall-clock times.
std::vector<std::string> WithoutTimes(const std::string& table) {
    std::vector<std::string> lines;
    std::istringstream in(table);
    std::string line;
    std::getline(in, line);
    const std::size_t timeColumn = line.find("Time");
    do {
        lines.push_back(line.substr(0, timeColumn));
    } while (std::getline(in, line));
    return lines;
}

TEST(LeagueCli, AnInterruptedLeagueResumedFromItsFileEndsWithTheSameTable) {
    TemporaryFolder folder;
    std::string players;
    for (const char* player : kPlayers) players += " " + PlayerPath(player);

    const CliRun whole = RunLeagueCli(players);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::vector<std::string> table = WithoutTimes(whole.out);
    ASSERT_EQ(table.size(), 5u) << whole.out;
    EXPECT_EQ(table[0], "Player name  Played  Won  Draw  Lost  All  Points  ");

    const std::string file = folder / "league.league";
    const CliRun first = RunLeagueCli(players + " --save " + file + " --stop-after 2");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "");
    const std::vector<std::string> saved = ReadLines(file);
    ASSERT_EQ(saved.size(), 6u + 8 * 4);
    EXPECT_EQ(std::vector(saved.begin(), saved.begin() + 6),
              (std::vector<std::string>{"4\r", "0\r", "2\r", "1\r", "1\r", "0\r"}))
        << "quiet, running, not finished, the cursor on match 2, (0,2)";

    const CliRun rest = RunLeagueCli("--load " + file + " --save " + file);
    ASSERT_EQ(rest.exitCode, 0) << rest.err;
    EXPECT_EQ(WithoutTimes(rest.out), table);
    EXPECT_EQ(ReadLines(file)[5], "1\r") << "finished";
}

TEST(LeagueCli, BadInputExitsWithTwoAndOneLine) {
    TemporaryFolder folder;
    {
        std::ofstream(folder / "bad.league") << "2\n0\n0\n0\nyes\n0\n";
        std::ofstream(folder / "opening.position") << "-1\n0 0 0\n";
    }
    const std::string greedy = PlayerPath("greedy");
    const std::pair<std::string, std::string> cases[] = {
        {greedy + " " + folder / "missing.so", "missing.so"},
        {greedy + " " + PlayerPath("nomakemove"), "MakeMove"},
        {greedy, "at least two"},
        {greedy + " " + greedy + " --rounds 3", "--rounds"},
        {greedy + " " + greedy + " --depth x", "--depth"},
        {greedy + " " + greedy + " --frobnicate", "--frobnicate"},
        {"--load " + folder / "bad.league", "line 5"},
        {"--load " + folder / "absent.league", "absent.league"},
        {"--load " + folder / "opening.position", "number of entries -1 is negative"},
        {"--load " + folder / "bad.league " + greedy, "not both"},
        {greedy + " " + greedy + " --save ''", "--save"},
        {greedy + " " + greedy + " --save " + folder / "no-such-folder/x.league", "x.league"},
    };
    for (const auto& [arguments, named] : cases) {
        const CliRun run = RunLeagueCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_THAT(run.err, ::testing::HasSubstr(named));
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace dolmaro
