// dolmaro-cli check LIBRARY [--positions N] [--seed S] [match settings]
#include <filesystem>
#include <iostream>
#include <optional>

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

bool SetCheckOption(CheckSettings& check, const std::string& word, const std::string& value) {
    const std::optional<std::int64_t> number =
        word == "--positions" ? ParseInteger(value, 1, 1000000) : ParseInteger(value, 0, INT64_MAX);
    if (!number) return Fail("bad number for " + word + ": '" + value + "'"), false;
    if (word == "--positions") check.randomPositions = static_cast<int>(*number);
    else check.seed = static_cast<std::uint64_t>(*number);
    return true;
}

// Parses the words after "check"; returns nothing after reporting an error.
std::optional<CheckOptions> ParseCheckOptions(const Args& args) {
    CheckOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const bool ownOption = word == "--positions" || word == "--seed";
        if (MatchSettings::IsFlag(word)) {
            options.settings.SetFlag(word);
        } else if (MatchSettings::IsOption(word) || ownOption) {
            if (i + 1 >= args.size() || args[i + 1].empty()) return Fail(word + " needs a value"), std::nullopt;
            const std::string& value = args[++i];
            if (!(ownOption ? SetCheckOption(options.check, word, value) : options.settings.Set(word, value))) {
                return std::nullopt;
            }
        } else if (word.starts_with("--") || !options.library.empty()) {
            return Fail("unexpected argument '" + word + "'"), std::nullopt;
        } else {
            options.library = word;
        }
    }
    if (options.library.empty()) return Fail("usage: dolmaro-cli check LIBRARY [--positions N] [--seed S]"), std::nullopt;
    if (!std::filesystem::exists(options.library)) return Fail("'" + options.library + "' does not exist"), std::nullopt;
    options.check.players = options.settings.players;
    options.check.time = options.settings.time;
    options.check.depth = options.settings.depth;
    return options;
}

}  // namespace

// Exit code 0 when the player is ready for a tournament, 1 when it would
// forfeit games there (not a player, a crash, an illegal move, a time-out),
// 2 on bad input.
int RunCheck(const Args& args) {
    const std::optional<CheckOptions> options = ParseCheckOptions(args);
    if (!options) return kExitBadInput;
    const CheckReport report = CheckPlayer(options->library, options->check);
    std::cout << report.Text();
    return report.Ready() ? 0 : 1;
}

}  // namespace dolmaro::cli
