// How the window runs bots: in their sandboxed host processes (the default)
// or in this process, and under which time limits (none unless set).  Kept
// in the program's settings; the command line changes them for good:
//
//   --in-process / --isolated        call bots in this process, or in hosts
//   --no-sandbox / --sandbox         hosts without or with their sandbox
//   --move-time MS                   limit per move (0: none)
//   --game-time MS[+INC_MS]          budget per side and game (0: none)
#pragma once

#include <QString>
#include <QStringList>

#include "players/player_loader.h"
#include "referee/match_state.h"

namespace dolmaro::ui {

struct PlayerSettings {
    PlayerOptions players;
    TimeControl time;
};

PlayerSettings LoadPlayerSettings();
void SavePlayerSettings(const PlayerSettings& settings);

struct PlayerArguments {
    QStringList rest;  // the arguments that are not player settings
    QString error;     // a bad option or value, else empty
    bool changed = false;
};

// Takes the player settings out of the command line into `settings`.
PlayerArguments ApplyPlayerArguments(const QStringList& arguments, PlayerSettings& settings);

// The usage lines of those options, for --help.
QString PlayerArgumentsUsage();

}  // namespace dolmaro::ui
