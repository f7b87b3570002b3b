// Small helpers shared by the subcommands of dolmaro-cli.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "referee/match_state.h"

namespace dolmaro::cli {

inline constexpr int kExitBadInput = 2;

// Prints "dolmaro-cli: <message>" on standard error and returns kExitBadInput.
int Fail(const std::string& message);

// The whole text as a decimal integer within [min, max], or nothing.
std::optional<std::int64_t> ParseInteger(const std::string& text, std::int64_t min, std::int64_t max);

// The settings of the matches played, from --rounds 2|4 and --depth N.
struct MatchSettings {
    bool fourRounds = false;
    std::int32_t depth = 1;

    static bool IsOption(const std::string& word) { return word == "--rounds" || word == "--depth"; }
    // Takes the value of --rounds or --depth; false after reporting a bad one.
    bool Set(const std::string& word, const std::string& value);
    void ApplyTo(MatchState& match) const;
};

// The folder that would hold the file at `path` exists and may be written.
bool FolderIsWritable(const std::string& path);

}  // namespace dolmaro::cli
