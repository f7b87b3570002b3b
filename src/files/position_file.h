// The position file: the side to move and the 64 cells as whitespace-separated
// integers.  The match record file begins with such a position.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "rules/board.h"

namespace dolmaro {

// Reads the side to move and then the cells, in file order, each as a signed
// 16-bit integer.  A value is stored only when its extraction succeeds; once
// one fails (no digit, out of range, end of input) every later place keeps
// its previous value.  A side to move other than RED or GREEN is not taken.
// Returns how many of the 65 values were extracted.
int ReadPosition(std::istream& in, Board& board, Colour& sideToMove);

// Reads a position file by path as ReadPosition does and gives how many
// values were read; a file that cannot be read reads nothing and gives
// nothing, with the reason in `error`.
std::optional<int> ReadPositionFile(const std::string& path, Board& board, Colour& sideToMove,
                                    std::string* error = nullptr);

// Reads a position file and takes the position only when all 65 values were
// read (the side to move as ReadPosition takes it).  Otherwise the board and
// the side to move are left as they were, and `error` says why.
bool LoadPositionFile(const std::string& path, Board& board, Colour& sideToMove, std::string* error = nullptr);

}  // namespace dolmaro
