// Small helpers shared by the subcommands of dolmaro-cli.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/numbers.h"
#include "players/player_loader.h"
#include "referee/match_state.h"

namespace dolmaro::cli {

inline constexpr int kExitBadInput = 2;

// Prints "dolmaro-cli: <message>" on standard error and returns kExitBadInput.
int Fail(const std::string& message);

// The per-move limit of the command-line program unless --move-time says
// otherwise.
inline constexpr std::int64_t kDefaultMoveLimitMs = 10000;

// The settings of the matches played and of their players: --rounds 2|4,
// --depth N, --move-time MS, --game-time MS[+INC_MS], --memory-limit MIB,
// --player-logs DIR, and the flags --in-process and --no-sandbox.
struct MatchSettings {
    bool fourRounds = false;
    std::int32_t depth = 1;
    TimeControl time{kDefaultMoveLimitMs, 0, 0};
    PlayerOptions players;

    // An option that takes a value.
    static bool IsOption(const std::string& word);
    // An option without a value.
    static bool IsFlag(const std::string& word) { return word == "--in-process" || word == "--no-sandbox"; }
    // Takes the value of an option; false after reporting a bad one.
    bool Set(const std::string& word, const std::string& value);
    void SetFlag(const std::string& word);
    void ApplyTo(MatchState& match) const;
};

// The path made absolute, so that nothing a bot or a later change of folder
// does can send a file elsewhere.
std::string AbsolutePath(const std::string& path);

// The folder that would hold the file at `path` exists and may be written.
bool FolderIsWritable(const std::string& path);

}  // namespace dolmaro::cli
