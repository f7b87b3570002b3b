#include "files/match_record.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "common/bot_text.h"
#include "files/file_io.h"
#include "files/position_file.h"

namespace dolmaro {

namespace {

constexpr const char* kForfeitPrefix = "forfeit: ";

void WriteLine(std::ostream& out, const std::string& text) {
    out << text << kLineEnd;
    out.flush();
}

void WritePosition(std::ostream& out, const Board& board, Colour side) {
    WriteLine(out, std::to_string(side));
    for (int row = 0; row < 8; ++row) {
        std::string line;
        for (int column = 0; column < 8; ++column) line += std::to_string(board[SquareIndex(column, row)]) + " ";
        WriteLine(out, line);
    }
}

// The next line without its line end; false at the end of the text.
bool NextLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool ParseMoveLine(const std::string& line, MoveRecord& move) {
    std::istringstream words(line);
    int colour = 0, column = 0, row = 0;
    std::string rest;
    if (!(words >> colour >> column >> row) || (words >> rest)) return false;
    if (!IsPlayerColour(static_cast<Colour>(colour)) || column < 0 || column > 7 || row < 0 || row > 7) return false;
    move.colour = static_cast<Colour>(colour);
    move.column = static_cast<std::int8_t>(column);
    move.row = static_cast<std::int8_t>(row);
    return true;
}

// The moves, up to the blank line that ends them, then the names and the
// forfeit line.
bool ParseRecordTail(std::istream& in, MatchRecordContent& content, std::string* error) {
    std::string line;
    if (!NextLine(in, line) || !line.empty()) return *error = "no blank line after the start position", false;
    while (NextLine(in, line) && !line.empty()) {
        MoveRecord move;
        if (!ParseMoveLine(line, move)) {
            return *error = "move " + std::to_string(content.moves.size() + 1) + ": '" + line +
                            "' is not COLOUR COLUMN ROW", false;
        }
        content.moves.push_back(move);
    }
    for (std::string& name : content.names) NextLine(in, name);
    if (NextLine(in, line) && line.starts_with(kForfeitPrefix)) content.forfeit = line.substr(std::string_view(kForfeitPrefix).size());
    return true;
}

bool ParseRecordPosition(std::istream& in, Board& board, Colour& side, const char* which, std::string* error) {
    side = EMPTY;
    if (ReadPosition(in, board, side) == 65 && IsPlayerColour(side)) {
        in.ignore(1 << 20, '\n');  // the rest of its last line
        return true;
    }
    *error = std::string("the ") + which + " position is not 65 whole numbers with -1 or 1 to move";
    return false;
}

}  // namespace

void WriteMatchRecord(std::ostream& out, const MatchState& match, const PlayerSlots& players) {
    // A forfeited game shows its real last position, not the scored one.
    if (match.forfeit) {
        WritePosition(out, match.forfeit->board, match.forfeit->side);
    } else {
        WritePosition(out, match.board, match.sideToMove);
    }
    WriteLine(out, "");
    WritePosition(out, match.startBoard, match.startSide);
    WriteLine(out, "");
    for (const MoveRecord& record : match.moveHistory) {
        WriteLine(out, std::to_string(record.colour) + " " + std::to_string(record.column) + " " +
                           std::to_string(record.row));
    }
    WriteLine(out, "");
    WriteLine(out, SafeBotText(players[0].name));
    WriteLine(out, SafeBotText(players[1].name));
    if (match.forfeit) WriteLine(out, kForfeitPrefix + SafeBotText(match.forfeit->Describe()));
}

bool WriteMatchRecordFile(const std::string& path, const MatchState& match, const PlayerSlots& players,
                          std::string* error) {
    return WriteFileAtomically(path, [&](std::ostream& out) { WriteMatchRecord(out, match, players); }, error);
}

std::optional<MatchRecordContent> ParseMatchRecord(std::string_view text, std::string* error) {
    std::istringstream in{std::string(text)};
    MatchRecordContent content;
    std::string line;
    if (!ParseRecordPosition(in, content.board, content.sideToMove, "current", error)) return std::nullopt;
    if (!NextLine(in, line) || !line.empty()) return *error = "no blank line after the current position", std::nullopt;
    if (!ParseRecordPosition(in, content.startBoard, content.startSide, "start", error)) return std::nullopt;
    if (!ParseRecordTail(in, content, error)) return std::nullopt;
    return content;
}

}  // namespace dolmaro
