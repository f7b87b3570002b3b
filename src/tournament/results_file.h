// The results file of a tournament: JSON lines, a header object first, then
// one object per finished game, appended and flushed to disk the moment the
// game ends, so a run can go on (--resume) after any stop.
//
// Header: {"format":"dolmaro-tournament","version":1,
//          "players":[{"name":..,"library":..,"sha256":..},...],
//          "openings":["f5d6c3",...],
//          "settings":{"gauntlet":0,"depth":1,"move_time_ms":0,"game_time_ms":0,"game_increment_ms":0,
//                      "sandbox":false},
//          "shard":"1/1"}   (the part of the schedule the file holds; see schedule.h)
// Game:   {"game":12,"red":{"player":0,"name":..,"library":..},"green":{...},
//          "opening":{"index":3,"moves":"f5d6c3"},"moves":"c4e3...",
//          "discs":{"red":40,"green":24},"result":1,
//          "forfeit":{"side":"green","reason":..,"call":..,"move":31},   (only after a forfeit)
//          "time_ms":{"red":1200,"green":900},"start":"2024-05-01T12:34:56Z"}
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tournament/game_record.h"
#include "tournament/schedule.h"

namespace dolmaro {

inline constexpr const char* kResultsFormat = "dolmaro-tournament";
inline constexpr int kResultsVersion = 1;

struct TournamentPlayer {
    std::string name;
    std::string library;  // the library file as given
    std::string sha256;   // of the library's content, hex
    bool operator==(const TournamentPlayer&) const = default;
};

struct TournamentSettings {
    int gauntlet = 0;  // 0: round robin
    int depth = 1;
    std::int64_t moveTimeMs = 0;  // 0: no limit
    std::int64_t gameTimeMs = 0;  // 0: no limit
    bool sandbox = false;
    std::int64_t gameIncrementMs = 0;  // added to the game budget after each move
    bool operator==(const TournamentSettings&) const = default;
};

// What makes two runs the same tournament: a results file is only continued
// or merged with a run of the same identity.
struct TournamentIdentity {
    std::vector<TournamentPlayer> players;
    std::vector<std::string> openings;
    TournamentSettings settings;
};

// How the recorded identity differs from the wanted one, one line per
// difference ("player 2: library hash differs", "openings: 40 recorded, 50
// wanted", "setting depth: 3 recorded, 4 wanted"); empty when they match.
std::vector<std::string> IdentityDifferences(const TournamentIdentity& recorded, const TournamentIdentity& wanted);

struct ResultsContent {
    TournamentIdentity identity;
    Shard shard;               // 1/1 for a whole tournament
    std::vector<GameRecord> games;
    std::string note;          // e.g. that a torn last line was ignored
    std::size_t keptBytes = 0; // length of the header and the game lines accepted
    std::string error;         // empty when the file was read
    bool ok() const { return error.empty(); }
};

// Reads a results file one line at a time: the header when opened, then a
// game per Next, so that a file of any size is read in little memory.  A
// last line without its line feed or that does not parse (a run stopped
// while writing it) is ignored with a note; any other bad line is an error
// naming its line number, as is a game naming a player or opening the header
// does not have.
class ResultsReader {
public:
    explicit ResultsReader(const std::string& path);
    // Text in memory; errors do not name a file.
    explicit ResultsReader(std::unique_ptr<std::istream> in);

    // The next game into `game`; false at the end of the games or at an error.
    bool Next(GameRecord& game);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const TournamentIdentity& identity() const { return identity_; }
    const Shard& shard() const { return shard_; }
    const std::string& note() const { return note_; }   // e.g. that a torn last line was ignored
    std::size_t keptBytes() const { return keptBytes_; } // the header and the game lines accepted so far

private:
    void ReadHeader();
    void Fail(const std::string& reason);

    std::unique_ptr<std::istream> in_;
    std::string path_;  // "" for text in memory
    TournamentIdentity identity_;
    Shard shard_;
    std::string note_;
    std::string error_;
    std::size_t keptBytes_ = 0;
    int lineNumber_ = 0;
    bool done_ = false;
};

// The header and all the games of a results file, read as ResultsReader does.
ResultsContent ParseResults(std::string_view text);
ResultsContent ReadResults(const std::string& path);

// The JSON lines themselves (without the line feed).
std::string HeaderLine(const TournamentIdentity& identity, const Shard& shard = {});
std::string GameLine(const GameRecord& game, const TournamentIdentity& identity);

// Appends game lines to a results file, one complete line per call, written
// with a single write, then flushed to disk (fdatasync).  Safe to call from
// several threads.
class ResultsWriter {
public:
    // A new file holding only the header; an existing file is replaced.
    static std::unique_ptr<ResultsWriter> Create(const std::string& path, const TournamentIdentity& identity,
                                                 std::string* error, const Shard& shard = {});
    // An existing file read by ReadResults: cut to its accepted lines (a torn
    // last line goes), then appended to.
    static std::unique_ptr<ResultsWriter> Resume(const std::string& path, const ResultsContent& content,
                                                 std::string* error);
    // The same for a file read with a ResultsReader to its end.
    static std::unique_ptr<ResultsWriter> Resume(const std::string& path, const TournamentIdentity& identity,
                                                 std::size_t keptBytes, std::string* error);
    ~ResultsWriter();
    ResultsWriter(const ResultsWriter&) = delete;
    ResultsWriter& operator=(const ResultsWriter&) = delete;

    // False when the line could not be written and flushed.
    bool Append(const GameRecord& game);

private:
    ResultsWriter(int fd, TournamentIdentity identity) : fd_(fd), identity_(std::move(identity)) {}
    bool WriteLine(const std::string& line);

    int fd_;
    TournamentIdentity identity_;
    std::mutex mutex_;
};

}  // namespace dolmaro
