#include "cli/cli_util.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

namespace dolmaro::cli {

int Fail(const std::string& message) {
    std::cerr << "dolmaro-cli: " << message << '\n';
    return kExitBadInput;
}

namespace {

bool BadNumber(const std::string& word, const std::string& value) {
    return Fail("bad number for " + word + ": '" + value + "'"), false;
}

// "MS" or "MS+INC_MS" for --game-time.
bool SetGameTime(TimeControl& time, const std::string& word, const std::string& value) {
    const std::optional<TimeBudget> budget = ParseTimeBudget(value);
    if (!budget) return BadNumber(word, value);
    time.gameBudgetMs = budget->budgetMs;
    time.incrementMs = budget->incrementMs;
    return true;
}

}  // namespace

bool MatchSettings::IsOption(const std::string& word) {
    return word == "--rounds" || word == "--depth" || word == "--move-time" || word == "--game-time" ||
           word == "--memory-limit" || word == "--player-logs";
}

bool MatchSettings::Set(const std::string& word, const std::string& value) {
    if (word == "--game-time") return SetGameTime(time, word, value);
    if (word == "--player-logs") {
        players.logFolder = AbsolutePath(value);
        return true;
    }
    if (word == "--rounds") {
        const std::optional<std::int64_t> rounds = ParseInteger(value, 2, 4);
        if (!rounds || *rounds == 3) return BadNumber(word, value);
        fourRounds = *rounds == 4;
    } else if (word == "--depth") {
        const std::optional<std::int64_t> number = ParseInteger(value, -1000000, 1000000);
        if (!number) return BadNumber(word, value);
        depth = static_cast<std::int32_t>(*number);
    } else if (word == "--move-time") {
        // 0 turns the limit off.
        const std::optional<std::int64_t> limit = ParseInteger(value, 0, kMaxLimitMs);
        if (!limit) return BadNumber(word, value);
        time.moveLimitMs = *limit;
    } else {  // --memory-limit, in MiB
        const std::optional<std::int64_t> mebibytes = ParseInteger(value, 16, 1 << 20);
        if (!mebibytes) return BadNumber(word, value);
        players.sandbox.addressSpaceBytes = *mebibytes << 20;
    }
    return true;
}

void MatchSettings::SetFlag(const std::string& word) {
    if (word == "--in-process") players.inProcess = true;
    if (word == "--no-sandbox") players.sandbox.enabled = false;
}

void MatchSettings::ApplyTo(MatchState& match) const {
    match.fourRoundMatches = fourRounds;
    match.searchDepth = depth;
    match.timeControl = time;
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
