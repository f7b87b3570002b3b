// dolmaro-player-host: runs one player library for the referee, in a
// sandbox, and answers over the channel it inherits (isolation/host_protocol.h).
//
// Started by the referee only: fd 3 is the channel, fd 4 the library
// snapshot, fds 1 and 2 the bot's output pipe.
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <thread>

#include "host/sandbox.h"
#include "isolation/host_protocol.h"
#include "players/player_library.h"

namespace {

using namespace dolmaro;
namespace hp = host_protocol;

// Exit statuses of the host's own failures (a bot may exit with any).
constexpr int kExitNoHello = 120;
constexpr int kExitChannelLost = 121;
constexpr int kExitNoBoardPage = 122;

void Send(const hp::Packet& packet) {
    if (send(hp::kChannelFd, packet.bytes.data(), packet.size, MSG_NOSIGNAL) < 0) _exit(kExitChannelLost);
}

template <typename Body>
void Reply(const Body& body, std::string_view text = {}) {
    hp::Packet packet;
    hp::Pack(packet, body, text);
    Send(packet);
}

// Blocks for the next packet; false when the referee has closed the channel.
bool Receive(hp::Packet& packet) {
    for (;;) {
        const ssize_t got = recv(hp::kChannelFd, packet.bytes.data(), packet.bytes.size(), MSG_TRUNC);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || static_cast<std::size_t>(got) > packet.bytes.size()) return false;
        packet.size = static_cast<std::size_t>(got);
        return true;
    }
}

// Ends the host as soon as the referee's end of the channel closes, even
// while the bot is busy (the referee ended or died).
void WatchReferee() {
    std::thread([] {
        pollfd channel{hp::kChannelFd, 0, 0};
        while (poll(&channel, 1, -1) < 0 || !(channel.revents & (POLLHUP | POLLERR))) {
        }
        _exit(0);
    }).detach();
}

// The board handed to MakeMove ends where a page ends, and the next page
// may not be touched: a bot writing past the board crashes at once.
std::int16_t* GuardedBoard() {
    const long page = sysconf(_SC_PAGESIZE);
    void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) _exit(kExitNoBoardPage);
    char* guard = static_cast<char*>(pages) + page;
    if (mprotect(guard, page, PROT_NONE) != 0) _exit(kExitNoBoardPage);
    return reinterpret_cast<std::int16_t*>(guard) - 64;
}

// Runs one call of the bot; an exception it throws is reported and ends
// the host.
template <typename Function>
auto Guarded(hp::Call call, Function function) {
    try {
        return function();
    } catch (const std::bad_alloc& failure) {
        Reply(hp::Failure{hp::Failure::Kind::Memory, call}, failure.what());
    } catch (const std::exception& failure) {
        Reply(hp::Failure{hp::Failure::Kind::Exception, call}, failure.what());
    } catch (...) {
        Reply(hp::Failure{hp::Failure::Kind::Exception, call}, "not a std::exception");
    }
    _exit(0);
}

std::string_view Text(const char* text) { return text ? std::string_view(text, strnlen(text, hp::kMaxText)) : ""; }

class Host {
public:
    explicit Host(const PlayerEntryPoints& bot) : bot_(bot), board_(GuardedBoard()) {}

    void Serve() {
        hp::Packet packet;
        hp::InitGame init{};
        hp::MakeMove request{};
        while (Receive(packet)) {
            if (hp::Unpack(packet, init))
                InitGame(init);
            else if (hp::Unpack(packet, request))
                MakeMove(request);
            else
                return;  // not from our referee
        }
    }

private:
    void InitGame(const hp::InitGame& init) {
        Guarded(hp::Call::InitGame, [&] { bot_.initGame(init.colour, init.depth); });
        Reply(hp::InitDone{});
    }

    void MakeMove(const hp::MakeMove& request) {
        std::memcpy(board_, request.cells, sizeof request.cells);
        const auto start = std::chrono::steady_clock::now();
        const MoveCoord move = Guarded(hp::Call::MakeMove, [&] { return bot_.makeMove(board_); });
        const auto think = std::chrono::steady_clock::now() - start;
        Reply(hp::Move{move.row, move.column, std::chrono::duration_cast<std::chrono::microseconds>(think).count()});
        if (!bot_.getEvaluationText) return;
        const char* text = Guarded(hp::Call::GetEvaluationText, [&] { return bot_.getEvaluationText(); });
        Reply(hp::EvalText{text != nullptr}, Text(text));
    }

    PlayerEntryPoints bot_;
    std::int16_t* board_;
};

}  // namespace

int main() {
    hp::Packet packet;
    hp::Hello hello{};
    std::string_view folder;
    if (!Receive(packet) || !hp::Unpack(packet, hello, &folder)) {
        std::fprintf(stderr, "dolmaro-player-host: is started by the referee only (no greeting of this version)\n");
        return kExitNoHello;
    }
    std::uint8_t missing = hello.sandbox ? 0 : hp::kAllLayers;
    bool scratch = false;
    if (hello.sandbox) {
        scratch = host::EnterNamespaces();
        if (!scratch) missing |= hp::kLayerNamespaces;
    }
    if (hello.sandbox) missing |= host::LockDown(hello, std::string(folder), scratch);
    // After the lock-down, which binds only this thread and those it starts.
    WatchReferee();

    std::string error;
    const LibraryRef library = Guarded(hp::Call::Load, [&] { return PlayerLibrary::Load(hp::kLibraryPath, &error); });
    if (!library || !library->IsPlayer()) {
        Reply(hp::Refused{static_cast<std::uint8_t>(library ? 1 : 0)}, library ? library->WhyNotPlayer() : error);
        return 0;
    }
    const PlayerEntryPoints& bot = library->entryPoints();
    const std::string name = hello.askName ? Guarded(hp::Call::GetPlayerInfo, [&] { return library->PlayerName(); }) : "";
    Reply(hp::Ready{bot.getEvaluationText != nullptr, missing}, name.substr(0, hp::kMaxText));
    Host(bot).Serve();
    // Ends without running the bot's destructors and exit handlers.
    _exit(0);
}
