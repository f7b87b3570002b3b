// Recorded games: reading WTHOR database files, transcript text files and
// the program's match records, and replaying a game from the opening of
// round 0 (RED, the WTHOR black, moves first) or from a match record's start
// position.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board.h"

namespace dolmaro {

// The moves of one game as cell indices (column + 8 * row), in the order
// played; passes are not stored.
struct RecordedGame {
    std::vector<std::uint8_t> moves;
    int recordedBlackDiscs = -1;  // black's disc count as a WTHOR file records it; -1 when unknown
    // Where a match record's game starts; absent: the opening of round 0.
    struct Start {
        Board board{};
        Colour sideToMove = RED;
    };
    std::optional<Start> start;
};

// A file's games, or why it could not be read.
struct GameFile {
    std::vector<RecordedGame> games;
    std::string error;  // empty when the file was read
    bool ok() const { return error.empty(); }
};

// A WTHOR file (.wtb): a 16-byte header, then 68 bytes per game.
GameFile ParseWthor(std::string_view bytes);

// One game per line, squares written as a column letter and a row digit
// ("f5d6c3", either case, blanks allowed between squares); blank lines are
// skipped.
GameFile ParseTranscript(std::string_view text);

// The squares as a transcript line, lower case and without blanks: "f5d6c3".
std::string TranscriptText(std::span<const std::uint8_t> moves);

// The game of a match record file (see files/match_record.h).
GameFile ParseMatchRecordGame(std::string_view text);

// Reads a file of any kind: WTHOR when the name ends in .wtb or the bytes
// have the shape of one, a match record when the name ends in .position or
// the text begins with a number, a transcript otherwise.
GameFile ReadGameFile(const std::string& path);

struct ReplayOutcome {
    int red = 0;  // discs when the replay stopped
    int green = 0;
    int empty = 0;
    bool ended = false;     // neither side can move
    int illegalMove = 0;    // 1-based index of the first move that was not legal; 0 when none
    int illegalSquare = -1; // its cell
};

// Replays the moves from the opening of round 0, passing for a side that
// has no legal move, and stops at the first move that is not legal.
ReplayOutcome ReplayGame(std::span<const std::uint8_t> moves);

// The same from the game's own start.  A cell that holds neither disc is
// never played on and turns nothing, and counts as empty.
ReplayOutcome ReplayGame(const RecordedGame& game);

// Black's score as WTHOR records it: the empty cells go to the winner, a
// draw splits them.
int WthorBlackScore(int blackDiscs, int whiteDiscs);

}  // namespace dolmaro
