// Test doubles for the referee: a host that records what the referee asks of
// the window, and a clock that the test moves by hand.
#pragma once

#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "referee/clock.h"
#include "players/player_loader.h"
#include "referee/referee.h"

namespace dolmaro::testing {

class RecordingHost : public HeadlessHost {
public:
    void ShowLegalMarks() override { calls.push_back("ShowLegalMarks"); }
    void HideLegalMarks() override { calls.push_back("HideLegalMarks"); }
    void ClearHover() override { calls.push_back("ClearHover"); }
    void DrawEvalTexts(bool newestOnly) override { calls.push_back(newestOnly ? "DrawEvalTexts(newest)" : "DrawEvalTexts"); }
    void RedrawChangedSquares() override { calls.push_back("RedrawChangedSquares"); }
    void RepaintAll() override { calls.push_back("RepaintAll"); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool ShowLeagueDialog() override {
        ++leagueDialogShowings;
        if (leagueDialogAnswers.empty()) return true;
        const bool answer = leagueDialogAnswers.front();
        leagueDialogAnswers.pop_front();
        return answer;
    }

    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::deque<bool> leagueDialogAnswers;  // scripted answers, OK when empty
    int leagueDialogShowings = 0;
};

// A recording host that also keeps the forfeits it is told of.
class ForfeitHost : public RecordingHost {
public:
    void ReportForfeit(const ForfeitRecord& forfeit) override { forfeits.push_back(forfeit); }
    std::vector<ForfeitRecord> forfeits;
};

// Each reading moves the clock on by `step` milliseconds.
class SteppingClock : public Clock {
public:
    explicit SteppingClock(std::int32_t step) : step_(step) {}
    std::int32_t NowMs() override { return now_ += step_; }
    std::int32_t readings() const { return now_ / step_; }

private:
    std::int32_t step_;
    std::int32_t now_ = 0;
};

inline std::string PlayerPath(const std::string& name) { return std::string(DOLMARO_PLAYERS_DIR) + "/" + name + ".so"; }

// The referee's tests call the sample players in this process, so that a
// stepping clock times them and the recorder can write its log.  What the
// bots print goes to logs beside the tests.
inline PlayerOptions InProcessPlayers() {
    PlayerOptions options;
    options.inProcess = true;
    options.logFolder = std::filesystem::absolute("in-process-test-logs").string();
    return options;
}

// Loads a sample player into a slot as an artificial side.
inline void SeatPlayer(Referee& referee, Colour colour, const std::string& name,
                       const PlayerOptions& options = InProcessPlayers()) {
    std::string error;
    PlayerSlot& slot = referee.players[ColourSlot(colour)];
    slot.player = LoadPlayer(PlayerPath(name), options, &error);
    if (!slot.player) throw std::runtime_error(error);
    slot.name = slot.player->Name();
}

// Ticks while the timer runs, with a bound so a fault cannot hang the test.
inline void TickUntilTimerStops(Referee& referee, const HeadlessHost& host, int maxTicks = 100000) {
    for (int i = 0; i < maxTicks && host.timerRunning; ++i) referee.TimerTick();
}

}  // namespace dolmaro::testing
