// The per-colour player table: who plays RED and who plays GREEN.
#pragma once

#include <string>

#include "players/player.h"

namespace dolmaro {

// One colour's player.  `player` is a person, a bot (in this process or in
// its host), or null: an artificial side whose bot is not set, which the
// referee never calls.
struct PlayerSlot {
    PlayerRef player = MakePerson();
    std::string name;

    bool IsArtificial() const { return !player || !player->IsPerson(); }
    // The bot that plays this side, or null for a person or an unset side.
    Player* Bot() const { return player && !player->IsPerson() ? player.get() : nullptr; }
    // Lets go of the side's bot: the side stays artificial, without a player.
    void ReleaseBot() {
        if (IsArtificial()) player.reset();
    }
};

// Per colour, indexed by ColourSlot: RED at 0, GREEN at 1.
struct PlayerSlots {
    PlayerSlot slot[2];
    PlayerSlot& operator[](int index) { return slot[index]; }
    const PlayerSlot& operator[](int index) const { return slot[index]; }
};

}  // namespace dolmaro
