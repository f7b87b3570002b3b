#include "cli/tournament_report.h"

#include <algorithm>
#include <map>

#include "cli/cli_util.h"
#include "files/file_io.h"
#include "tournament/game_export.h"

namespace dolmaro::cli {
namespace {

double SprtNumber(const std::string& item, const std::string& text, double min, double max) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size() && value >= min && value <= max) return value;
    } catch (const std::exception&) {
    }
    Refuse("bad value in --sprt: '" + item + "'");
}

// "elo0=0 elo1=5 alpha=0.05 beta=0.05"; keys left out keep their defaults.
SprtSettings ParseSprt(const std::vector<std::string>& items) {
    SprtSettings sprt;
    const std::map<std::string, double*> keys = {
        {"elo0", &sprt.elo0}, {"elo1", &sprt.elo1}, {"alpha", &sprt.alpha}, {"beta", &sprt.beta}};
    for (const std::string& item : items) {
        const std::size_t equals = item.find('=');
        const auto key = keys.find(item.substr(0, equals));
        if (equals == std::string::npos || key == keys.end()) {
            Refuse("--sprt takes elo0=.. elo1=.. alpha=.. beta=.., not '" + item + "'");
        }
        const bool probability = key->first == "alpha" || key->first == "beta";
        *key->second = SprtNumber(item, item.substr(equals + 1), probability ? 1e-9 : -2000,
                                  probability ? 0.5 : 2000);
    }
    if (sprt.elo1 <= sprt.elo0) Refuse("--sprt needs elo1 greater than elo0");
    return sprt;
}

bool Writable(const std::string& path) {
    return path.empty() || FolderIsWritable(path) || (Fail("cannot write '" + path + "'"), false);
}

}  // namespace

void AddReportOptions(CLI::App& command, ReportOptions& options) {
    AddValueOption(command, "--format", "the report: table, csv or json (table)", [&options](const std::string& v) {
        const std::optional<ReportFormat> format = ParseReportFormat(v);
        if (!format) Refuse("--format takes table, csv or json, not '" + v + "'");
        options.format = *format;
    })->type_name("FORMAT");
    AddValueOption(command, "--anchor", "the player rated 0 (by default the mean rating is 0)",
                   [&options](const std::string& v) { options.anchor = v; })
        ->type_name("NAME");
    command
        .add_option_function<std::vector<std::string>>(
            "--sprt", [&options](const std::vector<std::string>& items) { options.sprt = ParseSprt(items); },
            "sequential test of two players; stops the games once it decides (defaults 0, 5, 0.05, 0.05)")
        ->expected(1, 4)
        ->type_name("elo0=E elo1=E alpha=P beta=P");
    AddValueOption(command, "--ggf", "write every game to FILE in GGF",
                   [&options](const std::string& v) { options.ggfPath = AbsolutePath(v); })
        ->type_name("FILE");
    AddValueOption(command, "--wthor", "write every game to FILE as a WTHOR database (.wtb)",
                   [&options](const std::string& v) { options.wthorPath = AbsolutePath(v); })
        ->type_name("FILE");
}

bool RatingOptionsFor(const ReportOptions& options, const TournamentIdentity& identity, RatingOptions& ratings) {
    ratings = {};
    if (options.anchor.empty()) return true;
    const auto& players = identity.players;
    const auto found = std::find_if(players.begin(), players.end(),
                                    [&](const TournamentPlayer& p) { return p.name == options.anchor; });
    if (found == players.end()) return Fail("--anchor: no player is named '" + options.anchor + "'"), false;
    ratings.anchor = static_cast<int>(found - players.begin());
    return true;
}

std::string FinalReport(const TournamentIdentity& identity, const Tally& tally, const ReportOptions& options,
                        const RatingOptions& ratings) {
    return FormatReport(Summarise(identity.players, tally, ratings, options.sprt), options.format);
}

bool WriteGameFiles(const TournamentIdentity& identity, const std::vector<std::string>& resultsFiles,
                    const std::vector<bool>& ids, const ReportOptions& options) {
    std::string error;
    const auto failed = [&error](const std::string& what) {
        return Fail("cannot write the " + what + (error.empty() ? "" : ": " + error)), false;
    };
    if (!options.ggfPath.empty() && !ExportGgf(options.ggfPath, identity, resultsFiles, ids, &error)) {
        return failed("GGF file '" + options.ggfPath + "'");
    }
    if (!options.wthorPath.empty() && !ExportWthor(options.wthorPath, resultsFiles, ids, &error)) {
        return failed("WTHOR file '" + options.wthorPath + "'");
    }
    return true;
}

bool WantsGameFiles(const ReportOptions& options) { return !options.ggfPath.empty() || !options.wthorPath.empty(); }

bool OutputFilesWritable(const ReportOptions& options) {
    return Writable(options.ggfPath) && Writable(options.wthorPath);
}

}  // namespace dolmaro::cli
