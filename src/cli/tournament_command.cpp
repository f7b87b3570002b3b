// dolmaro-cli tournament LIBRARY... [options]
//
// Plays a round robin (or a gauntlet) of the given player libraries over an
// opening suite: every pair plays every opening twice, colours swapped, one
// game per schedule entry (see tournament/schedule.h).  Every bot runs in
// hosts of its own, started afresh for every game from the snapshot of its
// library taken when the tournament began.
//
// Games are handed out by id (the schedule is a formula, never a list) and
// played --jobs at a time; each is tallied and appended to the results file
// as it finishes, in any order, and nothing else of it is kept.  The report
// is computed from the tally's counts and the GGF and WTHOR files are read
// back from the results file in game id order at the end, so neither depends
// on --jobs, on the order the games finished, or on whether the run was
// stopped and resumed; the memory used does not grow with the games played.
// --ggf and --wthor are written once the games end, from the results file (a
// temporary one without --results): a run stopped before that writes neither
// and leaves an existing one as it was, and --resume writes them whole.
//
// Standard output holds only the final report.  Standard error has the
// progress (a line rewritten in place on a terminal, else a plain line every
// few seconds), the forfeits, the tables of --report-every and the SPRT's
// decision.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/tournament_report.h"
#include "common/text_format.h"
#include "tournament/openings.h"
#include "tournament/tournament_run.h"

namespace dolmaro::cli {
namespace {

struct TournamentOptions {
    std::vector<std::string> libraries;
    MatchSettings settings;
    ReportOptions report;
    int gauntlet = 0;
    std::string openingsPath;  // "": the compiled-in default suite
    std::size_t openingsCount = 0;  // 0: all
    std::optional<std::uint64_t> openingsSeed;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string resultsPath;
    bool resume = false;
    int reportEvery = 0;
    Shard shard;
};

bool CheckTournamentOptions(const TournamentOptions& o) {
    const auto fail = [](const std::string& message) { return Fail(message), false; };
    const int players = static_cast<int>(o.libraries.size());
    if (players < 2) return fail("tournament needs at least two player libraries");
    if (o.settings.players.inProcess) return fail("--in-process is not for tournaments: every bot plays in its own host");
    if (o.settings.roundsGiven) return fail("--rounds does not apply to tournaments: each schedule entry is one game");
    if (o.gauntlet >= players) return fail("--gauntlet " + std::to_string(o.gauntlet) + " leaves no opponents");
    if (o.report.sprt && players != 2) return fail("--sprt needs exactly two player libraries");
    if (o.resume && o.resultsPath.empty()) return fail("--resume needs --results FILE");
    if (!o.resultsPath.empty() && !o.resume && std::filesystem::exists(o.resultsPath)) {
        return fail("the results file '" + o.resultsPath + "' exists: give --resume to go on with it");
    }
    if (!o.resultsPath.empty() && !FolderIsWritable(o.resultsPath)) {
        return fail("cannot write the results file '" + o.resultsPath + "'");
    }
    return OutputFilesWritable(o.report);
}

std::optional<std::vector<std::string>> ChooseOpenings(const TournamentOptions& o) {
    const OpeningSuite suite = o.openingsPath.empty() ? ParseOpenings(DefaultOpeningsText()) : ReadOpenings(o.openingsPath);
    if (!suite.ok()) return Fail("openings: " + suite.error), std::nullopt;
    const std::size_t count = o.openingsCount == 0 ? suite.openings.size() : o.openingsCount;
    if (o.openingsSeed) return SampleOpenings(suite.openings, count, *o.openingsSeed);
    return FirstOpenings(suite.openings, count);
}

// Names as the bots give them, made distinct ("Greedy", "Greedy #2") so the
// table tells two entries of one bot apart.
std::vector<std::string> DistinctNames(const std::vector<Entrant>& entrants) {
    std::vector<std::string> names;
    std::map<std::string, int> seen;
    for (const Entrant& entrant : entrants) {
        const int count = ++seen[entrant.name];
        names.push_back(count == 1 ? entrant.name : entrant.name + " #" + std::to_string(count));
    }
    return names;
}

TournamentIdentity IdentityOf(const TournamentOptions& o, const std::vector<Entrant>& entrants,
                              std::vector<std::string> openings) {
    TournamentIdentity identity;
    const std::vector<std::string> names = DistinctNames(entrants);
    for (std::size_t i = 0; i < entrants.size(); ++i) {
        identity.players.push_back({names[i], o.libraries[i], entrants[i].snapshot->sha256()});
    }
    identity.openings = std::move(openings);
    const TimeControl& time = o.settings.time;
    identity.settings = {.gauntlet = o.gauntlet, .depth = o.settings.depth, .moveTimeMs = time.moveLimitMs,
                         .gameTimeMs = time.gameBudgetMs, .sandbox = o.settings.players.sandbox.enabled,
                         .gameIncrementMs = time.incrementMs};
    return identity;
}

std::string ShardText(const Shard& shard) { return std::to_string(shard.index) + "/" + std::to_string(shard.count); }

// The results file: created, or read and continued with --resume; without
// --results, a temporary one when GGF or WTHOR files are asked for, which
// they are written from at the end.
struct ResultsStore {
    std::unique_ptr<ResultsWriter> writer;  // null when no file is written
    std::string path;                       // the file written
    bool temporary = false;                 // removed at the end
    std::vector<bool> recorded;             // by id: the games the file holds
    int recordedGames = 0;
    Tally tally;                            // of the recorded games
    ~ResultsStore() {
        if (temporary) std::filesystem::remove(path);
    }
    ResultsStore() = default;
    ResultsStore(ResultsStore&&) = delete;
};

bool CheckHeader(const std::string& path, const ResultsReader& reader, const TournamentIdentity& identity,
                 const Shard& shard) {
    const std::vector<std::string> differences = IdentityDifferences(reader.identity(), identity);
    if (!differences.empty()) return Fail("'" + path + "' holds another tournament: " + JoinedOnOneLine(differences)), false;
    if (reader.shard().index != shard.index || reader.shard().count != shard.count) {
        return Fail("'" + path + "' holds shard " + ShardText(reader.shard()) + ", not " + ShardText(shard)), false;
    }
    return true;
}

// Reads the recorded games into the store (the first record of each id);
// false after reporting a file that is not of this tournament.
bool ReadRecorded(const std::string& path, const Schedule& schedule, const TournamentIdentity& identity,
                  const Shard& shard, ResultsStore& store) {
    ResultsReader reader(path);
    if (!reader.ok()) return Fail(reader.error()), false;
    if (!CheckHeader(path, reader, identity, shard)) return false;
    GameRecord game;
    while (reader.Next(game)) {
        if (!schedule.Holds({game.id, game.red, game.green, game.opening}) || !shard.Keeps(game.id)) {
            return Fail("'" + path + "': game " + std::to_string(game.id) + " is not in the schedule"), false;
        }
        if (store.recorded[static_cast<std::size_t>(game.id)]) continue;
        store.recorded[static_cast<std::size_t>(game.id)] = true;
        ++store.recordedGames;
        store.tally.Add(game);
    }
    if (!reader.ok()) return Fail(reader.error()), false;
    if (!reader.note().empty()) std::cerr << "dolmaro-cli: " << path << ": " << reader.note() << '\n';
    std::string error;
    store.writer = ResultsWriter::Resume(path, reader.identity(), reader.keptBytes(), &error);
    return store.writer || (Fail(error), false);
}

// A new file in the temporary folder for the results of a run without --results.
std::string TemporaryResultsPath() {
    std::string path = (std::filesystem::temp_directory_path() / "dolmaro-results-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return {};
    ::close(fd);
    return path;
}

bool OpenResults(const TournamentOptions& o, const TournamentIdentity& identity, const Schedule& schedule,
                 ResultsStore& store) {
    store.recorded.assign(static_cast<std::size_t>(schedule.size()), false);
    store.tally = Tally(static_cast<int>(identity.players.size()));
    store.path = o.resultsPath;
    if (o.resultsPath.empty()) {
        if (!WantsGameFiles(o.report)) return true;
        store.path = TemporaryResultsPath();
        store.temporary = !store.path.empty();
        if (!store.temporary) return Fail("cannot make a temporary results file for the game files"), false;
    }
    if (o.resume && std::filesystem::exists(o.resultsPath)) return ReadRecorded(o.resultsPath, schedule, identity, o.shard, store);
    std::string error;
    store.writer = ResultsWriter::Create(store.path, identity, &error, o.shard);
    return store.writer || (Fail(error), false);
}

// Standard error while the games are played.
class StatusLines {
public:
    explicit StatusLines(int total) : terminal_(isatty(STDERR_FILENO) == 1) { progress_.total = total; }

    void GameDone(int done) {
        progress_.done = done;
        ++progress_.doneThisRun;
        const auto now = Clock::now();
        progress_.elapsedSeconds = std::chrono::duration<double>(now - start_).count();
        const auto interval = terminal_ ? std::chrono::milliseconds(100) : std::chrono::milliseconds(5000);
        if (now - lastShown_ < interval && progress_.done < progress_.total) return;
        lastShown_ = now;
        std::cerr << ProgressLine(progress_, terminal_) << std::flush;
    }
    // A message of its own line, above a terminal's progress line.
    void Say(const std::string& text) {
        const std::lock_guard lock(mutex_);
        std::cerr << (terminal_ ? "\r\x1b[K" : "") << text << std::flush;
    }
    void Finish() {
        if (terminal_) std::cerr << '\n';
    }

private:
    using Clock = std::chrono::steady_clock;
    bool terminal_;
    Progress progress_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastShown_{};
    std::mutex mutex_;
};

// Takes each finished game: tallies it, appends it to the results file,
// shows the progress, prints the table every --report-every games and stops
// the schedule when the SPRT decides.
class GameCollector {
public:
    GameCollector(const TournamentOptions& options, const TournamentIdentity& identity, const RatingOptions& ratings,
                  ResultsStore& store, StatusLines& status)
        : options_(options), identity_(identity), ratings_(ratings), store_(store), status_(status) {}

    // False to start no further game.
    bool Take(const GameRecord& game) {
        store_.tally.Add(game);
        store_.recorded[static_cast<std::size_t>(game.id)] = true;
        if (store_.writer && !store_.writer->Append(game)) {
            writeFailed_ = true;
            return false;
        }
        ++playedThisRun_;
        status_.GameDone(store_.recordedGames + playedThisRun_);
        if (options_.reportEvery > 0 && playedThisRun_ % options_.reportEvery == 0) {
            status_.Say(FinalReport(identity_, store_.tally, options_.report, ratings_) + '\n');
        }
        return !SprtDecided();
    }
    bool SprtDecided() const {
        if (!options_.report.sprt) return false;
        return RunSprt(store_.tally.Pentanomial(0, 1), *options_.report.sprt).decision != SprtDecision::kContinue;
    }

    bool writeFailed_ = false;

private:
    const TournamentOptions& options_;
    const TournamentIdentity& identity_;
    const RatingOptions& ratings_;
    ResultsStore& store_;
    StatusLines& status_;
    int playedThisRun_ = 0;
};

void SaySprtDecision(const Tally& tally, const SprtSettings& settings, StatusLines& status) {
    const SprtState state = RunSprt(tally.Pentanomial(0, 1), settings);
    status.Say(FormatText("SPRT after %d games: LLR %.2f (%.2f, %.2f): %s\n", tally.games(), state.llr,
                          state.lowerBound, state.upperBound, SprtDecisionName(state.decision)));
}

struct Prepared {
    TournamentIdentity identity;
    RatingOptions ratings;
    GamePlan plan;
};

std::optional<Prepared> Prepare(const TournamentOptions& o) {
    Prepared p;
    const std::optional<std::vector<std::string>> openings = ChooseOpenings(o);
    if (!openings) return std::nullopt;
    std::string error;
    std::optional<std::vector<Entrant>> entrants = AdmitEntrants(o.libraries, o.settings.players, &error);
    if (!entrants) return Fail(error), std::nullopt;
    p.identity = IdentityOf(o, *entrants, *openings);
    if (!RatingOptionsFor(o.report, p.identity, p.ratings)) return std::nullopt;
    const int players = static_cast<int>(entrants->size());
    p.plan = {.entrants = std::move(*entrants), .openings = *openings,
              .schedule = Schedule(players, o.gauntlet, static_cast<int>(openings->size())), .shard = o.shard,
              .recorded = {}, .rules = {o.settings.depth, o.settings.time}, .playerOptions = o.settings.players, .jobs = o.jobs};
    for (std::size_t i = 0; i < p.plan.entrants.size(); ++i) p.plan.entrants[i].name = p.identity.players[i].name;
    return p;
}

int RunTournament(const TournamentOptions& o) {
    if (!CheckTournamentOptions(o)) return kExitBadInput;
    std::optional<Prepared> prepared = Prepare(o);
    if (!prepared) return kExitBadInput;
    ResultsStore store;
    if (!OpenResults(o, prepared->identity, prepared->plan.schedule, store)) return kExitBadInput;
    prepared->plan.recorded = store.recorded;

    StatusLines status(o.shard.CountOf(prepared->plan.schedule.size()));
    GameCollector collector(o, prepared->identity, prepared->ratings, store, status);
    if (!collector.SprtDecided()) {
        PlayGames(prepared->plan, [&](const GameRecord& game) { return collector.Take(game); },
                  [&](const ForfeitRecord& forfeit) { status.Say("dolmaro-cli: forfeit: " + forfeit.Describe() + '\n'); });
    }
    status.Finish();
    if (collector.writeFailed_) return Fail("cannot write the results file '" + store.path + "'");
    if (o.report.sprt) SaySprtDecision(store.tally, *o.report.sprt, status);
    std::cout << FinalReport(prepared->identity, store.tally, o.report, prepared->ratings) << std::flush;
    return WriteGameFiles(prepared->identity, {store.path}, store.recorded, o.report) ? 0 : kExitBadInput;
}

void AddScheduleOptions(CLI::App& command, TournamentOptions& o) {
    AddValueOption(command, "--gauntlet", "the first K libraries play every other one (and not each other)",
                   [&o](const std::string& v) { o.gauntlet = static_cast<int>(IntegerValue("--gauntlet", v, 0, 100000)); })
        ->type_name("K");
    AddValueOption(command, "--openings", "opening suite, one transcript a line (the built-in suite of 100)",
                   [&o](const std::string& v) { o.openingsPath = v; })
        ->type_name("FILE");
    AddValueOption(command, "--openings-count", "play only the first N openings (or N sampled)",
                   [&o](const std::string& v) { o.openingsCount = IntegerValue("--openings-count", v, 1, 1000000); })
        ->type_name("N");
    AddValueOption(command, "--openings-sample", "pick the openings at random with this seed",
                   [&o](const std::string& v) {
                       o.openingsSeed = static_cast<std::uint64_t>(IntegerValue("--openings-sample", v, 0, INT64_MAX));
                   })
        ->type_name("SEED");
    AddValueOption(command, "--shard", "play only the games whose id % N is I-1", [&o](const std::string& v) {
        std::string error;
        const std::optional<Shard> shard = ParseShard(v, &error);
        if (!shard) Refuse("--shard: " + error);
        o.shard = *shard;
    })->type_name("I/N");
}

void AddRunOptions(CLI::App& command, TournamentOptions& o) {
    AddValueOption(command, "--jobs", "games played at once (the number of cores)",
                   [&o](const std::string& v) { o.jobs = static_cast<int>(IntegerValue("--jobs", v, 1, 1024)); })
        ->type_name("N");
    AddValueOption(command, "--results", "append every game to FILE (JSON lines); an existing file needs --resume",
                   [&o](const std::string& v) { o.resultsPath = AbsolutePath(v); })
        ->type_name("FILE");
    command.add_flag("--resume", o.resume, "go on with the games the results file does not hold yet");
    AddValueOption(command, "--report-every", "print the table on standard error every K games", [&o](const std::string& v) {
        o.reportEvery = static_cast<int>(IntegerValue("--report-every", v, 1, 1000000000));
    })->type_name("K");
}

}  // namespace

void AddTournamentCommand(CLI::App& program, int& exitCode) {
    auto options = std::make_shared<TournamentOptions>();
    CLI::App* command = program.add_subcommand(
        "tournament", "plays a round robin or gauntlet over an opening suite, every bot in its own host, and reports "
                      "standings, ratings and the crosstable");
    command->add_option("LIBRARIES", options->libraries, "the player libraries, two or more");
    AddScheduleOptions(*command, *options);
    AddRunOptions(*command, *options);
    AddReportOptions(*command, options->report);
    AddMatchSettings(*command, options->settings);
    command->callback([options, &exitCode] { exitCode = RunTournament(*options); });
}

}  // namespace dolmaro::cli
