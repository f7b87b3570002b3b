// Isolated players: the time to start a host (snapshot, process, sandbox,
// loading the library and its name) and the round trip of one move with an
// instant bot, each with the sandbox on and off.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_players.h"
#include "isolation/isolated_player.h"
#include "referee/clock.h"

namespace {

using namespace dolmaro;

using bench::PlayerPath;

PlayerOptions Options(bool sandbox) { return bench::IsolatedOptions(sandbox); }

void BM_StartHost(benchmark::State& state) {
    const PlayerOptions options = Options(state.range(0) != 0);
    for (auto _ : state) {
        std::string error;
        PlayerRef player = LaunchIsolatedPlayer(PlayerPath("minimal"), options, &error);
        if (!player) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        player.reset();  // ending and reaping the host is not starting it
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartHost)->ArgName("sandbox")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MoveRoundTrip(benchmark::State& state) {
    std::string error;
    PlayerRef player = LaunchIsolatedPlayer(PlayerPath("recorder"), Options(state.range(0) != 0), &error);
    if (!player) {
        state.SkipWithError(error.c_str());
        return;
    }
    player->InitGame(RED, 1);
    Board board{};
    board[27] = board[36] = GREEN;
    board[28] = board[35] = RED;
    SteadyClock clock;
    MoveAnswer answer;
    PlayerFault fault;
    for (auto _ : state) {
        player->RequestMove(board, clock);
        if (player->AwaitMove(10000, answer, fault) != AnswerState::Answered) {
            state.SkipWithError(fault.what.c_str());
            break;
        }
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_MoveRoundTrip)->ArgName("sandbox")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
