// dolmaro-cli merge RESULTS... [--format table|csv|json] [--anchor NAME] [--sprt ...] [--ggf FILE] [--wthor FILE]
//
// Combines the results files of the shards of one tournament (or any files
// of it) and prints the report a single run of the whole tournament prints.
// The files must have been played by the same bots (by the content of their
// libraries: the paths may differ), with the same openings and settings.  A
// game of the schedule that no file holds, or one that two hold, is reported
// and nothing is merged (exit 2): a partial table is not mistaken for the
// final one.
#include <iostream>
#include <map>
#include <memory>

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

// The games of every file, or nothing after reporting a file that cannot be
// read or belongs to another tournament.
std::optional<std::map<int, std::vector<GameRecord>>> ReadAll(const std::vector<std::string>& files,
                                                             TournamentIdentity& identity) {
    std::map<int, std::vector<GameRecord>> byId;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const ResultsContent content = ReadResults(files[f]);
        if (!content.ok()) return Fail(content.error), std::nullopt;
        if (!content.note.empty()) std::cerr << "dolmaro-cli: " << files[f] << ": " << content.note << '\n';
        if (f == 0) identity = content.identity;
        const std::vector<std::string> differences = TournamentDifferences(identity, content.identity);
        if (!differences.empty()) {
            return Fail("'" + files[f] + "' is not of the tournament of '" + files[0] +
                        "': " + JoinedOnOneLine(differences)),
                   std::nullopt;
        }
        for (const GameRecord& game : content.games) byId[game.id].push_back(game);
    }
    return byId;
}

// Reports games missing or recorded more than once; true when there are none.
bool Complete(const TournamentIdentity& identity, const std::map<int, std::vector<GameRecord>>& byId) {
    const std::vector<ScheduledGame> schedule =
        MakeSchedule(static_cast<int>(identity.players.size()), identity.settings.gauntlet,
                     static_cast<int>(identity.openings.size()));
    std::vector<int> missing, duplicated, unknown;
    for (const ScheduledGame& game : schedule) {
        if (!byId.contains(game.id)) missing.push_back(game.id);
    }
    for (const auto& [id, games] : byId) {
        if (id < 0 || id >= static_cast<int>(schedule.size())) unknown.push_back(id);
        else if (games.size() > 1) duplicated.push_back(id);
    }
    std::string problems;
    const auto add = [&](const std::vector<int>& ids, const std::string& what) {
        if (!ids.empty()) problems += (problems.empty() ? "" : "; ") + std::to_string(ids.size()) + what + SomeIds(ids);
    };
    add(missing, " of " + std::to_string(schedule.size()) + " games missing: ");
    add(duplicated, " games recorded more than once: ");
    add(unknown, " games not in the schedule: ");
    if (!problems.empty()) return Fail("not merged: " + problems), false;
    return true;
}

int RunMerge(const MergeOptions& options) {
    if (options.files.empty()) return Fail("merge needs one or more results files");
    if (!OutputFilesWritable(options.report)) return kExitBadInput;
    TournamentIdentity identity;
    const auto byId = ReadAll(options.files, identity);
    if (!byId || !Complete(identity, *byId)) return kExitBadInput;
    RatingOptions ratings;
    if (!RatingOptionsFor(options.report, identity, ratings)) return kExitBadInput;
    std::vector<GameRecord> games;
    for (const auto& [id, recorded] : *byId) games.push_back(recorded.front());
    std::cout << FinalReport(identity, games, options.report, ratings) << std::flush;
    return WriteGameFiles(identity, games, options.report) ? 0 : kExitBadInput;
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
