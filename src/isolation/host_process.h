// One running dolmaro-player-host: its process, its channel and the pipe
// that carries the bot's standard output and standard error.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "isolation/host_protocol.h"

namespace dolmaro {

// dolmaro-player-host: $DOLMARO_PLAYER_HOST when set, else the program of
// that name beside this program's executable.
std::string FindHostProgram();

class HostProcess {
public:
    // Starts `program` with the library snapshot `libraryFd` as its library,
    // in a session of its own.  Returns null with the reason in `error`.
    static std::unique_ptr<HostProcess> Start(const std::string& program, int libraryFd, std::string* error);

    // Ends the host and everything it started.
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // Sends one packet; false when the channel is broken.  Never raises
    // SIGPIPE.
    bool Send(const host_protocol::Packet& packet);

    enum class Receive { Packet, Nothing, Closed };
    // Takes one packet if one is waiting.  A packet too large for `packet`
    // comes back with size 0 (never a valid packet).
    Receive TryReceive(host_protocol::Packet& packet);

    // Waits at most `waitMs` for a packet, the end of the host or output;
    // true when the host has ended.
    bool Wait(int waitMs);

    // The read end of the bot's output pipe (non-blocking).
    int outputFd() const { return output_; }

    struct Ending {
        int status = 0;            // as from waitpid; -1 when unknown
        bool endedItself = false;  // false: it was still running and we ended it
    };
    // Gives the host up to `graceMs` to end by itself, then ends its whole
    // process group, and reaps it.  Only once.
    Ending Reap(int graceMs);

private:
    HostProcess(pid_t pid, int pidfd, int channel, int output);
    bool Ended(int waitMs) const;

    pid_t pid_;
    int pidfd_;  // -1 where the kernel has no pidfd_open
    int channel_;
    int output_;
    bool outputClosed_ = false;
    bool reaped_ = false;
};

}  // namespace dolmaro
