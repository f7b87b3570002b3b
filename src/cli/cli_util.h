// Small helpers shared by the subcommands of dolmaro-cli.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "players/player_loader.h"
#include "referee/match_state.h"

namespace dolmaro::cli {

inline constexpr int kExitBadInput = 2;

// Prints "dolmaro-cli: <message>" on standard error and returns kExitBadInput.
int Fail(const std::string& message);

// A usage error found while the command line is read: ends the parse, and
// main prints "dolmaro-cli: <message>" and exits with kExitBadInput.
[[noreturn]] void Refuse(const std::string& message);

// "bad number for --depth: 'deep'".
std::string BadNumber(const std::string& option, const std::string& value);

// The per-move limit of the command-line program unless --move-time says
// otherwise.
inline constexpr std::int64_t kDefaultMoveLimitMs = 10000;

// The settings of the matches played and of their players: --rounds 2|4,
// --depth N, --move-time MS, --game-time MS[+INC_MS], --memory-limit MIB,
// --player-logs DIR, and the flags --in-process and --no-sandbox.
struct MatchSettings {
    bool fourRounds = false;
    bool roundsGiven = false;  // --rounds was on the command line
    std::int32_t depth = 1;
    TimeControl time{kDefaultMoveLimitMs, 0, 0};
    PlayerOptions players;

    void ApplyTo(MatchState& match) const;
};

// Registers the match settings on a command (match, league, tournament);
// each value is checked as it is read.
void AddMatchSettings(CLI::App& command, MatchSettings& settings);

// An option whose value must not be empty, handed to `take` as it is read.
CLI::Option* AddValueOption(CLI::App& command, const std::string& name, const std::string& description,
                            std::function<void(const std::string&)> take);

// A whole number from `min` to `max` for `option`, or a usage error.
std::int64_t IntegerValue(const std::string& option, const std::string& value, std::int64_t min, std::int64_t max);

// The lines joined with "; ", for a one-line message.
std::string JoinedOnOneLine(const std::vector<std::string>& lines);

// The path made absolute, so that nothing a bot or a later change of folder
// does can send a file elsewhere.
std::string AbsolutePath(const std::string& path);

// The folder that would hold the file at `path` exists and may be written.
bool FolderIsWritable(const std::string& path);

}  // namespace dolmaro::cli
