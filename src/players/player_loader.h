// Accepting a player library: in its own sandboxed host process (the
// default) or, for debugging, inside this process.
#pragma once

#include <cstdint>
#include <string>

#include "players/player.h"

namespace dolmaro {

// The sandbox of an isolated player's host and its limits.
struct SandboxSettings {
    bool enabled = true;                                 // --no-sandbox clears it
    std::int64_t addressSpaceBytes = std::int64_t{2} << 30;  // RLIMIT_AS of the host
    std::int64_t cpuSeconds = 0;                         // RLIMIT_CPU; 0: none
    int openFiles = 32;                                  // RLIMIT_NOFILE
};

struct PlayerOptions {
    bool inProcess = false;  // --in-process: call the library in this process
    SandboxSettings sandbox;
    // Folder of the per-player logs of isolated players; "" picks the
    // default (see DefaultPlayerLogFolder in isolation/player_log.h).
    std::string logFolder;
    // An isolated player's log keeps this much of the bot's output.
    std::int64_t logLimitBytes = std::int64_t{1} << 20;
    // Time an isolated player may take to load (its constructors and
    // GetPlayerInfo) before it is refused.
    int loadTimeoutMs = 10000;
};

// Loads the library at `path` as a player.  Returns null with a one-line
// reason naming the file in `error` when it cannot be loaded, is not a
// regular file, or lacks a required export; `notAPlayer`, when given, is set
// in the last case.
PlayerRef LoadPlayer(const std::string& path, const PlayerOptions& options, std::string* error,
                     bool* notAPlayer = nullptr);

// A player whose functions are part of this program (benchmarks, tests).
PlayerRef InProcessPlayerOf(std::shared_ptr<const class PlayerLibrary> library);

}  // namespace dolmaro
