// dolmaro-cli merge RESULTS... [--format table|csv|json] [--anchor NAME] [--sprt ...] [--ggf FILE] [--wthor FILE]
//
// Combines the results files of the shards of one tournament (or any files
// of it) and prints the report a single run of the whole tournament prints.
// The files must have been played by the same bots (by the content of their
// libraries: the paths may differ), with the same openings and settings.  A
// game of the schedule that no file holds, or one that two hold, is reported
// and nothing is merged (exit 2): a partial table is not mistaken for the
// final one.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <set>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/tournament_report.h"
#include "tournament/schedule.h"

namespace dolmaro::cli {
namespace {

struct MergeOptions {
    std::vector<std::string> files;
    ReportOptions report;
};

// Differences that make two files parts of different tournaments; the
// library paths may differ (a shard run from another folder).
std::vector<std::string> TournamentDifferences(const TournamentIdentity& first, TournamentIdentity other) {
    for (std::size_t i = 0; i < other.players.size() && i < first.players.size(); ++i) {
        other.players[i].library = first.players[i].library;
    }
    return IdentityDifferences(other, first);
}

// "12, 15, 18 and 3 more".
std::string SomeIds(const std::vector<int>& ids) {
    constexpr std::size_t kShown = 10;
    std::string text;
    for (std::size_t i = 0; i < ids.size() && i < kShown; ++i) text += (i ? ", " : "") + std::to_string(ids[i]);
    if (ids.size() > kShown) text += " and " + std::to_string(ids.size() - kShown) + " more";
    return text;
}

// What the files hold, read one game at a time: how often each id of the
// schedule is recorded (at most twice counted), the ids outside it, and the
// tally of the first record of each id.
struct MergedGames {
    TournamentIdentity identity;
    Schedule schedule;
    std::vector<std::uint8_t> records;  // by id
    std::set<int> unknown;
    Tally tally;
};

// Reads one file into `merged`; false after reporting a file that cannot be
// read or belongs to another tournament.
bool ReadInto(const std::string& file, const std::string& firstFile, bool first, MergedGames& merged) {
    ResultsReader reader(file);
    if (!reader.ok()) return Fail(reader.error()), false;
    if (first) {
        merged.identity = reader.identity();
        const TournamentSettings& settings = merged.identity.settings;
        merged.schedule = Schedule(static_cast<int>(merged.identity.players.size()), settings.gauntlet,
                                   static_cast<int>(merged.identity.openings.size()));
        merged.records.assign(static_cast<std::size_t>(merged.schedule.size()), 0);
        merged.tally = Tally(static_cast<int>(merged.identity.players.size()));
    }
    const std::vector<std::string> differences = TournamentDifferences(merged.identity, reader.identity());
    if (!differences.empty()) {
        return Fail("'" + file + "' is not of the tournament of '" + firstFile + "': " + JoinedOnOneLine(differences)),
               false;
    }
    GameRecord game;
    while (reader.Next(game)) {
        if (game.id < 0 || game.id >= merged.schedule.size()) {
            merged.unknown.insert(game.id);
            continue;
        }
        std::uint8_t& records = merged.records[static_cast<std::size_t>(game.id)];
        if (records == 0) merged.tally.Add(game);
        records = static_cast<std::uint8_t>(std::min(records + 1, 2));
    }
    if (!reader.ok()) return Fail(reader.error()), false;
    if (!reader.note().empty()) std::cerr << "dolmaro-cli: " << file << ": " << reader.note() << '\n';
    return true;
}

// Reports games missing or recorded more than once; true when there are none.
bool Complete(const MergedGames& merged) {
    std::vector<int> missing, duplicated;
    for (std::size_t id = 0; id < merged.records.size(); ++id) {
        if (merged.records[id] == 0) missing.push_back(static_cast<int>(id));
        if (merged.records[id] > 1) duplicated.push_back(static_cast<int>(id));
    }
    const std::vector<int> unknown(merged.unknown.begin(), merged.unknown.end());
    std::string problems;
    const auto add = [&](const std::vector<int>& ids, const std::string& what) {
        if (!ids.empty()) problems += (problems.empty() ? "" : "; ") + std::to_string(ids.size()) + what + SomeIds(ids);
    };
    add(missing, " of " + std::to_string(merged.records.size()) + " games missing: ");
    add(duplicated, " games recorded more than once: ");
    add(unknown, " games not in the schedule: ");
    if (!problems.empty()) return Fail("not merged: " + problems), false;
    return true;
}

int RunMerge(const MergeOptions& options) {
    if (options.files.empty()) return Fail("merge needs one or more results files");
    if (!OutputFilesWritable(options.report)) return kExitBadInput;
    MergedGames merged;
    for (std::size_t f = 0; f < options.files.size(); ++f) {
        if (!ReadInto(options.files[f], options.files.front(), f == 0, merged)) return kExitBadInput;
    }
    if (!Complete(merged)) return kExitBadInput;
    RatingOptions ratings;
    if (!RatingOptionsFor(options.report, merged.identity, ratings)) return kExitBadInput;
    std::cout << FinalReport(merged.identity, merged.tally, options.report, ratings) << std::flush;
    const std::vector<bool> every(merged.records.size(), true);
    return WriteGameFiles(merged.identity, options.files, every, options.report) ? 0 : kExitBadInput;
}

}  // namespace

void AddMergeCommand(CLI::App& program, int& exitCode) {
    auto options = std::make_shared<MergeOptions>();
    CLI::App* command = program.add_subcommand(
        "merge", "checks that results files (the shards of a tournament) make one whole tournament and prints its "
                 "report as a single run would");
    command->add_option("RESULTS", options->files, "results files of one tournament");
    AddReportOptions(*command, options->report);
    command->callback([options, &exitCode] { exitCode = RunMerge(*options); });
}

}  // namespace dolmaro::cli
