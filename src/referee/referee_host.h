// What the referee asks of the program around it: drawing, message boxes,
// the league dialog and the play timer.  The window implements it with Qt;
// the headless program and the tests implement it without a window.
#pragma once

#include <string>

#include "referee/match_state.h"

namespace dolmaro {

class RefereeHost {
public:
    virtual ~RefereeHost() = default;

    // Human input display: mark the legal squares of the side to move, take
    // the marks away, take the hover disc away.
    virtual void ShowLegalMarks() = 0;
    virtual void HideLegalMarks() = 0;
    virtual void ClearHover() = 0;
    // Draw the evaluation texts: all lines, or only the newest.
    virtual void DrawEvalTexts(bool newestOnly) = 0;
    // Draw the squares that differ from the shown board, then the side panel.
    virtual void RedrawChangedSquares() = 0;
    // Redraw the whole view at once.
    virtual void RepaintAll() = 0;
    // A modal message box with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // The league dialog, shown modally; true when closed with "Play next match".
    virtual bool ShowLeagueDialog() = 0;
    // The play timer: one tick every 5 milliseconds while it runs.
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    // A bot lost a game without an ordinary answer; told whether or not a
    // message box was shown.  The window puts it in the status bar, the
    // command-line program on standard error.
    virtual void ReportForfeit(const ForfeitRecord&) {}
    // Whether a turn may block until a bot answers (or its time runs out).
    // The window must stay responsive, so it asks again on every tick.
    virtual bool MayWaitForPlayers() const { return false; }
};

// A host without a window: draws nothing, and keeps the timer as a flag so
// that a driver can tick while it is set.
class HeadlessHost : public RefereeHost {
public:
    void ShowLegalMarks() override {}
    void HideLegalMarks() override {}
    void ClearHover() override {}
    void DrawEvalTexts(bool) override {}
    void RedrawChangedSquares() override {}
    void RepaintAll() override {}
    void ShowMessage(const std::string&) override {}
    bool ShowLeagueDialog() override { return true; }
    void StartTimer() override { timerRunning = true; }
    void StopTimer() override { timerRunning = false; }
    bool MayWaitForPlayers() const override { return true; }

    bool timerRunning = false;
};

}  // namespace dolmaro
