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
#include "rules/legal_moves.h"
#include "rules/perft.h"

namespace dolmaro {
namespace {

using PerftFunction = std::uint64_t (*)(const Board&, Colour, int);

// Leaves per second from the opening of round 0, single-threaded.
void RunPerftFromOpening(benchmark::State& state, PerftFunction perft) {
    Game game;
    SetOpeningLayout(game, 0);
    const int depth = static_cast<int>(state.range(0));
    std::uint64_t leaves = 0;
    for (auto _ : state) {
        leaves = perft(game.board, game.sideToMove, depth);
        benchmark::DoNotOptimize(leaves);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(leaves) * state.iterations());
    state.counters["leaves"] = static_cast<double>(leaves);
}

void BM_PerftOpening(benchmark::State& state) { RunPerftFromOpening(state, Perft); }
BENCHMARK(BM_PerftOpening)->Arg(11)->Arg(12)->Unit(benchmark::kMillisecond);

// The same with the portable kernels, for comparison.
void BM_PerftOpeningPortable(benchmark::State& state) { RunPerftFromOpening(state, PerftPortable); }
BENCHMARK(BM_PerftOpeningPortable)->Arg(11)->Unit(benchmark::kMillisecond);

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
void BM_GenerateLegalMoves(benchmark::State& state) {
    const std::vector<Position>& positions = PlayedPositions();
    LegalMoveList table;
    std::size_t next = 0;
    for (auto _ : state) {
        const Position& position = positions[next];
        next = next + 1 == positions.size() ? 0 : next + 1;
        GenerateLegalMoves(position.board, position.sideToMove, table);
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerateLegalMoves);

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
