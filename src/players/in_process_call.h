// What a call of a bot inside this process (--in-process) is wrapped in: the
// bot's output kept off the program's, an exit() in the call made loud, and
// a board copy with guard cells behind it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "isolation/player_log.h"
#include "rules/board.h"

namespace dolmaro {

// The exit status of the program when a bot called in this process ends it
// (with exit() or by returning from a call through it).
inline constexpr int kBotEndedProgramStatus = 3;

// For its lifetime: standard output and standard error (file descriptors 1
// and 2) point at the log's file (at /dev/null when it has none), stdio being flushed
// before and after, and an exit() makes the program print on its real
// standard error that `bot` ended it in `call` and end with
// kBotEndedProgramStatus.  Output of the bot's own threads between calls is
// not caught.  One call at a time: the window and dolmaro-cli call bots on
// one thread.
class InProcessCall {
public:
    // No guard at all: for functions that are part of this program.
    InProcessCall() = default;
    InProcessCall(PlayerLog& log, const std::string& bot, const char* call);
    ~InProcessCall();
    InProcessCall(const InProcessCall&) = delete;
    InProcessCall& operator=(const InProcessCall&) = delete;

private:
    PlayerLog* log_ = nullptr;
    int saved_[2] = {-1, -1};
};

// The copy of the board handed to MakeMove, followed by guard cells: a bot
// that writes past the 64 cells (up to kGuardCells of them) writes into the
// guard, which Intact() checks after the call, instead of into the referee.
class GuardedBoard {
public:
    static constexpr std::size_t kGuardCells = 4096;
    GuardedBoard();
    // Copies `board` in front of the guard and returns the cells to hand out.
    Colour* Fill(const Board& board);
    // Whether the guard is as Fill left it; a damaged one is written anew by
    // the next Fill.
    bool CheckGuard();

private:
    std::vector<Colour> cells_;
    bool guardSet_ = false;
};

}  // namespace dolmaro
