// The per-player log: where an isolated bot's standard output and standard
// error go, bounded in size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dolmaro {

// $XDG_STATE_HOME/dolmaro/player-logs, or ~/.local/state/dolmaro/player-logs.
std::string DefaultPlayerLogFolder();

class PlayerLog {
public:
    // Creates a new log in `folder` ("" for the default), named after the
    // library file with a unique suffix.  When no file can be made, the
    // output is dropped and path() is "".  A log still empty when the
    // player ends is removed.
    PlayerLog(std::string folder, const std::string& libraryPath, std::int64_t limitBytes);
    ~PlayerLog();
    PlayerLog(const PlayerLog&) = delete;
    PlayerLog& operator=(const PlayerLog&) = delete;

    const std::string& path() const { return path_; }
    // Why no file could be made, or "".
    const std::string& problem() const { return problem_; }

    // Copies what the non-blocking pipe `outputFd` holds; beyond the limit
    // the output is dropped, with one line saying so.
    void Drain(int outputFd);
    // The log's file, for a bot called in this process, whose output goes
    // there directly (see InProcessCall); -1 when there is none.
    int fd() const { return fd_; }
    // After such output: the log is kept, and what lies beyond the limit is
    // cut off, with one line saying so.
    void TookDirectOutput();
    // Adds a line of the referee's own (e.g. a fault), outside the limit.
    void Note(std::string_view line);

private:
    void Write(std::string_view text);
    int fd_ = -1;
    std::string path_;
    std::string problem_;
    std::int64_t limitBytes_;
    std::int64_t written_ = 0;
    bool truncated_ = false;
    bool atLineStart_ = true;
    bool empty_ = true;
};

}  // namespace dolmaro
