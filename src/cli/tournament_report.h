// What `tournament` and `merge` print and write at the end: the report on
// standard output, computed from the tally of the games (which holds counts
// only, so the order the games came in changes nothing), and the games as
// GGF and WTHOR files, read back from the results files in game id order, so
// that one run, a resumed run and merged shards of the same tournament give
// the same text.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tournament/report.h"
#include "tournament/results_file.h"
#include "tournament/sprt.h"
#include "tournament/tally.h"

namespace dolmaro::cli {

struct ReportOptions {
    ReportFormat format = ReportFormat::kTable;
    std::string anchor;                // a player's name, rated 0; "": the mean is 0
    std::optional<SprtSettings> sprt;  // adds the test to the pair block
    std::string ggfPath;
    std::string wthorPath;
};

// --format table|csv|json, --anchor NAME, --sprt elo0=.. elo1=.. alpha=.. beta=..,
// --ggf FILE, --wthor FILE.
void AddReportOptions(CLI::App& command, ReportOptions& options);

// The rating options of the report; false after reporting an anchor that
// names no player.
bool RatingOptionsFor(const ReportOptions& options, const TournamentIdentity& identity, RatingOptions& ratings);

// The report of the tallied games.
std::string FinalReport(const TournamentIdentity& identity, const Tally& tally, const ReportOptions& options,
                        const RatingOptions& ratings);

// Writes the GGF and WTHOR files asked for with the games of `ids` (by id)
// from the results files; false after reporting a failure.
bool WriteGameFiles(const TournamentIdentity& identity, const std::vector<std::string>& resultsFiles,
                    const std::vector<bool>& ids, const ReportOptions& options);

// GGF or WTHOR files are asked for.
bool WantsGameFiles(const ReportOptions& options);

// The output folders of the files asked for can be written; false after
// reporting one that cannot (checked before any game is played).
bool OutputFilesWritable(const ReportOptions& options);

}  // namespace dolmaro::cli
