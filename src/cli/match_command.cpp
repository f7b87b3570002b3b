// dolmaro-cli match RED_LIBRARY GREEN_LIBRARY [match settings] [--quiet] [--record FILE]
#include <optional>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/console_host.h"
#include "files/match_record.h"

namespace dolmaro::cli {

namespace {

struct MatchOptions {
    std::string libraries[2];
    MatchSettings settings;
    bool quiet = false;
    std::string recordPath;
};

// Parses the words after "match"; returns nothing after reporting an error.
std::optional<MatchOptions> ParseMatchOptions(const Args& args) {
    MatchOptions options;
    int libraries = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const bool hasValue = i + 1 < args.size();
        if (word == "--quiet") {
            options.quiet = true;
        } else if (MatchSettings::IsFlag(word)) {
            options.settings.SetFlag(word);
        } else if (MatchSettings::IsOption(word) || word == "--record") {
            if (!hasValue || args[i + 1].empty()) return Fail(word + " needs a value"), std::nullopt;
            const std::string& value = args[++i];
            if (word == "--record") options.recordPath = AbsolutePath(value);
            else if (!options.settings.Set(word, value)) return std::nullopt;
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

    referee.StartNewMatch();
    RunWhileTimerRuns(referee, host);

    if (!options->recordPath.empty() &&
        !WriteMatchRecordFile(options->recordPath, referee.match, referee.players)) {
        return Fail("cannot write the match record '" + options->recordPath + "'");
    }
    return 0;
}

}  // namespace dolmaro::cli
