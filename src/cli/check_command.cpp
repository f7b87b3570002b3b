// dolmaro-cli check LIBRARY [--positions N] [--seed S] [match settings]
//
// Exit code 0 when the player is ready for a tournament, 1 when it would
// forfeit games there (not a player, a crash, an illegal move, a time-out),
// 2 on bad input.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "authoring/bot_check.h"
#include "cli/cli_util.h"
#include "cli/commands.h"

namespace dolmaro::cli {

namespace {

struct CheckOptions {
    std::string library;
    MatchSettings settings;
    CheckSettings check;
};

int RunCheck(CheckOptions options) {
    if (options.library.empty()) return Fail("usage: dolmaro-cli check LIBRARY [--positions N] [--seed S]");
    if (!std::filesystem::exists(options.library)) return Fail("'" + options.library + "' does not exist");
    options.check.players = options.settings.players;
    options.check.time = options.settings.time;
    options.check.depth = options.settings.depth;
    const CheckReport report = CheckPlayer(options.library, options.check);
    std::cout << report.Text();
    return report.Ready() ? 0 : 1;
}

}  // namespace

void AddCheckCommand(CLI::App& program, int& exitCode) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App* command = program.add_subcommand(
        "check", "a compliance run before a bot is handed in: a report and a verdict (exit 1: it would forfeit)");
    command->add_option("LIBRARY", options->library, "the player library");
    AddMatchSettings(*command, options->settings);
    AddValueOption(*command, "--positions", "how many random positions to ask (200)", [options](const std::string& v) {
        options->check.randomPositions = static_cast<int>(IntegerValue("--positions", v, 1, 1000000));
    })->type_name("N");
    AddValueOption(*command, "--seed", "the seed of the random positions (1)", [options](const std::string& v) {
        options->check.seed = static_cast<std::uint64_t>(IntegerValue("--seed", v, 0, INT64_MAX));
    })->type_name("S");
    command->callback([options, &exitCode] { exitCode = RunCheck(*options); });
}

}  // namespace dolmaro::cli
