// The league file: a league's entries with their statistics, its pairing
// cursor and its flags, as plain text lines.
//
//     number of entries n
//     first index
//     second index
//     quiet              0 or 1
//     running            0 or 1
//     finished           0 or 1
//   then for each entry, in entry order:
//     library path       up to 299 characters
//     name               up to 299 characters
//     disc total         (the column "Points")
//     played
//     won
//     draw
//     lost
//     time               milliseconds
//
// Every line ends in CR LF when written; a line feed alone is accepted when
// reading.  Numbers are signed decimal 32-bit integers, but for the time,
// which is 64-bit.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "common/bot_text.h"
#include "league/league.h"
#include "players/player_loader.h"

namespace dolmaro {

// The longest library path or name a league file can hold.
inline constexpr std::size_t kLeagueTextMax = kBotTextMax;

// Whether a league file can keep this library path; when not (too long, or a
// line break in it), false with the reason in `error`.  A library is to be
// refused for a league with this reason before it plays.
bool LibraryPathFits(const std::string& path, std::string* error = nullptr);

// A new league entry for the player library at `path` (kept as given), or
// nothing with the reason in `error`: a path the league file cannot keep, or
// a library that is not a player.
std::optional<LeagueEntry> MakeLeagueEntry(const std::string& path, const PlayerOptions& options, std::string* error);
// The same for every entry of the league: false, with the reason for the
// first whose path cannot be kept naming the entry ("player 'Alpha': the
// library path ...").
bool LeaguePathsFit(const League& league, std::string* error = nullptr);

// Writes the league.  A name is written as SafeBotText makes it, so that no
// name can change the file's structure.  When an entry's library path cannot
// be kept (see LibraryPathFits), nothing is written and `out` is failed.
void WriteLeague(std::ostream& out, const League& league);

// Writes the file into a temporary file beside `path` and renames it over
// `path` only once everything was written, so a failure never destroys the
// previous file.  Returns false, with the reason in `error`, when the file
// could not be written; the league is unchanged either way.
bool WriteLeagueFile(const std::string& path, const League& league, std::string* error = nullptr);

struct LeagueFileResult {
    bool opened = false;    // false: the file could not be read; the league is left empty
    bool isLeague = false;  // its header (count, cursor, flags) was read in full: it is a league file
    bool complete = false;  // every value announced was read
    std::string problem;    // what stopped the reading, when not complete
    // "Library <path> could not be loaded!", one per entry whose library
    // could not be loaded, in entry order.
    std::vector<std::string> unloadedLibraries;
};

// Replaces the league's entries by those of the file and sets the cursor and
// the flags from it, then loads each entry's library from its path.  The
// names are the file's; GetPlayerInfo is not called.
//
// The old entries are dropped first, whatever follows; their libraries stay
// loaded while a player slot still refers to them.  When the file cannot be
// opened the league is left empty and the cursor and flags keep their values.
// Reading stops at the first bad value (a negative number of entries, a flag
// other than 0 or 1, a number that does not fit its type, a text line longer than 299 characters, a
// missing line end before a text line, or the end of the file before the
// announced entries): the cursor and flags read before it are kept and the
// later ones keep their previous values; every entry read in full before it
// is kept, and an entry cut short is not added.
// The bots are loaded as `options` say (in their hosts, or in this process).
LeagueFileResult ReadLeagueFile(const std::string& path, League& league, const PlayerOptions& options);

// Reads a league file as ReadLeagueFile does, but only a league file replaces
// anything: when the file cannot be read or its header is not a league's
// (result.isLeague false), the league keeps its entries, cursor and flags.
LeagueFileResult LoadLeagueFile(const std::string& path, League& league, const PlayerOptions& options);

}  // namespace dolmaro
