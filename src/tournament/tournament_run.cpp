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

class GameQueue {
public:
    GameQueue(const GamePlan& plan, const GameFinished& finished, const ForfeitReporter& reportForfeit)
        : plan_(plan), finished_(finished), reportForfeit_(reportForfeit) {}

    void Work() {
        PlayerPool pool(plan_);
        for (;;) {
            const std::size_t next = next_.fetch_add(1);
            if (stopped_.load() || next >= plan_.games.size()) return;
            const ScheduledGame& game = plan_.games[next];
            pool.KeepOnly(game.red, game.green);
            const Seat red = pool.Fresh(game.red);
            const Seat green = pool.Fresh(game.green);
            const GameRecord record = PlayGame(game, plan_.openings[game.opening], red, green, plan_.rules, reportForfeit_);
            pool.EndHosts();
            Finish(record);
        }
    }

private:
    void Finish(const GameRecord& record) {
        const std::lock_guard lock(mutex_);
        if (!finished_(record)) stopped_.store(true);
    }

    const GamePlan& plan_;
    const GameFinished& finished_;
    const ForfeitReporter& reportForfeit_;
    std::atomic<std::size_t> next_{0};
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

void PlayGames(const GamePlan& plan, const GameFinished& finished, const ForfeitReporter& reportForfeit) {
    GameQueue queue(plan, finished, reportForfeit);
    const int threads = std::clamp<int>(plan.jobs, 1, std::max<int>(1, static_cast<int>(plan.games.size())));
    std::vector<std::jthread> workers;
    for (int i = 1; i < threads; ++i) workers.emplace_back([&queue] { queue.Work(); });
    queue.Work();
}

}  // namespace dolmaro
