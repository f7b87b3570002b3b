#include "cli/position_arg.h"

#include "cli/cli_util.h"
#include "files/position_file.h"

namespace dolmaro::cli {

std::optional<LoadedPosition> LoadPositionArgument(const std::string& path) {
    LoadedPosition position;
    position.sideToMove = EMPTY;  // stays so when the file's side to move is not taken
    const std::optional<int> read = ReadPositionFile(path, position.board, position.sideToMove);
    if (!read) {
        Fail("position file '" + path + "' cannot be opened");
        return std::nullopt;
    }
    if (*read < 65) {
        Fail("malformed position file '" + path + "': integer " + std::to_string(*read + 1) +
             " of 65 is missing or not a whole number from -32768 to 32767");
        return std::nullopt;
    }
    if (!IsPlayerColour(position.sideToMove)) {
        Fail("malformed position file '" + path + "': the side to move must be -1 (red) or 1 (green)");
        return std::nullopt;
    }
    return position;
}

}  // namespace dolmaro::cli
