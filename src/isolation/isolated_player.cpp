// Placeholder until the host process lands: isolated players run in process.
#include "isolation/isolated_player.h"

namespace dolmaro {

PlayerRef LaunchIsolatedPlayer(const std::string& path, const PlayerOptions& options, std::string* error) {
    PlayerOptions inProcess = options;
    inProcess.inProcess = true;
    return LoadPlayer(path, inProcess, error);
}

}  // namespace dolmaro
