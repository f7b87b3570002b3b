// dolmaro-cli match RED_LIBRARY GREEN_LIBRARY [match settings] [--quiet] [--record FILE]
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/console_host.h"
#include "files/match_record.h"

namespace dolmaro::cli {

namespace {

struct MatchOptions {
    std::vector<std::string> libraries;
    MatchSettings settings;
    bool quiet = false;
    std::string recordPath;
};

// The checks that need every option read; false after reporting a problem.
bool CheckMatchOptions(const MatchOptions& options) {
    if (options.libraries.size() != 2) {
        return Fail("match needs two player libraries: RED_LIBRARY GREEN_LIBRARY"), false;
    }
    // Checked before the match, not after it.
    if (!options.recordPath.empty() && !FolderIsWritable(options.recordPath)) {
        return Fail("cannot write the match record '" + options.recordPath + "'"), false;
    }
    return true;
}

int RunMatch(const MatchOptions& options) {
    if (!CheckMatchOptions(options)) return kExitBadInput;

    ConsoleHost host;
    Referee referee(host);
    for (int s = 0; s < 2; ++s) {
        std::string error;
        PlayerRef player = LoadPlayer(options.libraries[s], options.settings.players, &error);
        if (!player) return Fail(error);
        referee.players[s].name = player->Name();
        referee.players[s].player = std::move(player);
    }
    options.settings.ApplyTo(referee.match);
    referee.league.quiet = options.quiet;

    referee.StartNewMatch();
    RunWhileTimerRuns(referee, host);

    if (!options.recordPath.empty() &&
        !WriteMatchRecordFile(options.recordPath, referee.match, referee.players)) {
        return Fail("cannot write the match record '" + options.recordPath + "'");
    }
    return 0;
}

}  // namespace

void AddMatchCommand(CLI::App& program, int& exitCode) {
    auto options = std::make_shared<MatchOptions>();
    CLI::App* command = program.add_subcommand(
        "match", "plays one match between two player libraries and prints every result box and the summary");
    command->add_option("LIBRARIES", options->libraries, "RED_LIBRARY GREEN_LIBRARY, the player libraries")->expected(0, 2);
    AddMatchSettings(*command, options->settings);
    command->add_flag("--quiet", options->quiet, "print no result boxes and no summary");
    AddValueOption(*command, "--record", "save the last game as a match record",
                   [options](const std::string& v) { options->recordPath = AbsolutePath(v); })
        ->type_name("FILE");
    command->callback([options, &exitCode] { exitCode = RunMatch(*options); });
}

}  // namespace dolmaro::cli
