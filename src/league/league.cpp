#include "league/league.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "common/text_format.h"

namespace dolmaro {

namespace {

// Statistics read from a file may hold any value of their type; adding to
// them wraps around instead of overflowing.
template <typename Int>
void Add(Int& total, Int amount) {
    using Unsigned = std::make_unsigned_t<Int>;
    total = static_cast<Int>(static_cast<Unsigned>(total) + static_cast<Unsigned>(amount));
}

std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void League::StartOver() {
    firstIndex = 0;
    secondIndex = 0;
    finished = false;
    running = true;
    matchInPlay = false;
}

bool League::AdvancePairing() {
    const auto n = static_cast<std::int64_t>(entries.size());
    std::int64_t first = firstIndex;
    std::int64_t second = std::int64_t{secondIndex} + 1;
    if (first < 0) {
        first = 0;
        second = 1;
    }
    if (second <= first) second = first + 1;
    if (second >= n) {
        ++first;
        second = first + 1;
    }
    firstIndex = ClampToInt32(first);
    secondIndex = ClampToInt32(second);
    return second < n;
}

bool League::PairingIsValid() const {
    const auto n = static_cast<std::int64_t>(entries.size());
    return firstIndex >= 0 && firstIndex < secondIndex && secondIndex < n;
}

LeagueEntry* League::EntryAt(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(entries.size())) return nullptr;
    return &entries[static_cast<std::size_t>(index)];
}

void League::RecordLeagueGame(Colour winner) {
    LeagueEntry* red = EntryAt(firstIndex);
    LeagueEntry* green = EntryAt(secondIndex);
    if (red == nullptr || green == nullptr) return;
    if (winner == RED) {
        Add(red->won, 1);
        Add(green->lost, 1);
    } else if (winner == GREEN) {
        Add(red->lost, 1);
        Add(green->won, 1);
    } else {
        Add(red->draw, 1);
        Add(green->draw, 1);
    }
}

void League::RecordLeagueMatch(std::int32_t roundsPerMatch, float redPoints, float greenPoints,
                               std::int32_t redDiscTotal, std::int32_t greenDiscTotal,
                               std::int64_t redTimeMs, std::int64_t greenTimeMs) {
    matchInPlay = false;
    LeagueEntry* red = EntryAt(firstIndex);
    LeagueEntry* green = EntryAt(secondIndex);
    if (red == nullptr || green == nullptr) return;
    auto record = [roundsPerMatch](LeagueEntry* entry, float points, std::int32_t discs, std::int64_t ms) {
        Add(entry->played, roundsPerMatch);
        // A side that lost every game adds nothing, whatever its discs.
        if (points != 0.0f) Add(entry->discTotal, discs);
        Add(entry->time, ms);
    };
    record(red, redPoints, redDiscTotal, redTimeMs);
    record(green, greenPoints, greenDiscTotal, greenTimeMs);
}

void League::DropEntries() {
    for (LeagueEntry& entry : entries) entry.player.reset();
    std::vector<LeagueEntry>().swap(entries);
    matchInPlay = false;
}

void League::ReleaseLeague() {
    DropEntries();
    running = false;
}

bool League::Holds(const PlayerRef& player) const {
    return player && std::any_of(entries.begin(), entries.end(),
                                 [&](const LeagueEntry& entry) { return entry.player == player; });
}

std::pair<int, int> League::LeagueMatchNumber() const {
    const auto n = static_cast<std::int64_t>(entries.size());
    const std::int64_t i = firstIndex;
    const std::int64_t j = secondIndex;
    return {ClampToInt32(i * (n - 1) - i * (i - 1) / 2 + (j - i)), ClampToInt32(n * (n - 1) / 2)};
}

std::string League::MatchNumberText() const {
    const auto [current, total] = LeagueMatchNumber();
    return FormatText("Match nr.: %d of %d    ", current, total);
}

}  // namespace dolmaro
