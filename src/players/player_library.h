// Loading player libraries and the per-colour player table.
#pragma once

#include <memory>
#include <string>

#include "dolmaro/player.h"

namespace dolmaro {

struct PlayerEntryPoints {
    InitGameFunction initGame = nullptr;
    MakeMoveFunction makeMove = nullptr;
    GetPlayerInfoFunction getPlayerInfo = nullptr;
    GetEvaluationTextFunction getEvaluationText = nullptr;  // optional
};

// One loaded player library.  It is released when the object is destroyed,
// so a holder releases it by dropping its reference; a library shared by a
// league entry and a player slot is released once, when the last holder lets
// go.  Its code stays mapped after that (a thread the bot left running goes
// on safely), but entry points are only ever reached through a live
// reference, so none is called after the release.  Loading the file again
// gives a fresh instance (see Load).
class PlayerLibrary {
public:
    // Loads the library at `path` and looks up the four entry points.
    // Returns null when the file cannot be loaded, with the loader's reason in
    // `error`.  A library that loads but lacks a required export is returned
    // all the same: see IsPlayer.
    static std::shared_ptr<const PlayerLibrary> Load(const std::string& path, std::string* error = nullptr);

    // A player whose functions are part of this program (benchmarks, tests).
    static std::shared_ptr<const PlayerLibrary> InProcess(const PlayerEntryPoints& entryPoints);

    ~PlayerLibrary();
    PlayerLibrary(const PlayerLibrary&) = delete;
    PlayerLibrary& operator=(const PlayerLibrary&) = delete;

    const std::string& path() const { return path_; }
    const PlayerEntryPoints& entryPoints() const { return entryPoints_; }

    // InitGame, MakeMove and GetPlayerInfo are all exported.
    bool IsPlayer() const;
    // "missing export MakeMove" and the like, or "" for a player.
    std::string WhyNotPlayer() const;
    // GetPlayerInfo's text; a null answer gives "".  Only for a player.
    std::string PlayerName() const;

private:
    PlayerLibrary(void* handle, std::string path);
    void* handle_;  // null for an in-process player
    std::string path_;
    PlayerEntryPoints entryPoints_;
};

using LibraryRef = std::shared_ptr<const PlayerLibrary>;

// Loads a library and accepts it only as a player.  On failure returns null
// and sets `error` to a one-line reason naming the file.
// `notAPlayer`, when given, is set when the library loads but lacks a
// required export.
LibraryRef LoadPlayerLibrary(const std::string& path, std::string* error, bool* notAPlayer = nullptr);

// "<path>: not a player library (missing export MakeMove)": the reason given
// for a library that loads but lacks a required export.
std::string NotAPlayerReason(const std::string& path, const std::string& missingExports);

}  // namespace dolmaro
