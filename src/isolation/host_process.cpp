#include "isolation/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

extern char** environ;

namespace dolmaro {

namespace {

constexpr const char* kHostProgramName = "dolmaro-player-host";
constexpr int kFirstSpareFd = 10;  // above every fd the host is given

// Closes the fds it holds unless released.
struct Fds {
    std::vector<int> fds;
    ~Fds() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
};

// A close-on-exec copy of `fd` numbered above the host's fixed fds, so that
// placing one of them never overwrites another.
int SpareCopy(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, kFirstSpareFd); }

int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

std::string FindHostProgram() {
    if (const char* chosen = std::getenv("DOLMARO_PLAYER_HOST"); chosen && *chosen) return chosen;
    char self[PATH_MAX];
    const ssize_t size = readlink("/proc/self/exe", self, sizeof self - 1);
    if (size <= 0) return kHostProgramName;
    const std::string_view exe(self, static_cast<std::size_t>(size));
    return std::string(exe.substr(0, exe.rfind('/') + 1)) + kHostProgramName;
}

std::unique_ptr<HostProcess> HostProcess::Start(const std::string& program, int libraryFd, std::string* error) {
    int channel[2];
    int output[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel) != 0) {
        if (error) *error = "cannot make a channel: " + ErrnoText(errno);
        return nullptr;
    }
    Fds ours{{channel[0], -1}};
    Fds theirs{{channel[1]}};
    if (pipe2(output, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error) *error = "cannot make an output pipe: " + ErrnoText(errno);
        return nullptr;
    }
    ours.fds[1] = output[0];
    theirs.fds.push_back(output[1]);
    const int childChannel = SpareCopy(channel[1]);
    const int childLibrary = SpareCopy(libraryFd);
    const int childOutput = SpareCopy(output[1]);
    theirs.fds.insert(theirs.fds.end(), {childChannel, childLibrary, childOutput});
    if (childChannel < 0 || childLibrary < 0 || childOutput < 0) {
        if (error) *error = "out of file descriptors: " + ErrnoText(errno);
        return nullptr;
    }
    // The host writes to a blocking pipe: a bot that prints much waits for
    // the referee to take its output.
    fcntl(childOutput, F_SETFL, 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, childOutput, 1);
    posix_spawn_file_actions_adddup2(&actions, childOutput, 2);
    posix_spawn_file_actions_adddup2(&actions, childChannel, host_protocol::kChannelFd);
    posix_spawn_file_actions_adddup2(&actions, childLibrary, host_protocol::kLibraryFd);
    // Nothing else: other code of this program may open files without
    // close-on-exec (a league file being written), which a bot must not get.
    posix_spawn_file_actions_addclosefrom_np(&actions, host_protocol::kLibraryFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        if (error) *error = "cannot start " + program + ": " + ErrnoText(failed);
        return nullptr;
    }
    const int pidfd = OpenPidfd(pid);
    std::unique_ptr<HostProcess> host(new HostProcess(pid, pidfd, ours.fds[0], ours.fds[1]));
    ours.fds.clear();
    return host;
}

HostProcess::HostProcess(pid_t pid, int pidfd, int channel, int output)
    : pid_(pid), pidfd_(pidfd), channel_(channel), output_(output) {}

HostProcess::~HostProcess() {
    Reap(0);
    close(channel_);
    close(output_);
    if (pidfd_ >= 0) close(pidfd_);
}

bool HostProcess::Send(const host_protocol::Packet& packet) {
    ssize_t sent;
    do {
        sent = send(channel_, packet.bytes.data(), packet.size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(packet.size);
}

HostProcess::Receive HostProcess::TryReceive(host_protocol::Packet& packet) {
    ssize_t got;
    do {
        got = recv(channel_, packet.bytes.data(), packet.bytes.size(), MSG_DONTWAIT | MSG_TRUNC);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Receive::Nothing : Receive::Closed;
    if (got == 0) return Receive::Closed;
    packet.size = static_cast<std::size_t>(got) <= packet.bytes.size() ? static_cast<std::size_t>(got) : 0;
    return Receive::Packet;
}

bool HostProcess::Wait(int waitMs) {
    // poll skips negative fds: no pidfd, or an output pipe that the bot has
    // closed (it would report its hang-up for ever).
    pollfd watched[3] = {{channel_, POLLIN, 0}, {pidfd_, POLLIN, 0}, {outputClosed_ ? -1 : output_, POLLIN, 0}};
    if (poll(watched, 3, waitMs) <= 0) return false;
    if (watched[2].revents & POLLHUP && !(watched[2].revents & POLLIN)) outputClosed_ = true;
    return watched[1].revents != 0;
}

bool HostProcess::Ended(int waitMs) const {
    if (pidfd_ < 0) {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
    }
    pollfd watched{pidfd_, POLLIN, 0};
    return poll(&watched, 1, waitMs) == 1;
}

HostProcess::Ending HostProcess::Reap(int graceMs) {
    if (reaped_) return {-1, true};
    reaped_ = true;
    Ending ending;
    ending.endedItself = Ended(graceMs);
    // A host not yet reaped keeps its pid, so the group cannot be another's.
    kill(-pid_, SIGKILL);
    pid_t done;
    do {
        done = waitpid(pid_, &ending.status, 0);
    } while (done < 0 && errno == EINTR);
    if (done != pid_) ending.status = -1;
    return ending;
}

}  // namespace dolmaro
