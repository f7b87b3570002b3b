// The match record file: the current position, the start position of the
// game, its moves and the two names, with CR LF line ends.  It begins with a
// position, so it also reads back as a position file.
#pragma once

#include <iosfwd>
#include <string>

#include "players/player_slots.h"
#include "referee/match_state.h"

namespace dolmaro {

// Writes the record, flushing after every line.
void WriteMatchRecord(std::ostream& out, const MatchState& match, const PlayerSlots& players);

// Writes the record to a file: into a temporary file beside it, renamed over
// the target only when everything was written, so a failure never leaves a
// half-written record.  Returns false when the file could not be written.
bool WriteMatchRecordFile(const std::string& path, const MatchState& match, const PlayerSlots& players);

}  // namespace dolmaro
