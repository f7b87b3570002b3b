// The GGF and WTHOR files of a tournament, written at the end by reading the
// games back from its results files one line at a time, in game id order
// whatever order they were played and recorded in, so that neither the
// games nor the exported text are ever held whole in memory.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "tournament/game_record.h"
#include "tournament/results_file.h"

namespace dolmaro {

using GameVisitor = std::function<void(const GameRecord&)>;

// Calls `visit` for every game whose id is set in `ids`, in id order, each
// once (the first record of an id), reading the results files together: the
// file whose last game read has the lowest id is read next, and only games
// read before a lower id are held until it comes.  False, with the reason in
// `error`, when a file cannot be read or holds none of a wanted id.
bool ForEachInIdOrder(const std::vector<std::string>& files, const std::vector<bool>& ids, const GameVisitor& visit,
                      std::string* error);

// Streams the content into `path`: a regular or missing file is replaced
// once the content is complete (it goes to NAME.partial-PID beside it first,
// which is removed on a failure); anything else (a pipe, a device) is
// written in place.  `write` returns false to give up.
bool WriteStreamed(const std::string& path, const std::function<bool(std::ostream&)>& write);

// The games of `ids` from the results files as a GGF file (a line per game)
// and as a WTHOR database; false with the reason in `error`.
bool ExportGgf(const std::string& path, const TournamentIdentity& identity, const std::vector<std::string>& files,
               const std::vector<bool>& ids, std::string* error);
bool ExportWthor(const std::string& path, const std::vector<std::string>& files, const std::vector<bool>& ids,
                 std::string* error);

}  // namespace dolmaro
