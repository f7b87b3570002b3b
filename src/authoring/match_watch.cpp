#include "authoring/match_watch.h"

#include <filesystem>

namespace dolmaro {

// The referee plays at most one move per tick, and a bot's evaluation text
// comes with its move, so a text that is new after a tick belongs to the move
// that is new.
void MatchWatch::AfterTick(const MatchState& match) {
    if (match.roundCounter != round_) {
        round_ = match.roundCounter;
        moves_ = evalTexts_ = 0;
        ended_ = false;
        Say("game " + std::to_string(round_));
    }
    for (; moves_ < match.moveHistory.size(); ++moves_) {
        const MoveRecord& move = match.moveHistory[moves_];
        std::string line = "  " + std::to_string(moves_ + 1) + ". " + (move.colour == RED ? "RED " : "GREEN ") +
                           SquareName(move.column, move.row);
        if (match.evalTexts.size() > evalTexts_) line += "  " + match.evalTexts.back();
        evalTexts_ = match.evalTexts.size();
        Say(line);
    }
    if (match.gameOver && !ended_) {
        ended_ = true;
        if (match.forfeit) Say("  forfeit: " + match.forfeit->Describe());
        if (onGameEnd) onGameEnd(round_, match);
    }
}

void RunWatchedMatch(Referee& referee, const HeadlessHost& host, MatchWatch& watch) {
    while (host.timerRunning) {
        referee.TimerTick();
        watch.AfterTick(referee.match);
    }
}

std::string GameRecordPath(const std::string& folder, int game) {
    return (std::filesystem::path(folder) / ("game-" + std::to_string(game) + ".position")).string();
}

}  // namespace dolmaro
