#include "league/league_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string_view>

#include "common/numbers.h"
#include "files/file_io.h"
#include "players/player_library.h"
#include "players/player_loader.h"

namespace dolmaro {

namespace {

// Reads the values of a league file one by one.  Each Read... returns false
// at the first bad value and leaves the reason in problem().
class LeagueFileReader {
public:
    explicit LeagueFileReader(const std::string& content) : text_(content) {}

    // A whitespace-separated signed decimal integer of the type of `value`;
    // blanks and line ends before it are skipped.
    template <typename Int>
    bool ReadNumber(Int& value, const char* what) {
        const std::string_view token = NextToken();
        if (token.empty()) return Fail(std::string("the file ends before the ") + what);
        // A plus sign is taken, as a number read from a text stream may carry
        // one, but not before a minus sign.
        const std::optional<std::int64_t> number =
            token.starts_with("+-") ? std::nullopt
                                    : ParseInteger(std::string(token), std::numeric_limits<Int>::min(),
                                                   std::numeric_limits<Int>::max());
        if (!number) {
            return Fail(std::string(what) + " '" + std::string(token) + "' is not a " +
                        std::to_string(8 * sizeof(Int)) + "-bit integer");
        }
        value = static_cast<Int>(*number);
        return true;
    }

    bool ReadCount(std::int32_t& count) {
        if (!ReadNumber(count, "number of entries")) return false;
        if (count < 0) return Fail("the number of entries " + std::to_string(count) + " is negative");
        return true;
    }

    bool ReadFlag(bool& flag, const char* what) {
        const std::string_view token = NextToken();
        if (token.empty()) return Fail(std::string("the file ends before the ") + what + " flag");
        if (token != "0" && token != "1") return Fail(std::string(what) + " must be 0 or 1, not '" + std::string(token) + "'");
        flag = token == "1";
        return true;
    }

    // Ends the line of the number just read: blanks, then CR LF or LF.
    bool EndNumberLine() {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) ++position_;
        if (text_.compare(position_, 2, kLineEnd) == 0) {
            position_ += 2;
        } else if (text_.compare(position_, 1, "\n") == 0) {
            position_ += 1;
        } else {
            return Fail(position_ < text_.size() ? "a number line goes on after its number"
                                                 : "the file ends before an entry's library path");
        }
        return true;
    }

    // A whole line up to its line end, which is not part of the text.
    bool ReadTextLine(std::string& line, const char* what) {
        tokenStart_ = position_;
        const std::size_t end = text_.find('\n', position_);
        if (end == std::string::npos) return Fail(std::string("the file ends inside the ") + what);
        std::size_t length = end - position_;
        if (length > 0 && text_[end - 1] == '\r') --length;
        if (length > kLeagueTextMax) return Fail(std::string("the ") + what + " is longer than 299 characters");
        line.assign(text_, position_, length);
        position_ = end + 1;
        return true;
    }

    const std::string& problem() const { return problem_; }

private:
    std::string_view NextToken() {
        auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
        while (position_ < text_.size() && isSpace(text_[position_])) ++position_;
        tokenStart_ = position_;
        while (position_ < text_.size() && !isSpace(text_[position_])) ++position_;
        return std::string_view(text_).substr(tokenStart_, position_ - tokenStart_);
    }

    bool Fail(const std::string& reason) {
        const auto line = std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(tokenStart_), '\n') + 1;
        problem_ = "line " + std::to_string(line) + ": " + reason;
        return false;
    }

    const std::string& text_;
    std::size_t position_ = 0;
    std::size_t tokenStart_ = 0;
    std::string problem_;
};

bool ReadHeader(LeagueFileReader& reader, League& league, std::int32_t& count) {
    return reader.ReadCount(count) && reader.ReadNumber(league.firstIndex, "first index") &&
           reader.ReadNumber(league.secondIndex, "second index") && reader.ReadFlag(league.quiet, "quiet") &&
           reader.ReadFlag(league.running, "running") && reader.ReadFlag(league.finished, "finished");
}

bool ReadEntry(LeagueFileReader& reader, LeagueEntry& entry) {
    return reader.EndNumberLine() && reader.ReadTextLine(entry.libraryPath, "library path") &&
           reader.ReadTextLine(entry.name, "player name") && reader.ReadNumber(entry.discTotal, "disc total") &&
           reader.ReadNumber(entry.played, "played") && reader.ReadNumber(entry.won, "won") &&
           reader.ReadNumber(entry.draw, "draw") && reader.ReadNumber(entry.lost, "lost") &&
           reader.ReadNumber(entry.time, "time");
}

// Loads each entry's library again.  A library that loads but is not a player
// gives no message; its entry is never called.
std::vector<std::string> LoadLibraries(std::vector<LeagueEntry>& entries, const PlayerOptions& options) {
    std::vector<std::string> unloaded;
    for (LeagueEntry& entry : entries) {
        std::string error;
        bool notAPlayer = false;
        entry.player = LoadPlayer(entry.libraryPath, options, &error, &notAPlayer);
        if (!entry.player && !notAPlayer) {
            unloaded.push_back("Library " + entry.libraryPath + " could not be loaded!");
        }
    }
    return unloaded;
}


// The pairing cursor and the flags, the part of a league's state its file holds
// besides the entries.
void CopyCursorAndFlags(const League& from, League& to) {
    to.firstIndex = from.firstIndex;
    to.secondIndex = from.secondIndex;
    to.quiet = from.quiet;
    to.running = from.running;
    to.finished = from.finished;
}

}  // namespace

bool LibraryPathFits(const std::string& path, std::string* error) {
    if (path.find_first_of("\r\n") != std::string::npos) {
        if (error) *error = "the library path holds a line break, which a league file cannot keep";
        return false;
    }
    if (path.size() > kLeagueTextMax) {
        if (error) {
            *error = "the library path is " + std::to_string(path.size()) +
                     " characters long; a league file keeps at most " + std::to_string(kLeagueTextMax);
        }
        return false;
    }
    return true;
}

bool LeaguePathsFit(const League& league, std::string* error) {
    for (const LeagueEntry& entry : league.entries) {
        std::string problem;
        if (!LibraryPathFits(entry.libraryPath, &problem)) {
            if (error) *error = "player '" + SafeBotText(entry.name) + "': " + problem;
            return false;
        }
    }
    return true;
}

void WriteLeague(std::ostream& out, const League& league) {
    if (!LeaguePathsFit(league)) {
        out.setstate(std::ios::failbit);
        return;
    }
    out << league.entries.size() << kLineEnd << league.firstIndex << kLineEnd << league.secondIndex << kLineEnd
        << int{league.quiet} << kLineEnd << int{league.running} << kLineEnd << int{league.finished} << kLineEnd;
    for (const LeagueEntry& entry : league.entries) {
        out << entry.libraryPath << kLineEnd << SafeBotText(entry.name) << kLineEnd << entry.discTotal << kLineEnd << entry.played
            << kLineEnd << entry.won << kLineEnd << entry.draw << kLineEnd << entry.lost << kLineEnd << entry.time
            << kLineEnd;
    }
}

bool WriteLeagueFile(const std::string& path, const League& league, std::string* error) {
    if (!LeaguePathsFit(league, error)) return false;
    return WriteFileAtomically(path, [&](std::ostream& out) { WriteLeague(out, league); }, error);
}

LeagueFileResult ReadLeagueFile(const std::string& path, League& league, const PlayerOptions& options) {
    league.DropEntries();
    LeagueFileResult result;
    std::string reason;
    const std::optional<std::string> content = ReadWholeFile(path, &reason);
    if (!content) {
        result.problem = reason;
        return result;
    }
    result.opened = true;
    LeagueFileReader reader(*content);
    std::int32_t count = 0;
    result.complete = result.isLeague = ReadHeader(reader, league, count);
    for (std::int32_t k = 0; result.complete && k < count; ++k) {
        LeagueEntry entry;
        result.complete = ReadEntry(reader, entry);
        if (result.complete) league.entries.push_back(std::move(entry));
    }
    if (!result.complete) result.problem = reader.problem();
    result.unloadedLibraries = LoadLibraries(league.entries, options);
    return result;
}

LeagueFileResult LoadLeagueFile(const std::string& path, League& league, const PlayerOptions& options) {
    League read;
    CopyCursorAndFlags(league, read);  // values the file does not reach keep theirs
    LeagueFileResult result = ReadLeagueFile(path, read, options);
    if (!result.isLeague) return result;
    league.DropEntries();
    league.entries = std::move(read.entries);
    CopyCursorAndFlags(read, league);
    return result;
}

std::optional<LeagueEntry> MakeLeagueEntry(const std::string& path, const PlayerOptions& options, std::string* error) {
    if (!LibraryPathFits(path, error)) return std::nullopt;
    LeagueEntry entry;
    entry.player = LoadPlayer(path, options, error);
    if (!entry.player) return std::nullopt;
    entry.name = entry.player->Name();
    entry.libraryPath = path;
    return entry;
}

}  // namespace dolmaro
