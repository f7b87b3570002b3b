// dolmaro-cli match RED_LIBRARY GREEN_LIBRARY [match settings] [--quiet] [--verbose]
//                   [--from POSITION_FILE] [--record FILE] [--record-all FOLDER]
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authoring/match_watch.h"
#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/console_host.h"
#include "cli/position_arg.h"
#include "files/match_record.h"

namespace dolmaro::cli {

namespace {

struct MatchOptions {
    std::vector<std::string> libraries;
    MatchSettings settings;
    bool quiet = false;
    bool verbose = false;
    std::string recordPath;
    std::string recordFolder;
    std::string fromPath;
};

// The folder of --record-all, made when missing; false after reporting it.
bool PrepareRecordFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !FolderIsWritable(GameRecordPath(folder, 1))) {
        return Fail("cannot write match records into '" + folder + "'"), false;
    }
    return true;
}

// The checks that need every option read; false after reporting a problem.
bool CheckMatchOptions(const MatchOptions& options) {
    if (options.libraries.size() != 2) {
        return Fail("match needs two player libraries: RED_LIBRARY GREEN_LIBRARY"), false;
    }
    // Checked before the match, not after it.
    if (!options.recordPath.empty() && !FolderIsWritable(options.recordPath)) {
        return Fail("cannot write the match record '" + options.recordPath + "'"), false;
    }
    return options.recordFolder.empty() || PrepareRecordFolder(options.recordFolder);
}

int RunMatch(const MatchOptions& options) {
    if (!CheckMatchOptions(options)) return kExitBadInput;
    std::optional<LoadedPosition> from;
    if (!options.fromPath.empty() && !(from = LoadPositionArgument(options.fromPath))) return kExitBadInput;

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
    if (from) referee.match.startPosition = {from->board, from->sideToMove};

    MatchWatch watch;
    if (options.verbose) watch.onLine = [](const std::string& line) { std::cout << line << '\n'; };
    bool recorded = true;
    if (!options.recordFolder.empty()) {
        watch.onGameEnd = [&](int game, const MatchState& match) {
            recorded = WriteMatchRecordFile(GameRecordPath(options.recordFolder, game), match, referee.players) &&
                       recorded;
        };
    }
    referee.StartNewMatch();
    RunWatchedMatch(referee, host, watch);

    if (!recorded) return Fail("cannot write match records into '" + options.recordFolder + "'");
    if (!options.recordPath.empty() && !WriteMatchRecordFile(options.recordPath, referee.match, referee.players)) {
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
    command->add_flag("--verbose", options->verbose, "print every move with its evaluation text as the game goes");
    AddValueOption(*command, "--from", "start every round from this position file instead of the opening",
                   [options](const std::string& v) { options->fromPath = v; })
        ->type_name("POSITION_FILE");
    AddValueOption(*command, "--record", "save the last game as a match record",
                   [options](const std::string& v) { options->recordPath = AbsolutePath(v); })
        ->type_name("FILE");
    AddValueOption(*command, "--record-all", "save every game as FOLDER/game-N.position",
                   [options](const std::string& v) { options->recordFolder = AbsolutePath(v); })
        ->type_name("FOLDER");
    command->callback([options, &exitCode] { exitCode = RunMatch(*options); });
}

}  // namespace dolmaro::cli
