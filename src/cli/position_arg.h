// Loading the position file named on the command line.
#pragma once

#include <optional>
#include <string>

#include "rules/board.h"

namespace dolmaro::cli {

struct LoadedPosition {
    Board board{};
    Colour sideToMove = RED;
};

// The position in the file, or nothing after printing why it cannot be used
// (the file cannot be opened, does not hold 65 integers, or its side to move
// is neither -1 nor 1).  Cells may hold any value: one that is neither a
// disc nor empty blocks lines like an empty square and cannot be played on.
std::optional<LoadedPosition> LoadPositionArgument(const std::string& path);

}  // namespace dolmaro::cli
