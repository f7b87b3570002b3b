// The referee's own cost per move: whole matches between two in-process
// players that answer at once, with a window that draws nothing.  What is
// measured is everything but real thinking: table building, the timing
// around MakeMove, the board copy handed to the player, execution, the
// shown-board copy, scoring and round starts.  The instant player's own cost
// (a move mask and a bit scan, a few nanoseconds) is included.
#include <benchmark/benchmark.h>

#include "bench_players.h"
#include "players/player_library.h"
#include "players/player_loader.h"
#include "referee/referee.h"
#include "rules/bitboard.h"

namespace {

using namespace dolmaro;

Colour instantColour[2] = {RED, GREEN};
std::int64_t instantMoves = 0;

template <int Slot>
void InstantInitGame(int32_t colour, int32_t) {
    instantColour[Slot] = static_cast<Colour>(colour);
}

// The legal square with the lowest index.
template <int Slot>
MoveCoord InstantMakeMove(int16_t* cells) {
    Board board;
    std::copy(cells, cells + 64, board.begin());
    const Bitboards bits = ToBitboards(board, instantColour[Slot]);
    const std::uint64_t moves = LegalMoveMask(bits.own, bits.opp, bits.empty);
    const int square = __builtin_ctzll(moves);
    ++instantMoves;
    return {square / 8, square % 8};
}

const char* InstantName() { return "Instant"; }

template <int Slot>
PlayerRef InstantPlayer() {
    return InProcessPlayerOf(
        PlayerLibrary::InProcess({&InstantInitGame<Slot>, &InstantMakeMove<Slot>, &InstantName, nullptr}));
}

void BM_RefereeCostPerMove(benchmark::State& state) {
    const PlayerRef players[2] = {InstantPlayer<0>(), InstantPlayer<1>()};
    instantMoves = 0;
    for (auto _ : state) {
        HeadlessHost host;
        Referee referee(host);
        for (int s = 0; s < 2; ++s) referee.players[s].player = players[s];
        referee.league.quiet = true;
        referee.match.fourRoundMatches = true;
        referee.StartNewMatch();
        while (host.timerRunning) referee.TimerTick();
    }
    state.counters["seconds_per_move"] = benchmark::Counter(static_cast<double>(instantMoves),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["moves_per_match"] = static_cast<double>(instantMoves) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RefereeCostPerMove)->Unit(benchmark::kMicrosecond);

// The same with two minimal bots (the first legal square) in their hosts:
// what a move costs the referee with the round trip over the channel, the
// host's own work and the bot's scan of the board included.
void BM_RefereeCostPerMoveIsolated(benchmark::State& state) {
    std::string error;
    const PlayerOptions options = bench::IsolatedOptions(state.range(0) != 0);
    const PlayerRef players[2] = {LoadPlayer(bench::PlayerPath("minimal"), options, &error),
                                  LoadPlayer(bench::PlayerPath("minimal"), options, &error)};
    if (!players[0] || !players[1]) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::int64_t moves = 0;
    for (auto _ : state) {
        HeadlessHost host;
        Referee referee(host);
        for (int s = 0; s < 2; ++s) referee.players[s].player = players[s];
        referee.league.quiet = true;
        referee.StartNewMatch();
        while (host.timerRunning) referee.TimerTick();
        moves += static_cast<std::int64_t>(referee.match.moveHistory.size());  // the second game's
    }
    state.counters["seconds_per_move"] =
        benchmark::Counter(static_cast<double>(moves) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RefereeCostPerMoveIsolated)->ArgName("sandbox")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
