#include "players/in_process_call.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace dolmaro {

namespace {

constexpr Colour kGuardValue = 0x5a5a;

// The call in progress, for the exit handler: the line it prints and where.
std::atomic<bool> inCall{false};
char exitLine[512];
int realStderr = -1;

void EndLoudlyIfInCall() {
    if (!inCall.load()) return;
    if (realStderr >= 0) {
        const ssize_t written = write(realStderr, exitLine, std::strlen(exitLine));
        (void)written;
    }
    _exit(kBotEndedProgramStatus);
}

void FlushOutput() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

}  // namespace

InProcessCall::InProcessCall(PlayerLog& log, const std::string& bot, const char* call) : log_(&log) {
    const int logFd = log.fd();
    [[maybe_unused]] static const bool handlerSet = std::atexit(EndLoudlyIfInCall) == 0;
    FlushOutput();
    const int target = logFd >= 0 ? logFd : open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (int fd = 1; fd <= 2; ++fd) {
        saved_[fd - 1] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (target >= 0 && saved_[fd - 1] >= 0) dup2(target, fd);
    }
    if (logFd < 0 && target >= 0) close(target);
    std::snprintf(exitLine, sizeof exitLine,
                  "dolmaro: the bot %s called exit in %s, which ends the program (run in-process)\n", bot.c_str(),
                  call);
    realStderr = saved_[1];
    inCall = true;
}

InProcessCall::~InProcessCall() {
    if (log_ == nullptr) return;
    inCall = false;
    realStderr = -1;
    FlushOutput();
    for (int fd = 1; fd <= 2; ++fd) {
        if (saved_[fd - 1] < 0) continue;
        dup2(saved_[fd - 1], fd);
        close(saved_[fd - 1]);
    }
    log_->TookDirectOutput();
}

GuardedBoard::GuardedBoard() : cells_(64 + kGuardCells) {}

// The guard is written again only after a call damaged it.
Colour* GuardedBoard::Fill(const Board& board) {
    std::copy(board.begin(), board.end(), cells_.begin());
    if (!guardSet_) std::fill(cells_.begin() + 64, cells_.end(), kGuardValue);
    guardSet_ = true;
    return cells_.data();
}

bool GuardedBoard::CheckGuard() {
    static const std::vector<Colour> pattern(kGuardCells, kGuardValue);
    guardSet_ = std::memcmp(cells_.data() + 64, pattern.data(), kGuardCells * sizeof(Colour)) == 0;
    return guardSet_;
}

}  // namespace dolmaro
