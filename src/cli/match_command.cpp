// dolmaro-cli match RED_LIBRARY GREEN_LIBRARY [match settings] [--quiet] [--verbose]
//                   [--from POSITION_FILE] [--record FILE] [--record-all FOLDER]
#include <filesystem>
#include <optional>

#include "authoring/match_watch.h"
#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/console_host.h"
#include "cli/position_arg.h"
#include "files/match_record.h"

namespace dolmaro::cli {

namespace {

struct MatchOptions {
    std::string libraries[2];
    MatchSettings settings;
    bool quiet = false;
    bool verbose = false;
    std::string recordPath;
    std::string recordFolder;
    std::optional<LoadedPosition> from;
};

bool TakesValue(const std::string& word) { return word == "--record" || word == "--record-all" || word == "--from"; }

// The value of --record, --record-all or --from; false after reporting it.
bool SetMatchOption(MatchOptions& options, const std::string& word, const std::string& value) {
    if (word == "--record") options.recordPath = AbsolutePath(value);
    if (word == "--record-all") options.recordFolder = AbsolutePath(value);
    if (word == "--from") options.from = LoadPositionArgument(value);
    return word != "--from" || options.from.has_value();
}

// The folder of --record-all, made when missing; false after reporting it.
bool PrepareRecordFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !FolderIsWritable(GameRecordPath(folder, 1))) {
        return Fail("cannot write match records into '" + folder + "'"), false;
    }
    return true;
}

// Parses the words after "match"; returns nothing after reporting an error.
std::optional<MatchOptions> ParseMatchOptions(const Args& args) {
    MatchOptions options;
    int libraries = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const bool hasValue = i + 1 < args.size();
        if (word == "--quiet") {
            options.quiet = true;
        } else if (word == "--verbose") {
            options.verbose = true;
        } else if (MatchSettings::IsFlag(word)) {
            options.settings.SetFlag(word);
        } else if (MatchSettings::IsOption(word) || TakesValue(word)) {
            if (!hasValue || args[i + 1].empty()) return Fail(word + " needs a value"), std::nullopt;
            const std::string& value = args[++i];
            if (!(TakesValue(word) ? SetMatchOption(options, word, value) : options.settings.Set(word, value))) {
                return std::nullopt;
            }
        } else if (word.starts_with("--") || libraries == 2) {
            return Fail("unexpected argument '" + word + "'"), std::nullopt;
        } else {
            options.libraries[libraries++] = word;
        }
    }
    if (libraries != 2) return Fail("match needs two player libraries: RED_LIBRARY GREEN_LIBRARY"), std::nullopt;
    // Checked before the match, not after it.
    if (!options.recordPath.empty() && !FolderIsWritable(options.recordPath)) {
        return Fail("cannot write the match record '" + options.recordPath + "'"), std::nullopt;
    }
    if (!options.recordFolder.empty() && !PrepareRecordFolder(options.recordFolder)) return std::nullopt;
    return options;
}

}  // namespace

int RunMatch(const Args& args) {
    const std::optional<MatchOptions> options = ParseMatchOptions(args);
    if (!options) return kExitBadInput;

    ConsoleHost host;
    Referee referee(host);
    for (int s = 0; s < 2; ++s) {
        std::string error;
        PlayerRef player = LoadPlayer(options->libraries[s], options->settings.players, &error);
        if (!player) return Fail(error);
        referee.players[s].name = player->Name();
        referee.players[s].player = std::move(player);
    }
    options->settings.ApplyTo(referee.match);
    referee.league.quiet = options->quiet;
    if (options->from) referee.match.startPosition = {options->from->board, options->from->sideToMove};

    MatchWatch watch;
    if (options->verbose) watch.onLine = [](const std::string& line) { std::cout << line << '\n'; };
    bool recorded = true;
    if (!options->recordFolder.empty()) {
        watch.onGameEnd = [&](int game, const MatchState& match) {
            recorded = WriteMatchRecordFile(GameRecordPath(options->recordFolder, game), match, referee.players) &&
                       recorded;
        };
    }
    referee.StartNewMatch();
    RunWatchedMatch(referee, host, watch);

    if (!recorded) return Fail("cannot write match records into '" + options->recordFolder + "'");
    if (!options->recordPath.empty() &&
        !WriteMatchRecordFile(options->recordPath, referee.match, referee.players)) {
        return Fail("cannot write the match record '" + options->recordPath + "'");
    }
    return 0;
}

}  // namespace dolmaro::cli
