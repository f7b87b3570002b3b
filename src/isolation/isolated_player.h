// A player library in its own sandboxed host process (dolmaro-player-host).
#pragma once

#include <string>

#include "players/player_loader.h"

namespace dolmaro {

// Reads the library once into a private snapshot, starts a host on it and
// asks for the player's name.  Returns null with a one-line reason naming
// the file in `error` when the file is not a regular file, cannot be read,
// is not a player, or no host can be started.
PlayerRef LaunchIsolatedPlayer(const std::string& path, const PlayerOptions& options, std::string* error);

}  // namespace dolmaro
