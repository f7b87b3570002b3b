#include "isolation/player_log.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace dolmaro {

namespace {

// "alphabeta" for ".../alphabeta.so".
std::string LibraryStem(const std::string& libraryPath) {
    std::string stem = std::filesystem::path(libraryPath).stem().string();
    std::replace_if(stem.begin(), stem.end(), [](char c) { return c < ' ' || c == 0x7f; }, '_');
    return stem.empty() ? "player" : stem;
}

}  // namespace

std::string DefaultPlayerLogFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::string(state) + "/dolmaro/player-logs";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/state/dolmaro/player-logs";
}

PlayerLog::PlayerLog(std::string folder, const std::string& libraryPath, std::int64_t limitBytes)
    : limitBytes_(limitBytes) {
    if (folder.empty()) folder = DefaultPlayerLogFolder();
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    std::string name = folder + "/" + LibraryStem(libraryPath) + "-XXXXXX.log";
    fd_ = failure ? -1 : mkostemps(name.data(), 4, O_CLOEXEC | O_APPEND);
    if (fd_ >= 0)
        path_ = name;
    else
        problem_ = "cannot create a player log in " + folder + ": " +
                   (failure ? failure.message() : std::strerror(errno));
}

// A log the bot never wrote to is removed: most bots print nothing.
PlayerLog::~PlayerLog() {
    if (fd_ < 0) return;
    close(fd_);
    if (empty_) unlink(path_.c_str());
}

void PlayerLog::Drain(int outputFd) {
    char buffer[1 << 14];
    for (;;) {
        const ssize_t got = read(outputFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        const std::int64_t room = std::max<std::int64_t>(0, limitBytes_ - written_);
        const std::size_t kept = static_cast<std::size_t>(std::min<std::int64_t>(room, got));
        Write(std::string_view(buffer, kept));
        written_ += static_cast<std::int64_t>(kept);
        if (kept < static_cast<std::size_t>(got) && !truncated_) {
            truncated_ = true;
            Note("[dolmaro] output beyond " + std::to_string(limitBytes_) + " bytes dropped");
        }
    }
}

// Here written_ is the size of the file after the last look.
void PlayerLog::TookDirectOutput() {
    if (fd_ < 0) return;
    const off_t size = lseek(fd_, 0, SEEK_END);
    if (size < 0 || size == written_) return;
    empty_ = false;
    atLineStart_ = false;
    const std::int64_t keep = truncated_ ? written_ : limitBytes_;
    if (size > keep && ftruncate(fd_, keep) == 0 && !std::exchange(truncated_, true)) {
        Note("[dolmaro] output beyond " + std::to_string(limitBytes_) + " bytes dropped");
    }
    written_ = lseek(fd_, 0, SEEK_END);
}

void PlayerLog::Note(std::string_view line) {
    if (!atLineStart_) Write("\n");
    Write(line);
    Write("\n");
}

void PlayerLog::Write(std::string_view text) {
    if (fd_ < 0) return;
    while (!text.empty()) {
        const ssize_t written = write(fd_, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        empty_ = false;
        atLineStart_ = text[static_cast<std::size_t>(written) - 1] == '\n';
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace dolmaro
