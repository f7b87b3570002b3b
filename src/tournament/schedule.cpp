#include "tournament/schedule.h"

#include <charconv>

namespace dolmaro {
namespace {

std::vector<std::pair<int, int>> Pairs(int players, int gauntlet) {
    std::vector<std::pair<int, int>> pairs;
    const int firsts = gauntlet == 0 ? players : gauntlet;
    for (int first = 0; first < firsts; ++first) {
        for (int second = gauntlet == 0 ? first + 1 : gauntlet; second < players; ++second) {
            pairs.emplace_back(first, second);
        }
    }
    return pairs;
}

std::optional<int> ParsePositive(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

}  // namespace

Schedule::Schedule(int players, int gauntlet, int openings) {
    if (players < 2 || openings < 1 || gauntlet < 0 || gauntlet >= players) return;
    pairs_ = Pairs(players, gauntlet);
    openings_ = openings;
}

ScheduledGame Schedule::At(int id) const {
    const auto& [first, second] = pairs_[static_cast<std::size_t>(id / (2 * openings_))];
    const int opening = id % (2 * openings_) / 2;
    const bool swapped = id % 2 == 1;
    return {id, swapped ? second : first, swapped ? first : second, opening};
}

bool Schedule::Holds(const ScheduledGame& game) const {
    if (game.id < 0 || game.id >= size()) return false;
    const ScheduledGame scheduled = At(game.id);
    return scheduled.red == game.red && scheduled.green == game.green && scheduled.opening == game.opening;
}

std::vector<ScheduledGame> MakeSchedule(int players, int gauntlet, int openings) {
    const Schedule schedule(players, gauntlet, openings);
    std::vector<ScheduledGame> games;
    for (int id = 0; id < schedule.size(); ++id) games.push_back(schedule.At(id));
    return games;
}

std::optional<Shard> ParseShard(std::string_view text, std::string* error) {
    const std::size_t slash = text.find('/');
    const std::optional<int> index = slash == std::string_view::npos ? std::nullopt : ParsePositive(text.substr(0, slash));
    const std::optional<int> count = index ? ParsePositive(text.substr(slash + 1)) : std::nullopt;
    if (!count || *index > *count) {
        if (error) *error = std::string(text).append(" is not a shard I/N with 1 <= I <= N");
        return std::nullopt;
    }
    return Shard{*index, *count};
}

std::vector<ScheduledGame> KeepShard(const std::vector<ScheduledGame>& games, const Shard& shard) {
    std::vector<ScheduledGame> kept;
    for (const ScheduledGame& game : games) {
        if (shard.Keeps(game.id)) kept.push_back(game);
    }
    return kept;
}

}  // namespace dolmaro
