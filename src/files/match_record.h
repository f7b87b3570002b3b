// The match record file: the current position, the start position of the
// game, its moves and the two names, with CR LF line ends.  It begins with a
// position, so it also reads back as a position file.  A game lost by a
// forfeit is recorded with the position on the board when it happened (not
// the board filled to score it), and a last line "forfeit: " with
// ForfeitRecord::Describe.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "players/player_slots.h"
#include "referee/match_state.h"

namespace dolmaro {

// Writes the record, flushing after every line.
void WriteMatchRecord(std::ostream& out, const MatchState& match, const PlayerSlots& players);

// Writes the record to a file: into a temporary file beside it, renamed over
// the target only when everything was written, so a failure never leaves a
// half-written record.  Returns false, with the reason in `error`, when the
// file could not be written.
bool WriteMatchRecordFile(const std::string& path, const MatchState& match, const PlayerSlots& players,
                          std::string* error = nullptr);

// A match record read back.
struct MatchRecordContent {
    Board board{};
    Colour sideToMove = RED;
    Board startBoard{};
    Colour startSide = RED;
    std::vector<MoveRecord> moves;  // colour, column and row of each move
    std::string names[2];           // RED's, GREEN's
    std::string forfeit;            // the forfeit line's text; empty when none
};

// Reads a match record as WriteMatchRecord writes it (either line end).
// Returns nothing, with the reason in `error`, when it is not one.
std::optional<MatchRecordContent> ParseMatchRecord(std::string_view text, std::string* error);

}  // namespace dolmaro
