#include "players/player_selection.h"

namespace dolmaro {

PlayerSelection::PlayerSelection(PlayerSlots& players) : players_(players) {
    const char* names[] = {"Player 1", "Player 2"};
    for (int s = 0; s < 2; ++s) {
        PlayerSlot& slot = players_[s];
        if (slot.artificial) slot.ReleaseLibrary();
        slot.artificial = true;
        slot.name = names[s];
    }
}

std::string PlayerSelection::ChooseLibrary(int slot, const std::string& path) {
    PlayerSlot& side = players_[slot];
    // A person's side may still hold a library chosen before its box was
    // checked; that one goes too, as the new one takes its place.
    side.ReleaseLibrary();
    playerSet_[slot] = false;
    std::string error;
    side.library = PlayerLibrary::Load(path, &error);
    if (!side.library) return error.empty() ? path + ": cannot be loaded" : error;
    if (!side.library->IsPlayer()) return side.library->WhyNotPlayer();
    playerSet_[slot] = true;
    side.name = side.library->PlayerName();
    return "";
}

void PlayerSelection::SetHuman(int slot, bool human) { players_[slot].artificial = !human; }

bool PlayerSelection::PlayersSet() const {
    for (int s = 0; s < 2; ++s) {
        if (players_[s].artificial && !playerSet_[s]) return false;
    }
    return true;
}

}  // namespace dolmaro
