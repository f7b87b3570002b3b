#include "cli/cli_util.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

namespace dolmaro::cli {

int Fail(const std::string& message) {
    std::cerr << "dolmaro-cli: " << message << '\n';
    return kExitBadInput;
}

void Refuse(const std::string& message) { throw CLI::ValidationError(message); }

std::string BadNumber(const std::string& option, const std::string& value) {
    return "bad number for " + option + ": '" + value + "'";
}

std::int64_t IntegerValue(const std::string& option, const std::string& value, std::int64_t min, std::int64_t max) {
    const std::optional<std::int64_t> number = ParseInteger(value, min, max);
    if (!number) Refuse(BadNumber(option, value));
    return *number;
}

CLI::Option* AddValueOption(CLI::App& command, const std::string& name, const std::string& description,
                            std::function<void(const std::string&)> take) {
    return command.add_option_function<std::string>(
        name,
        [name, take = std::move(take)](const std::string& value) {
            if (value.empty()) Refuse(name + " needs a value");
            take(value);
        },
        description);
}

namespace {

void AddLimitOptions(CLI::App& command, MatchSettings& s) {
    AddValueOption(command, "--move-time", "limit per move in ms, 0 for none (10000)", [&s](const std::string& v) {
        s.time.moveLimitMs = IntegerValue("--move-time", v, 0, kMaxLimitMs);
    })->type_name("MS");
    AddValueOption(command, "--game-time", "budget per side and game in ms, with an increment per move",
                   [&s](const std::string& v) {
                       const std::optional<TimeBudget> budget = ParseTimeBudget(v);
                       if (!budget) Refuse(BadNumber("--game-time", v));
                       s.time.gameBudgetMs = budget->budgetMs;
                       s.time.incrementMs = budget->incrementMs;
                   })
        ->type_name("MS[+INC_MS]");
}

void AddPlayerOptions(CLI::App& command, MatchSettings& s) {
    command.add_flag_callback("--in-process", [&s] { s.players.inProcess = true; },
                              "call the player libraries in this process (for debugging)");
    command.add_flag_callback("--no-sandbox", [&s] { s.players.sandbox.enabled = false; },
                              "run the players' host processes without their sandbox");
    AddValueOption(command, "--memory-limit", "address space of each player's host in MiB (2048)",
                   [&s](const std::string& v) {
                       s.players.sandbox.addressSpaceBytes = IntegerValue("--memory-limit", v, 16, 1 << 20) << 20;
                   })
        ->type_name("MIB");
    AddValueOption(command, "--player-logs", "where the players' standard output and error are kept",
                   [&s](const std::string& v) { s.players.logFolder = AbsolutePath(v); })
        ->type_name("DIR");
}

}  // namespace

void AddMatchSettings(CLI::App& command, MatchSettings& s) {
    AddValueOption(command, "--rounds", "rounds per match, 2 or 4 (2)", [&s](const std::string& v) {
        const std::int64_t rounds = IntegerValue("--rounds", v, 2, 4);
        if (rounds == 3) Refuse(BadNumber("--rounds", v));
        s.fourRounds = rounds == 4;
        s.roundsGiven = true;
    })->type_name("2|4");
    AddValueOption(command, "--depth", "search depth handed to the players (1)", [&s](const std::string& v) {
        s.depth = static_cast<std::int32_t>(IntegerValue("--depth", v, -1000000, 1000000));
    })->type_name("N");
    AddLimitOptions(command, s);
    AddPlayerOptions(command, s);
}

void MatchSettings::ApplyTo(MatchState& match) const {
    match.fourRoundMatches = fourRounds;
    match.searchDepth = depth;
    match.timeControl = time;
}

std::string JoinedOnOneLine(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "; ") + line;
    return text;
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.lexically_normal().string();
}

bool FolderIsWritable(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

}  // namespace dolmaro::cli
