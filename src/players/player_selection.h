// The player selection's work on the player table, without a window: the
// dialog that lets the user choose a person or a player library for each
// colour drives one PlayerSelection for each of its showings.
#pragma once

#include <string>

#include "players/player_loader.h"
#include "players/player_slots.h"

namespace dolmaro {

class PlayerSelection {
public:
    // Opening the selection: every artificial side lets its bot go, both
    // sides become artificial and not yet set, named "Player 1" and "Player 2".
    // Bots are loaded as `options` say.
    PlayerSelection(PlayerSlots& players, PlayerOptions options);

    // A library chosen for the side in `slot` (0 RED, 1 GREEN).  The side's
    // old bot is let go before the new one is loaded.  An accepted player
    // sets the side and gives it the player's name.  Returns "" when the
    // library was accepted, else why not (the loader's reason, or the
    // missing exports).
    std::string ChooseLibrary(int slot, const std::string& path);

    // The side's "Human" box: a person plays it when checked.  The bot
    // chosen for the side is kept and plays again when the box is cleared;
    // the name stays.
    void SetHuman(int slot, bool human);

    // OK is allowed when no artificial side is left without an accepted player.
    bool PlayersSet() const;

    const PlayerSlot& Slot(int slot) const { return players_[slot]; }

private:
    PlayerSlots& players_;
    PlayerOptions options_;
    PlayerRef chosen_[2];  // the bot chosen for each side
    bool human_[2] = {false, false};
};

}  // namespace dolmaro
