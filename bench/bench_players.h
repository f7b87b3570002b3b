// The sample players and the options the benchmarks run isolated players with.
#pragma once

#include <filesystem>
#include <string>

#include "players/player_loader.h"

namespace dolmaro::bench {

inline std::string PlayerPath(const char* name) { return std::string(DOLMARO_PLAYERS_DIR) + "/" + name + ".so"; }

inline PlayerOptions IsolatedOptions(bool sandbox) {
    PlayerOptions options;
    options.sandbox.enabled = sandbox;
    options.logFolder = (std::filesystem::temp_directory_path() / "dolmaro-bench-logs").string();
    return options;
}

}  // namespace dolmaro::bench
