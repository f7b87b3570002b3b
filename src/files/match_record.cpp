#include "files/match_record.h"

#include <ostream>

#include "common/bot_text.h"
#include "files/file_io.h"

namespace dolmaro {

namespace {

constexpr const char* kLineEnd = "\r\n";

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

}  // namespace

void WriteMatchRecord(std::ostream& out, const MatchState& match, const PlayerSlots& players) {
    WritePosition(out, match.board, match.sideToMove);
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
}

bool WriteMatchRecordFile(const std::string& path, const MatchState& match, const PlayerSlots& players) {
    return WriteFileAtomically(path, [&](std::ostream& out) { WriteMatchRecord(out, match, players); });
}

}  // namespace dolmaro
