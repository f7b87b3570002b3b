#include "files/position_file.h"

#include <algorithm>
#include <istream>
#include <limits>
#include <optional>
#include <sstream>

#include "files/file_io.h"

namespace dolmaro {
namespace {

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// One signed 16-bit integer: blanks skipped, an optional sign, then decimal
// digits; the character after the digits stays unread.  Nothing when no
// digit comes or the value does not fit.
std::optional<std::int16_t> ExtractInt16(std::streambuf& in) {
    using Traits = std::streambuf::traits_type;
    int c = in.sgetc();
    while (c != Traits::eof() && IsBlank(c)) c = in.snextc();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = in.snextc();
    }
    if (c == Traits::eof() || !IsDigit(c)) return std::nullopt;
    constexpr long kLimit = 32768;  // magnitude of the most negative value
    long magnitude = 0;
    for (; c != Traits::eof() && IsDigit(c); c = in.snextc()) {
        magnitude = std::min(magnitude * 10 + (c - '0'), kLimit + 1);  // saturates, never overflows
    }
    const long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace

int ReadPosition(std::istream& in, Board& board, Colour& sideToMove) {
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr || !in.good()) return 0;
    const std::optional<std::int16_t> side = ExtractInt16(*buffer);
    if (!side) {
        in.setstate(std::ios::failbit);
        return 0;
    }
    if (IsPlayerColour(*side)) sideToMove = *side;
    for (int cell = 0; cell < 64; ++cell) {
        const std::optional<std::int16_t> value = ExtractInt16(*buffer);
        if (!value) {
            in.setstate(std::ios::failbit);
            return 1 + cell;
        }
        board[cell] = *value;
    }
    return 65;
}

bool LoadPositionFile(const std::string& path, Board& board, Colour& sideToMove, std::string* error) {
    Board newBoard = board;
    Colour newSide = sideToMove;
    const std::optional<int> read = ReadPositionFile(path, newBoard, newSide, error);
    if (!read) return false;
    if (*read != 65) {
        if (error) *error = "only " + std::to_string(*read) + " of its 65 numbers could be read";
        return false;
    }
    board = newBoard;
    sideToMove = newSide;
    return true;
}

std::optional<int> ReadPositionFile(const std::string& path, Board& board, Colour& sideToMove, std::string* error) {
    const std::optional<std::string> content = ReadWholeFile(path, error);
    if (!content) return std::nullopt;
    std::istringstream in(*content);
    return ReadPosition(in, board, sideToMove);
}

}  // namespace dolmaro
