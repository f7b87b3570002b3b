#include "isolation/isolated_player.h"

#include <string.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <utility>

#include "common/bot_text.h"
#include "isolation/host_process.h"

namespace dolmaro {

namespace hp = host_protocol;
using std::chrono::steady_clock;

namespace {

// How long a host whose channel closed may take to finish ending by itself.
constexpr int kEndingGraceMs = 200;

const char* CallName(hp::Call call) {
    switch (call) {
        case hp::Call::Load: return "loading";
        case hp::Call::InitGame: return "InitGame";
        case hp::Call::GetPlayerInfo: return "GetPlayerInfo";
        case hp::Call::GetEvaluationText: return "GetEvaluationText";
        case hp::Call::MakeMove: break;
    }
    return "MakeMove";
}

// Says once per process which sandbox layers the kernel refused.
void ReportMissingLayers(std::uint8_t missing) {
    static std::atomic<std::uint8_t> reported{0};
    const std::uint8_t fresh = missing & ~reported.fetch_or(missing);
    for (std::uint8_t layer = 1; layer & hp::kAllLayers; layer <<= 1)
        if (fresh & layer)
            std::fprintf(stderr, "dolmaro: the sandbox layer \"%s\" is not available here; players run without it\n",
                         SandboxLayerName(layer));
}

std::int64_t MsSince(steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - start).count();
}

// A bot's text up to its first zero byte, made safe (see SafeBotText).
std::string Printable(std::string_view text, std::size_t maxBytes = kEvalTextMax) {
    return SafeBotText(text.substr(0, text.find('\0')), maxBytes);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Ending {
    PlayerFault::Kind kind;
    std::string what;
    int signal;
};

Ending DescribeEnding(int status) {
    if (status != -1 && WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* abbreviation = sigabbrev_np(signal);
        const std::string name = abbreviation ? std::string("SIG") + abbreviation : "unknown";
        return {PlayerFault::Kind::Crash, "crashed (signal " + std::to_string(signal) + ", " + name + ")", signal};
    }
    if (status != -1 && WIFEXITED(status))
        return {PlayerFault::Kind::Exit, "exited with status " + std::to_string(WEXITSTATUS(status)), 0};
    return {PlayerFault::Kind::Crash, "ended (status unknown)", 0};
}


}  // namespace

const char* SandboxLayerName(std::uint8_t layer) {
    switch (layer) {
        case hp::kLayerNamespaces: return "namespaces (user, mount, network)";
        case hp::kLayerSeccomp: return "seccomp system call filter";
        case hp::kLayerLandlock: return "Landlock file access rules";
        default: return "resource limits";
    }
}

PlayerRef LaunchIsolatedPlayer(const std::string& path, const PlayerOptions& options, std::string* error,
                               bool* notAPlayer) {
    std::shared_ptr<const LibrarySnapshot> snapshot = LibrarySnapshot::Take(path, error);
    if (!snapshot) return nullptr;
    auto player = std::make_shared<IsolatedPlayer>(std::move(snapshot), options);
    if (player->Launch(error)) return player;
    if (notAPlayer) *notAPlayer = player->RefusedAsNotAPlayer();
    return nullptr;
}

IsolatedPlayer::IsolatedPlayer(std::shared_ptr<const LibrarySnapshot> snapshot, const PlayerOptions& options)
    : snapshot_(std::move(snapshot)),
      options_(options),
      hostProgram_(FindHostProgram()),
      log_(options.logFolder, snapshot_->path(), options.logLimitBytes) {
    if (!log_.problem().empty()) std::fprintf(stderr, "dolmaro: %s; the bot's output is dropped\n", log_.problem().c_str());
}

IsolatedPlayer::~IsolatedPlayer() { StopHost(); }

bool IsolatedPlayer::Launch(std::string* error) {
    StartHost(true);
    if (WaitUntil(options_.loadTimeoutMs, [this] { return !awaitingReady_; })) return true;
    const std::string& path = snapshot_->path();
    std::string reason;
    if (!refusal_.empty())
        reason = ReplaceAll(refusal_, hp::kLibraryPath, path);
    else if (fault_ && fault_->kind == PlayerFault::Kind::CannotStart)
        reason = path + ": " + fault_->what;
    else if (fault_)
        reason = path + ": the player " + fault_->what + " while loading";
    else
        reason = path + ": the player did not finish loading within " + std::to_string(options_.loadTimeoutMs) +
                 " ms (GetPlayerInfo or a constructor does not return)";
    if (error) *error = reason;
    StopHost();
    return false;
}

void IsolatedPlayer::InitGame(Colour colour, std::int32_t depth) {
    lastInit_ = hp::InitGame{colour, depth};
    if (!host_) {
        EnsureHost();  // sends lastInit_
        return;
    }
    initSent_ = steady_clock::now();
    ++pendingInits_;
    hp::Packet packet;
    hp::Pack(packet, *lastInit_);
    Send(packet);
}

void IsolatedPlayer::RequestMove(const Board& board, Clock&) {
    answer_ = MoveAnswer{};
    stage_ = Stage::MakeMove;
    moveRequested_ = steady_clock::now();
    EnsureHost();
    hp::MakeMove request{};
    std::copy(board.begin(), board.end(), request.cells);
    hp::Packet packet;
    hp::Pack(packet, request);
    Send(packet);
}

AnswerState IsolatedPlayer::AwaitMove(int waitMs, MoveAnswer& answer, PlayerFault& fault) {
    if (stage_ == Stage::Idle && !fault_) return AnswerState::Waiting;
    const bool answered = WaitUntil(waitMs, [this] { return stage_ == Stage::Answered; });
    if (fault_) {
        fault = std::move(*fault_);
        fault_.reset();
        stage_ = Stage::Idle;
        return AnswerState::Failed;
    }
    if (!answered) return AnswerState::Waiting;
    answer = std::move(answer_);
    stage_ = Stage::Idle;
    return AnswerState::Answered;
}

void IsolatedPlayer::Abandon() {
    StopHost();
    fault_.reset();
    stage_ = Stage::Idle;
}

void IsolatedPlayer::StartHost(bool askName) {
    std::string error;
    host_ = HostProcess::Start(hostProgram_, snapshot_->fd(), &error);
    if (!host_) {
        Fail(PlayerFault::Kind::CannotStart, "could not be started (" + error + ")", hp::Call::Load);
        return;
    }
    hostStarted_ = steady_clock::now();
    awaitingReady_ = true;
    const SandboxSettings& sandbox = options_.sandbox;
    const hp::Hello hello{
        sandbox.enabled,
        askName,
        static_cast<std::uint16_t>(std::clamp(sandbox.openFiles, 16, 65535)),
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(sandbox.cpuSeconds, 0, UINT32_MAX)),
        sandbox.addressSpaceBytes,
    };
    const std::string folder = std::filesystem::absolute(snapshot_->path()).parent_path().string();
    hp::Packet packet;
    hp::Pack(packet, hello, folder);
    Send(packet);
}

// A fresh host after a fault or Abandon, which first hears the last InitGame.
void IsolatedPlayer::EnsureHost() {
    if (host_ || fault_) return;
    StartHost(false);
    if (host_ && lastInit_) InitGame(lastInit_->colour, lastInit_->depth);
}

// A packet that cannot be sent is lost: the host has ended or its channel is
// full, which the next wait finds out or the referee's clock ends.
void IsolatedPlayer::Send(const hp::Packet& packet) {
    if (host_) host_->Send(packet);
}

template <typename Done>
bool IsolatedPlayer::WaitUntil(int waitMs, Done done) {
    const auto deadline = steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    for (;;) {
        ReadPackets();
        if (fault_) return false;
        if (done()) return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0 || !host_) return false;
        if (host_->Wait(static_cast<int>(left))) {
            ReadPackets();  // what it sent before it ended comes first
            if (fault_ || done()) return !fault_;
            HostEnded();
            return false;
        }
    }
}

void IsolatedPlayer::ReadPackets() {
    if (!host_) return;
    log_.Drain(host_->outputFd());
    hp::Packet packet;
    for (;;) {
        switch (host_->TryReceive(packet)) {
            case HostProcess::Receive::Nothing: return;
            case HostProcess::Receive::Closed: HostEnded(); return;
            case HostProcess::Receive::Packet: Handle(packet); break;
        }
        if (fault_) return;
    }
}

void IsolatedPlayer::Handle(const hp::Packet& packet) {
    std::string_view text;
    hp::Ready ready{};
    hp::Refused refused{};
    hp::InitDone initDone{};
    hp::Move move{};
    hp::EvalText evalText{};
    hp::Failure failure{};
    if (awaitingReady_ && hp::Unpack(packet, ready, &text)) {
        awaitingReady_ = false;
        if (name_.empty()) name_ = Printable(text, kBotTextMax);
        hasEvaluationText_ = ready.hasEvaluationText != 0;
        missingLayers_ = ready.missingLayers & hp::kAllLayers;
        if (options_.sandbox.enabled) ReportMissingLayers(missingLayers_);
    } else if (awaitingReady_ && hp::Unpack(packet, refused, &text)) {
        refusal_ = Printable(text);
        refusedAsNotAPlayer_ = refused.notAPlayer != 0;
        Fail(PlayerFault::Kind::CannotStart, "was refused by its host: " + refusal_, hp::Call::Load);
    } else if (!awaitingReady_ && pendingInits_ > 0 && hp::Unpack(packet, initDone)) {
        --pendingInits_;
    } else if (!awaitingReady_ && pendingInits_ == 0 && stage_ == Stage::MakeMove && hp::Unpack(packet, move)) {
        HandleMove(move);
    } else if (stage_ == Stage::EvaluationText && hp::Unpack(packet, evalText, &text)) {
        if (evalText.present) answer_.evalText = Printable(text);
        stage_ = Stage::Answered;
    } else if (hp::Unpack(packet, failure, &text) && failure.call <= hp::Call::GetEvaluationText) {
        const bool memory = failure.kind == hp::Failure::Kind::Memory;
        Fail(memory ? PlayerFault::Kind::Memory : PlayerFault::Kind::Exception,
             (memory ? "ran out of memory (" : "threw an exception (") + Printable(text) + ")", failure.call);
    } else {
        Fail(PlayerFault::Kind::Channel, "sent a malformed message on its channel", CurrentCall());
    }
}

void IsolatedPlayer::HandleMove(const hp::Move& move) {
    answer_.square = MoveCoord{move.row, move.column};
    answer_.thinkMs = std::max<std::int64_t>(0, move.thinkMicros / 1000);
    if (!OnBoard(answer_.square)) {
        Fail(PlayerFault::Kind::BadAnswer, IllegalAnswerText(answer_.square), hp::Call::MakeMove);
        return;
    }
    stage_ = hasEvaluationText_ ? Stage::EvaluationText : Stage::Answered;
}

void IsolatedPlayer::HostEnded() {
    const hp::Call call = CurrentCall();
    const HostProcess::Ending ending = host_->Reap(kEndingGraceMs);
    if (!ending.endedItself) {
        Fail(PlayerFault::Kind::Channel, "closed its channel", call);
        return;
    }
    Ending described = DescribeEnding(ending.status);
    Fail(described.kind, std::move(described.what), call, described.signal);
}

void IsolatedPlayer::Fail(PlayerFault::Kind kind, std::string what, hp::Call call, int signal) {
    const steady_clock::time_point start = call == hp::Call::InitGame ? initSent_
                                           : call == hp::Call::Load   ? hostStarted_
                                                                      : moveRequested_;
    log_.Note("[dolmaro] " + what + " in " + CallName(call));
    fault_ = PlayerFault{kind, CallName(call), std::move(what), signal, MsSince(start)};
    StopHost();
}

hp::Call IsolatedPlayer::CurrentCall() const {
    if (awaitingReady_) return hp::Call::Load;
    if (pendingInits_ > 0) return hp::Call::InitGame;
    return stage_ == Stage::EvaluationText ? hp::Call::GetEvaluationText : hp::Call::MakeMove;
}

void IsolatedPlayer::StopHost() {
    if (host_) {
        host_->Reap(0);
        log_.Drain(host_->outputFd());
        host_.reset();
    }
    awaitingReady_ = false;
    pendingInits_ = 0;
}

}  // namespace dolmaro
