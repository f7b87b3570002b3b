// The headless program's stand-in for the window: message boxes are printed
// on standard output, and the play timer is driven by a plain loop.
#pragma once

#include <iostream>
#include <string>

#include "referee/referee.h"

namespace dolmaro::cli {

class ConsoleHost : public HeadlessHost {
public:
    void ShowMessage(const std::string& text) override { std::cout << text << '\n'; }
    void ReportForfeit(const ForfeitRecord& forfeit) override {
        std::cerr << "dolmaro-cli: forfeit: " << forfeit.Describe() << '\n';
    }
};

// Ticks the referee for as long as it keeps the timer running.
inline void RunWhileTimerRuns(Referee& referee, const HeadlessHost& host) {
    while (host.timerRunning) referee.TimerTick();
}

}  // namespace dolmaro::cli
