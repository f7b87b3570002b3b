#include "tournament/tournament_run.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "isolation/isolated_player.h"

namespace dolmaro {
namespace {

// A new player for the entrant `index`: its host starts at its first call
// and ends with it, so every game is played by fresh hosts.
Seat NewSeat(const GamePlan& plan, int index) {
    const Entrant& entrant = plan.entrants[static_cast<std::size_t>(index)];
    return {std::make_shared<IsolatedPlayer>(entrant.snapshot, plan.playerOptions), entrant.name};
}

bool Recorded(const GamePlan& plan, int id) {
    return static_cast<std::size_t>(id) < plan.recorded.size() && plan.recorded[static_cast<std::size_t>(id)];
}

class GameQueue {
public:
    GameQueue(const GamePlan& plan, const GameFinished& finished, const ForfeitReporter& reportForfeit)
        : plan_(plan), finished_(finished), reportForfeit_(reportForfeit) {}

    void Work() {
        for (;;) {
            const std::optional<ScheduledGame> next = Next();
            if (stopped_.load() || !next) return;
            const ScheduledGame& game = *next;
            const GameRecord record = PlayGame(game, plan_.openings[game.opening], NewSeat(plan_, game.red),
                                               NewSeat(plan_, game.green), plan_.rules, reportForfeit_);
            Finish(record);
        }
    }

private:
    // The next game of the shard not recorded yet.
    std::optional<ScheduledGame> Next() {
        const Shard& shard = plan_.shard;
        for (;;) {
            const long long id = next_.fetch_add(1) * shard.count + shard.index - 1;
            if (id >= plan_.schedule.size()) return std::nullopt;
            if (!Recorded(plan_, static_cast<int>(id))) return plan_.schedule.At(static_cast<int>(id));
        }
    }

    void Finish(const GameRecord& record) {
        const std::lock_guard lock(mutex_);
        if (!finished_(record)) stopped_.store(true);
    }

    const GamePlan& plan_;
    const GameFinished& finished_;
    const ForfeitReporter& reportForfeit_;
    std::atomic<long long> next_{0};  // the next slot of the shard
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
};

}  // namespace

std::optional<std::vector<Entrant>> AdmitEntrants(const std::vector<std::string>& paths, const PlayerOptions& options,
                                                  std::string* error) {
    std::vector<Entrant> entrants;
    for (const std::string& path : paths) {
        std::shared_ptr<const LibrarySnapshot> snapshot = LibrarySnapshot::Take(path, error);
        if (!snapshot) return std::nullopt;
        IsolatedPlayer player(snapshot, options);
        if (!player.Launch(error)) return std::nullopt;
        entrants.push_back({std::move(snapshot), player.Name()});
    }
    return entrants;
}

int GamesToPlay(const GamePlan& plan) {
    int games = 0;
    for (int id = plan.shard.index - 1; id < plan.schedule.size(); id += plan.shard.count) {
        if (!Recorded(plan, id)) ++games;
    }
    return games;
}

void PlayGames(const GamePlan& plan, const GameFinished& finished, const ForfeitReporter& reportForfeit) {
    GameQueue queue(plan, finished, reportForfeit);
    const int threads = std::clamp<int>(plan.jobs, 1, std::max<int>(1, GamesToPlay(plan)));
    std::vector<std::jthread> workers;
    for (int i = 1; i < threads; ++i) workers.emplace_back([&queue] { queue.Work(); });
    queue.Work();
}

}  // namespace dolmaro
