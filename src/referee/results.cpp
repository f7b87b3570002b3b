#include "referee/results.h"

#include "common/text_format.h"

namespace dolmaro {

GameScore ScoreGame(const Board& board) {
    const int r = CountDiscs(board, RED);
    const int g = CountDiscs(board, GREEN);
    const int empty = 64 - r - g;
    if (r > g) return {RED, r + empty, g};
    if (g > r) return {GREEN, r, g + empty};
    return {EMPTY, 32, 32};
}

std::string GameResultText(const GameScore& score, const std::string& redName, const std::string& greenName) {
    std::string text = score.winner == RED     ? redName + " (red) wins."
                       : score.winner == GREEN ? greenName + " (green) wins."
                                               : std::string("It's a draw.");
    text += "\n";
    text += FormatText("%s (red) %d : %d %s (green)", redName.c_str(), score.red, score.green, greenName.c_str());
    return text;
}

std::string FormatDuration(std::int64_t milliseconds) {
    const double seconds = static_cast<double>(milliseconds) * 0.001;
    if (seconds < 60) return FormatText("%1.2f s", seconds);
    long long minutes = static_cast<long long>(seconds * (1.0 / 60));
    std::string rest = FormatText("%.2f", seconds - 60.0 * static_cast<double>(minutes));
    if (rest == "60.00") {  // 59.995 s and more round up to a whole minute
        ++minutes;
        rest = "0.00";
    }
    return FormatText("%lld m %s s", minutes, rest.c_str());
}

std::string MatchSummaryText(const std::string& redName, std::int64_t redTimeMs, float redPoints,
                             float greenPoints, std::int64_t greenTimeMs, const std::string& greenName) {
    return FormatText("Match: %s (%s) %.1f - %1.1f (%s) %s.", redName.c_str(), FormatDuration(redTimeMs).c_str(),
                      static_cast<double>(redPoints), static_cast<double>(greenPoints),
                      FormatDuration(greenTimeMs).c_str(), greenName.c_str());
}

std::string ForfeitMessage(const ForfeitRecord& forfeit) {
    if (forfeit.illegalMove) return "Wrong move, artificial player lost the game!";
    return "Artificial player " + forfeit.player + " " + forfeit.what + " in " + forfeit.call + " and lost the game!";
}

std::string ForfeitRecord::Describe() const {
    return std::string(side == RED ? "RED " : "GREEN ") + player + ", move " + std::to_string(moveNumber) + ", " +
           call + ": " + what + " after " + std::to_string(elapsedMs) + " ms";
}

}  // namespace dolmaro
