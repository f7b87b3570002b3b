#include "tournament/play_game.h"

#include <cstdint>
#include <vector>

#include "files/replay.h"
#include "referee/referee.h"
#include "referee/results.h"
#include "tournament/openings.h"

namespace dolmaro {
namespace {

class GameHost : public HeadlessHost {
public:
    explicit GameHost(const ForfeitReporter& report) : report_(report) {}
    void ReportForfeit(const ForfeitRecord& forfeit) override {
        if (report_) report_(forfeit);
    }

private:
    const ForfeitReporter& report_;
};

// The moves of the history as "c4e3...".
std::string MovesText(const MoveHistory& history) {
    std::vector<std::uint8_t> squares;
    squares.reserve(history.size());
    for (const MoveRecord& move : history) squares.push_back(static_cast<std::uint8_t>(SquareIndex(move.column, move.row)));
    return TranscriptText(squares);
}

// A short reason for the statistics: "time", "illegal move", or what
// happened up to its details ("crashed", "exited with status 3").
std::string ForfeitReason(const ForfeitRecord& record) {
    if (record.illegalMove) return "illegal move";
    if (record.what.starts_with("did not answer within")) return "time";
    return record.what.substr(0, record.what.find(" ("));
}

void SeatPlayer(Referee& referee, int slot, const Seat& seat) {
    referee.players[slot].player = seat.player;
    referee.players[slot].name = seat.name;
}

}  // namespace

Forfeit ForfeitFromRecord(const ForfeitRecord& record, int openingPlies) {
    return Forfeit{record.side, ForfeitReason(record), record.call, openingPlies + record.moveNumber};
}

GameRecord PlayGame(const ScheduledGame& game, const std::string& openingMoves, const Seat& red, const Seat& green, const GameRules& rules, const ForfeitReporter& reportForfeit) {
    GameRecord record;
    record.id = game.id;
    record.red = game.red;
    record.green = game.green;
    record.opening = game.opening;
    record.openingMoves = openingMoves;
    record.start = UtcTimestamp(std::chrono::system_clock::now());
    const OpeningStart opening = StartFromOpening(openingMoves);

    GameHost host(reportForfeit);
    Referee referee(host);
    referee.league.quiet = true;
    referee.match.searchDepth = rules.depth;
    referee.match.timeControl = rules.time;
    referee.match.startPosition = MatchState::StartPosition{opening.game.board, opening.game.sideToMove};
    SeatPlayer(referee, 0, red);
    SeatPlayer(referee, 1, green);
    referee.StartRound(0);
    while (!referee.match.gameOver) referee.PlayTurn();

    const MatchState& match = referee.match;
    const GameScore score = ScoreGame(match.board);
    record.moves = MovesText(match.moveHistory);
    record.redDiscs = CountDiscs(match.board, RED);
    record.greenDiscs = CountDiscs(match.board, GREEN);
    record.result = score.winner == RED ? 1.0 : score.winner == GREEN ? 0.0 : 0.5;
    if (match.forfeit) {
        record.forfeit = ForfeitFromRecord(*match.forfeit, static_cast<int>(opening.game.moveHistory.size()));
    }
    record.redTimeMs = match.timeMs[0];
    record.greenTimeMs = match.timeMs[1];
    return record;
}

}  // namespace dolmaro
