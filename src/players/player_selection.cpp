#include "players/player_selection.h"

#include <utility>

namespace dolmaro {

PlayerSelection::PlayerSelection(PlayerSlots& players, PlayerOptions options)
    : players_(players), options_(std::move(options)) {
    const char* names[] = {"Player 1", "Player 2"};
    for (int s = 0; s < 2; ++s) {
        players_[s].player.reset();
        players_[s].name = names[s];
    }
}

std::string PlayerSelection::ChooseLibrary(int slot, const std::string& path) {
    PlayerSlot& side = players_[slot];
    // A person's side may still keep a bot chosen before its box was
    // checked; that one goes too, as the new one takes its place.
    chosen_[slot].reset();
    if (!human_[slot]) side.player.reset();
    std::string error;
    PlayerRef bot = LoadPlayer(path, options_, &error);
    if (!bot) return error.empty() ? path + ": cannot be loaded" : error;
    side.name = bot->Name();
    chosen_[slot] = std::move(bot);
    if (!human_[slot]) side.player = chosen_[slot];
    return "";
}

void PlayerSelection::SetHuman(int slot, bool human) {
    human_[slot] = human;
    players_[slot].player = human ? MakePerson() : chosen_[slot];
}

bool PlayerSelection::PlayersSet() const {
    for (int s = 0; s < 2; ++s) {
        if (!human_[s] && !chosen_[s]) return false;
    }
    return true;
}

}  // namespace dolmaro
