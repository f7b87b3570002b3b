#include "league/league.h"

namespace dolmaro {

// Cursors loaded from a file are not checked when read, so they are put right
// here: a first index below 0 starts over from the first pair, and a second
// index not above the first moves on to the first's next partner.  A valid
// cursor is advanced exactly as the schedule lays out: (0,1), (0,2), ...
bool League::AdvancePairing() {
    const auto n = static_cast<std::int32_t>(entries.size());
    ++secondIndex;
    if (firstIndex < 0) {
        firstIndex = 0;
        secondIndex = 1;
    }
    if (secondIndex <= firstIndex) secondIndex = firstIndex + 1;
    if (secondIndex >= n) {
        ++firstIndex;
        secondIndex = firstIndex + 1;
        if (secondIndex >= n) return false;
    }
    return true;
}

bool League::PairingIsValid() const {
    const auto n = static_cast<std::int32_t>(entries.size());
    return firstIndex >= 0 && firstIndex < secondIndex && secondIndex < n;
}

LeagueEntry* League::EntryAt(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(entries.size())) return nullptr;
    return &entries[static_cast<std::size_t>(index)];
}

void League::RecordLeagueGame(Colour winner) {
    LeagueEntry* red = EntryAt(firstIndex);
    LeagueEntry* green = EntryAt(secondIndex);
    if (red == nullptr || green == nullptr) return;  // results go only into entries that exist
    if (winner == RED) {
        ++red->won;
        ++green->lost;
    } else if (winner == GREEN) {
        ++red->lost;
        ++green->won;
    } else {
        ++red->draw;
        ++green->draw;
    }
}

void League::RecordLeagueMatch(std::int32_t roundsPerMatch, float redPoints, float greenPoints,
                               std::int32_t redDiscTotal, std::int32_t greenDiscTotal,
                               std::int32_t redTimeMs, std::int32_t greenTimeMs) {
    auto record = [roundsPerMatch](LeagueEntry* entry, float points, std::int32_t discs, std::int32_t ms) {
        if (entry == nullptr) return;
        entry->played += roundsPerMatch;
        if (points != 0.0f) entry->discTotal += discs;
        entry->time += ms;
    };
    record(EntryAt(firstIndex), redPoints, redDiscTotal, redTimeMs);
    record(EntryAt(secondIndex), greenPoints, greenDiscTotal, greenTimeMs);
}

void League::ReleaseLeague() {
    entries.clear();
    entries.shrink_to_fit();
    running = false;
}

std::pair<int, int> League::LeagueMatchNumber() const {
    const int n = static_cast<int>(entries.size());
    const int i = firstIndex;
    const int j = secondIndex;
    return {i * (n - 1) - i * (i - 1) / 2 + (j - i), n * (n - 1) / 2};
}

}  // namespace dolmaro
