// The rules: perft from the opening, legal-move generation against the
// square-by-square walk, and replaying the WTHOR game files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../tests/core/playouts.h"
#include "../tests/core/square_walk.h"
#include "files/replay.h"
#include "rules/kernels.h"
#include "rules/legal_moves.h"
#include "rules/perft.h"

namespace dolmaro {
namespace {

// False, after marking the benchmark skipped, when the processor lacks the
// kernel's instruction sets.
bool KernelRuns(benchmark::State& state, Kernel kernel) {
    if (ProcessorRuns(kernel)) return true;
    const std::string message = "this processor lacks " + std::string(KernelRequirements(kernel));
    state.SkipWithError(message.c_str());
    return false;
}

// Leaves per second from the opening of round 0, single-threaded; a perft
// 12 takes seconds, so one iteration is enough.
void BM_PerftOpening(benchmark::State& state, Kernel kernel) {
    if (!KernelRuns(state, kernel)) return;
    Game game;
    SetOpeningLayout(game, 0);
    const int depth = static_cast<int>(state.range(0));
    std::uint64_t leaves = 0;
    for (auto _ : state) {
        leaves = Perft(game.board, game.sideToMove, depth, kernel);
        benchmark::DoNotOptimize(leaves);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(leaves) * state.iterations());
    state.counters["leaves"] = static_cast<double>(leaves);
    // The published counts; a wrong one fails the run instead of looking fast.
    const std::uint64_t expected = depth == 11 ? 212258800 : depth == 12 ? 1939886636 : leaves;
    if (leaves != expected) state.SkipWithError("wrong leaf count");
}
BENCHMARK_CAPTURE(BM_PerftOpening, portable, Kernel::Portable)
    ->Arg(11)
    ->Arg(12)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PerftOpening, avx2, Kernel::Avx2)->Arg(11)->Arg(12)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PerftOpening, avx512, Kernel::Avx512)
    ->Arg(11)
    ->Arg(12)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

struct Position {
    Board board;
    Colour sideToMove;
};

// Positions of random games, the same set for both generators.
const std::vector<Position>& PlayedPositions() {
    static const std::vector<Position> positions = [] {
        std::vector<Position> all;
        std::mt19937 random(1);
        testing::ForEachPlayoutPosition(random, 200, [&](const Board& board, Colour side) {
            all.push_back({board, side});
        });
        return all;
    }();
    return positions;
}

// One table per iteration.
void BM_GenerateLegalMoves(benchmark::State& state, Kernel kernel) {
    if (!KernelRuns(state, kernel)) return;
    const std::vector<Position>& positions = PlayedPositions();
    LegalMoveList table;
    std::size_t next = 0;
    for (auto _ : state) {
        const Position& position = positions[next];
        next = next + 1 == positions.size() ? 0 : next + 1;
        GenerateLegalMoves(position.board, position.sideToMove, table, kernel);
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_GenerateLegalMoves, portable, Kernel::Portable);
BENCHMARK_CAPTURE(BM_GenerateLegalMoves, avx2, Kernel::Avx2);
BENCHMARK_CAPTURE(BM_GenerateLegalMoves, avx512, Kernel::Avx512);

void BM_SquareWalkLegalMoves(benchmark::State& state) {
    const std::vector<Position>& positions = PlayedPositions();
    std::size_t next = 0;
    for (auto _ : state) {
        const Position& position = positions[next];
        next = next + 1 == positions.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(testing::SquareWalkLegalMoves(position.board, position.sideToMove));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SquareWalkLegalMoves);

std::vector<std::string> WthorFiles() {
    std::vector<std::string> paths;
#ifdef DOLMARO_WTHOR_DIR
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(DOLMARO_WTHOR_DIR, error)) {
        if (entry.path().extension() == ".wtb") paths.push_back(entry.path().string());
    }
#endif
    return paths;
}

// Reading every file of the folder and replaying every game in it.
void BM_ReplayWthorFolder(benchmark::State& state) {
    const std::vector<std::string> paths = WthorFiles();
    if (paths.empty()) {
        state.SkipWithError("no WTHOR files (DOLMARO_WTHOR_DIR)");
        return;
    }
    std::int64_t games = 0;
    for (auto _ : state) {
        games = 0;
        for (const std::string& path : paths) {
            const GameFile file = ReadGameFile(path);
            for (const RecordedGame& game : file.games) benchmark::DoNotOptimize(ReplayGame(game.moves));
            games += static_cast<std::int64_t>(file.games.size());
        }
    }
    state.SetItemsProcessed(games * state.iterations());
    state.counters["games"] = static_cast<double>(games);
}
BENCHMARK(BM_ReplayWthorFolder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dolmaro
