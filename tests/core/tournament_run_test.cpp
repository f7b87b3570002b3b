// Tournaments as played: the game runner in the core (identical bots,
// crashing bots) and dolmaro-cli tournament and merge end to end (--jobs,
// resuming after SIGKILL, shards, exports, usage errors).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "cli_run.h"
#include "files/replay.h"
#include "tournament/ggf.h"
#include "tournament/ratings.h"
#include "tournament/results_file.h"
#include "tournament/tournament_run.h"

namespace dolmaro {
namespace {

using testing::CliRun;
using testing::RunCli;
using testing::Slurp;
using testing::TemporaryFolder;
using ::testing::HasSubstr;

std::string PlayerPath(const std::string& name) { return std::string(DOLMARO_PLAYERS_DIR) + "/" + name + ".so"; }

constexpr const char* kThreeOpenings = "f5d6\nf5f6\nf5d6c3\n";

// --- the runner in the core ---------------------------------------------------------------

struct CoreRun {
    std::vector<GameRecord> games;  // in id order
    std::vector<Entrant> entrants;
};

CoreRun PlayRoundRobin(const std::vector<std::string>& players, int jobs = 2) {
    PlayerOptions options;
    options.loadTimeoutMs = 10000;
    std::string error;
    std::optional<std::vector<Entrant>> entrants = AdmitEntrants(players, options, &error);
    EXPECT_TRUE(entrants) << error;
    if (!entrants) return {};
    GamePlan plan{.entrants = *entrants, .openings = {"f5d6", "f5f6", "f5d6c3"}, .schedule = {}, .shard = {},
                  .recorded = {}, .rules = {1, {10000, 0, 0}}, .playerOptions = options, .jobs = jobs};
    plan.schedule = Schedule(static_cast<int>(players.size()), 0, static_cast<int>(plan.openings.size()));
    CoreRun run{{}, *entrants};
    PlayGames(plan, [&](const GameRecord& game) {
        run.games.push_back(game);
        return true;
    });
    std::sort(run.games.begin(), run.games.end(), [](auto& a, auto& b) { return a.id < b.id; });
    EXPECT_EQ(static_cast<int>(run.games.size()), plan.schedule.size());
    return run;
}

TEST(TournamentRun, IdenticalBotsComeOutExactlyEven) {
    for (const char* bot : {"greedy", "alphabeta"}) {
        const CoreRun run = PlayRoundRobin({PlayerPath(bot), PlayerPath(bot)});
        const std::vector<PlayerStats> stats = CountPlayerStats(2, run.games);
        EXPECT_EQ(stats[0].points, stats[1].points) << bot;
        EXPECT_EQ(stats[0].wins, stats[1].wins) << bot;
        EXPECT_EQ(stats[0].forfeits + stats[1].forfeits, 0) << bot;
        // The two games of an opening pair are the same game with the colours swapped.
        for (std::size_t i = 0; i + 1 < run.games.size(); i += 2) {
            EXPECT_EQ(run.games[i].moves, run.games[i + 1].moves) << bot << " game " << i;
            EXPECT_EQ(run.games[i].result, run.games[i + 1].result) << bot << " game " << i;
        }
    }
}

// The moves of the games between two players, by (red, green, opening).
std::map<std::tuple<int, int, int>, std::string> GamesBetween(const std::vector<GameRecord>& games, int a, int b,
                                                             int shift) {
    std::map<std::tuple<int, int, int>, std::string> found;
    for (const GameRecord& g : games) {
        if ((g.red == a && g.green == b) || (g.red == b && g.green == a)) {
            found[{g.red - shift, g.green - shift, g.opening}] = g.moves + ' ' + std::to_string(g.result);
        }
    }
    return found;
}

// The misbehaving players fail as red and play on as green.
TEST(TournamentRun, ACrashingBotForfeitsOnlyItsOwnGames) {
    const CoreRun without = PlayRoundRobin({PlayerPath("greedy"), PlayerPath("alphabeta")});
    for (const char* crasher : {"crash_makemove", "exit_makemove", "crash_initgame"}) {
        const CoreRun with = PlayRoundRobin({PlayerPath(crasher), PlayerPath("greedy"), PlayerPath("alphabeta")});
        for (const GameRecord& game : with.games) {
            const bool crasherRed = game.red == 0;
            ASSERT_EQ(game.forfeit.has_value(), crasherRed) << crasher << " game " << game.id;
            if (!crasherRed) continue;
            EXPECT_EQ(game.forfeit->side, RED);
            EXPECT_EQ(game.result, 0.0) << "the opponent gets the win";
            EXPECT_EQ(game.greenDiscs, 64);
        }
        EXPECT_EQ(GamesBetween(with.games, 1, 2, 1), GamesBetween(without.games, 0, 1, 0)) << crasher;
    }
}

// --- dolmaro-cli tournament and merge ----------------------------------------------------

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string ThreeBots() {
    return Quoted(PlayerPath("greedy")) + " " + Quoted(PlayerPath("random")) + " " + Quoted(PlayerPath("alphabeta"));
}

// The game lines of a results file without their times, sorted.
std::vector<std::string> GamesWithoutTimes(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // the header
    std::vector<std::string> games;
    while (std::getline(in, line)) {
        nlohmann::json game = nlohmann::json::parse(line);
        game.erase("time_ms");
        game.erase("start");
        games.push_back(game.dump());
    }
    std::sort(games.begin(), games.end());
    return games;
}

TEST(TournamentCli, JobsChangeNeitherTheResultsNorTheTable) {
    TemporaryFolder folder;
    const std::string openings = folder.Write("openings.txt", kThreeOpenings);
    std::map<int, CliRun> runs;
    for (const int jobs : {1, 2}) {
        const std::string results = folder / ("jobs" + std::to_string(jobs) + ".jsonl");
        runs[jobs] = RunCli("tournament " + ThreeBots() + " --openings " + Quoted(openings) + " --jobs " +
                            std::to_string(jobs) + " --results " + Quoted(results));
        ASSERT_EQ(runs[jobs].exitCode, 0) << runs[jobs].err;
    }
    EXPECT_EQ(runs[1].out, runs[2].out);
    const std::vector<std::string> one = GamesWithoutTimes(folder / "jobs1.jsonl");
    EXPECT_EQ(one.size(), 18u);
    EXPECT_EQ(one, GamesWithoutTimes(folder / "jobs2.jsonl"));
    EXPECT_THAT(runs[1].out, HasSubstr("AlphaBeta"));
}

// Starts dolmaro-cli with `arguments` (no shell) and its output thrown away.
pid_t StartCli(const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(DOLMARO_CLI)};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(DOLMARO_CLI, argv.data());
        _exit(127);
    }
    return pid;
}

int LinesIn(const std::string& path) {
    const std::string text = Slurp(path);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(TournamentCli, ARunKilledAtAnyPointResumesToTheSameTable) {
    TemporaryFolder folder;
    const std::string openings = folder.Write("openings.txt", kThreeOpenings);
    // The sleeper thinks 3 ms a move, so a game lasts long enough to be cut.
    setenv("DOLMARO_SLEEPER_MS", "3", 1);
    const std::vector<std::string> bots{PlayerPath("sleeper"), PlayerPath("greedy"), PlayerPath("alphabeta")};
    std::string botWords;
    for (const std::string& b : bots) botWords += Quoted(b) + " ";
    const CliRun whole = RunCli("tournament " + botWords + "--openings " + Quoted(openings));
    ASSERT_EQ(whole.exitCode, 0) << whole.err;

    for (const int gamesBeforeKill : {1, 3, 5}) {
        const std::string results = folder / ("killed" + std::to_string(gamesBeforeKill) + ".jsonl");
        std::vector<std::string> arguments{"tournament"};
        arguments.insert(arguments.end(), bots.begin(), bots.end());
        arguments.insert(arguments.end(), {"--openings", openings, "--jobs", "2", "--results", results});
        const pid_t pid = StartCli(arguments);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (LinesIn(results) < 1 + gamesBeforeKill && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const int recorded = LinesIn(results) - 1;
        ASSERT_GE(recorded, gamesBeforeKill);
        ASSERT_LT(recorded, 18) << "killed too late to test a resume";

        const CliRun resumed = RunCli("tournament " + botWords + "--openings " + Quoted(openings) + " --results " +
                                      Quoted(results) + " --resume");
        ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
        EXPECT_EQ(resumed.out, whole.out) << "killed after " << recorded << " games";
        EXPECT_EQ(GamesWithoutTimes(results).size(), 18u);
    }
    unsetenv("DOLMARO_SLEEPER_MS");
}

class ShardedTournament : public ::testing::Test {
protected:
    void SetUp() override {
        openings = folder.Write("openings.txt", kThreeOpenings);
        single = RunCli("tournament " + ThreeBots() + " --openings " + Quoted(openings) + " --jobs 1");
        ASSERT_EQ(single.exitCode, 0) << single.err;
        for (const int i : {1, 2, 3}) {
            const CliRun shard = RunCli("tournament " + ThreeBots() + " --openings " + Quoted(openings) + " --shard " +
                                        std::to_string(i) + "/3 --results " + Quoted(Shard(i)));
            ASSERT_EQ(shard.exitCode, 0) << shard.err;
        }
    }
    std::string Shard(int i) const { return folder / ("shard-" + std::to_string(i) + ".jsonl"); }
    std::string Shards(std::initializer_list<int> which) const {
        std::string words;
        for (const int i : which) words.append(" ").append(Quoted(Shard(i)));
        return words;
    }

    TemporaryFolder folder;
    std::string openings;
    CliRun single;
};

TEST_F(ShardedTournament, MergedShardsPrintWhatOneRunPrints) {
    for (const char* format : {"table", "csv", "json"}) {
        const std::string formatWord = std::string(" --format ") + format;
        const CliRun merged = RunCli("merge" + Shards({3, 1, 2}) + formatWord);
        ASSERT_EQ(merged.exitCode, 0) << merged.err;
        const CliRun one = RunCli("tournament " + ThreeBots() + " --openings " + Quoted(openings) + formatWord);
        EXPECT_EQ(merged.out, one.out) << format;
    }
    EXPECT_EQ(RunCli("merge" + Shards({1, 2, 3})).out, single.out);
    EXPECT_EQ(ReadResults(Shard(2)).shard.index, 2);
    EXPECT_EQ(ReadResults(Shard(2)).shard.count, 3);
    EXPECT_EQ(ReadResults(Shard(1)).games.size() + ReadResults(Shard(2)).games.size() +
                  ReadResults(Shard(3)).games.size(),
              18u);
}

// The game files list the games in id order, whether merged from shards or
// written by a run of two jobs without a results file of its own.
TEST_F(ShardedTournament, GameFilesAreInIdOrderFromEveryRoute) {
    const TournamentIdentity identity = ReadResults(Shard(1)).identity;
    const Schedule schedule(3, 0, 3);
    const std::string routes[] = {
        "merge" + Shards({3, 1, 2}),
        "tournament " + ThreeBots() + " --openings " + Quoted(openings) + " --jobs 2",
    };
    for (const std::string& route : routes) {
        const CliRun run = RunCli(route + " --ggf " + Quoted(folder / "g.ggf") + " --wthor " + Quoted(folder / "g.wtb"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, single.out) << route;
        const auto ggf = ParseGgf(Slurp(folder / "g.ggf"));
        ASSERT_TRUE(ggf) << route;
        ASSERT_EQ(ggf->size(), 18u) << route;
        for (int id = 0; id < 18; ++id) {
            EXPECT_EQ((*ggf)[id].black, identity.players[schedule.At(id).red].name) << route << " game " << id;
            EXPECT_EQ((*ggf)[id].white, identity.players[schedule.At(id).green].name) << route << " game " << id;
        }
        EXPECT_EQ(ReadGameFile(folder / "g.wtb").games.size(), 18u) << route;
    }
}

TEST_F(ShardedTournament, MissingDuplicatedOrForeignShardsAreNotMerged) {
    const std::string fewer = folder.Write("two-openings.txt", "f5d6\nf5f6\n");
    const std::string copiedBot = folder / "greedy-copy.so";
    std::filesystem::copy_file(PlayerPath("random"), copiedBot);
    {
        std::ofstream(copiedBot, std::ios::app) << "changed";  // same path's content differs
    }
    const CliRun otherOpenings =
        RunCli("tournament " + ThreeBots() + " --openings " + Quoted(fewer) + " --shard 3/3 --results " +
               Quoted(folder / "other-openings.jsonl"));
    ASSERT_EQ(otherOpenings.exitCode, 0) << otherOpenings.err;
    const CliRun otherBot = RunCli("tournament " + Quoted(PlayerPath("greedy")) + " " + Quoted(copiedBot) + " " +
                                   Quoted(PlayerPath("alphabeta")) + " --openings " + Quoted(openings) +
                                   " --shard 3/3 --results " + Quoted(folder / "other-bot.jsonl"));
    ASSERT_EQ(otherBot.exitCode, 0) << otherBot.err;

    const std::pair<std::string, std::string> cases[] = {
        {Shards({1, 2}), "6 of 18 games missing"},
        {Shards({1, 2, 3, 2}), "6 games recorded more than once"},
        {Shards({1, 2}) + " " + Quoted(folder / "other-openings.jsonl"), "openings: 2 recorded, 3 wanted"},
        {Shards({1, 2}) + " " + Quoted(folder / "other-bot.jsonl"), "player 2: library content (SHA-256) differs"},
        {Shards({1}) + " " + Quoted(folder / "absent.jsonl"), "absent.jsonl"},
    };
    for (const auto& [files, named] : cases) {
        const CliRun run = RunCli("merge" + files);
        EXPECT_EQ(run.exitCode, 2) << files;
        EXPECT_EQ(run.out, "") << files;
        EXPECT_THAT(run.err, HasSubstr(named)) << files;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(TournamentCli, GgfAndWthorFilesHoldEveryGame) {
    TemporaryFolder folder;
    const std::string openings = folder.Write("openings.txt", kThreeOpenings);
    const CliRun run = RunCli("tournament " + ThreeBots() + " --openings " + Quoted(openings) + " --results " +
                              Quoted(folder / "r.jsonl") + " --ggf " + Quoted(folder / "g.ggf") + " --wthor " +
                              Quoted(folder / "g.wtb"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ResultsContent results = ReadResults(folder / "r.jsonl");
    ASSERT_TRUE(results.ok()) << results.error;
    std::vector<GameRecord> games = results.games;
    std::sort(games.begin(), games.end(), [](auto& a, auto& b) { return a.id < b.id; });

    std::string error;
    const auto ggf = ParseGgf(Slurp(folder / "g.ggf"), &error);
    ASSERT_TRUE(ggf) << error;
    const GameFile wthor = ReadGameFile(folder / "g.wtb");
    ASSERT_TRUE(wthor.ok()) << wthor.error;
    ASSERT_EQ(ggf->size(), games.size());
    ASSERT_EQ(wthor.games.size(), games.size());
    for (std::size_t i = 0; i < games.size(); ++i) {
        const GameRecord& game = games[i];
        EXPECT_EQ((*ggf)[i].black, results.identity.players[game.red].name);
        const ReplayOutcome outcome = ReplayGame(wthor.games[i].moves);
        EXPECT_TRUE(outcome.ended) << "game " << game.id;
        EXPECT_EQ(outcome.red, game.redDiscs) << "game " << game.id;
        EXPECT_EQ(outcome.green, game.greenDiscs) << "game " << game.id;
    }
}

TEST(TournamentCli, ForfeitsAreReportedAndCounted) {
    TemporaryFolder folder;
    const std::string openings = folder.Write("openings.txt", "f5d6\n");
    const CliRun run = RunCli("tournament " + Quoted(PlayerPath("greedy")) + " " + Quoted(PlayerPath("crash_makemove")) +
                              " --openings " + Quoted(openings) + " --format csv");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("forfeit"));
    EXPECT_THAT(run.out, HasSubstr(",2,2.0,100.0,2,0,0,"));  // greedy: two games won
    EXPECT_THAT(run.out, HasSubstr(",2,0.0,0.0,0,0,2,"));    // the crasher: two lost
}

TEST(TournamentCli, SprtStopsOnceItDecides) {
    const CliRun run = RunCli("tournament " + Quoted(PlayerPath("alphabeta")) + " " + Quoted(PlayerPath("greedy")) +
                              " --sprt elo0=0 elo1=100 alpha=0.05 beta=0.05 --jobs 1");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr(": H1"));
    EXPECT_THAT(run.out, HasSubstr("SPRT LLR"));
    std::smatch games;
    ASSERT_TRUE(std::regex_search(run.out, games, std::regex("Games ([0-9]+): W"))) << run.out;
    EXPECT_LT(std::stoi(games[1]), 200) << "the 100 default openings make 200 games";
}

TEST(TournamentCli, BadInputExitsWithTwoAndOneLine) {
    TemporaryFolder folder;
    const std::string openings = folder.Write("openings.txt", kThreeOpenings);
    const std::string existing = folder.Write("existing.jsonl", "");
    const std::string two = Quoted(PlayerPath("greedy")) + " " + Quoted(PlayerPath("random"));
    const CliRun recorded = RunCli("tournament " + two + " --openings " + Quoted(openings) + " --results " +
                                   Quoted(folder / "recorded.jsonl"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::pair<std::string, std::string> cases[] = {
        {Quoted(PlayerPath("greedy")), "at least two"},
        {two + " --in-process", "--in-process"},
        {two + " --rounds 4", "--rounds"},
        {two + " --gauntlet 2", "--gauntlet 2"},
        {ThreeBots() + " --sprt elo0=0 elo1=5", "--sprt"},
        {two + " --sprt elo0=zero", "elo0=zero"},
        {two + " --resume", "--resume"},
        {two + " --results " + Quoted(existing), "existing.jsonl"},
        {two + " --shard 5/4", "5/4"},
        {two + " --format xml", "'xml'"},
        {two + " --jobs 0", "--jobs"},
        {two + " --openings " + Quoted(folder / "none.txt"), "none.txt"},
        {two + " --anchor Nobody", "Nobody"},
        {Quoted(PlayerPath("greedy")) + " " + Quoted(PlayerPath("nomakemove")), "MakeMove"},
        {two + " --openings " + Quoted(openings) + " --depth 3 --results " + Quoted(folder / "recorded.jsonl") +
             " --resume",
         "setting depth: 1 recorded, 3 wanted"},
        {two + " --openings " + Quoted(openings) + " --shard 1/2 --results " + Quoted(folder / "recorded.jsonl") +
             " --resume",
         "shard 1/1, not 1/2"},
    };
    for (const auto& [arguments, named] : cases) {
        const CliRun run = RunCli("tournament " + arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_THAT(run.err, HasSubstr(named)) << arguments;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(TournamentCli, EveryCommandHasHelp) {
    const CliRun all = RunCli("--help");
    EXPECT_EQ(all.exitCode, 0);
    for (const char* command : {"perft", "moves", "match", "replay", "league", "tournament", "merge"}) {
        EXPECT_THAT(all.out, HasSubstr(command));
        const CliRun help = RunCli(std::string(command) + " --help");
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_THAT(help.out, HasSubstr(std::string("dolmaro-cli ") + command)) << command;
    }
    EXPECT_THAT(RunCli("tournament --help").out, HasSubstr("--move-time"));
}

}  // namespace
}  // namespace dolmaro
