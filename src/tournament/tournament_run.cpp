#include "tournament/tournament_run.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "isolation/isolated_player.h"

namespace dolmaro {
namespace {

// The players one thread has made, kept while its games go on between the
// same players (the schedule plays a pair's games one after another) and let
// go when a game needs others, so a thread holds at most two.
class PlayerPool {
public:
    explicit PlayerPool(const GamePlan& plan) : plan_(plan) {}

    // The player `index`, its host ended: its next call starts a fresh one.
    Seat Fresh(int index) {
        std::shared_ptr<IsolatedPlayer>& player = players_[index];
        if (!player) player = std::make_shared<IsolatedPlayer>(plan_.entrants[index].snapshot, plan_.playerOptions);
        player->Abandon();
        return {player, plan_.entrants[index].name};
    }
    void KeepOnly(int a, int b) {
        std::erase_if(players_, [&](const auto& entry) { return entry.first != a && entry.first != b; });
    }
    // Ends the hosts, so that none waits idle until the thread's next game.
    void EndHosts() {
        for (auto& [index, player] : players_) player->Abandon();
    }

private:
    const GamePlan& plan_;
    std::map<int, std::shared_ptr<IsolatedPlayer>> players_;
};

bool Recorded(const GamePlan& plan, int id) {
    return static_cast<std::size_t>(id) < plan.recorded.size() && plan.recorded[static_cast<std::size_t>(id)];
}

class GameQueue {
public:
    GameQueue(const GamePlan& plan, const GameFinished& finished, const ForfeitReporter& reportForfeit)
        : plan_(plan), finished_(finished), reportForfeit_(reportForfeit) {}

    void Work() {
        PlayerPool pool(plan_);
        for (;;) {
            const std::optional<ScheduledGame> next = Next();
            if (stopped_.load() || !next) return;
            const ScheduledGame& game = *next;
            pool.KeepOnly(game.red, game.green);
            const Seat red = pool.Fresh(game.red);
            const Seat green = pool.Fresh(game.green);
            const GameRecord record = PlayGame(game, plan_.openings[game.opening], red, green, plan_.rules, reportForfeit_);
            pool.EndHosts();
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
