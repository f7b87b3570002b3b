// A player library in its own sandboxed host process (dolmaro-player-host).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "isolation/host_protocol.h"
#include "isolation/library_snapshot.h"
#include "isolation/player_log.h"
#include "players/player_loader.h"

namespace dolmaro {

class HostProcess;

// The name of one sandbox layer (a host_protocol::Layer bit), e.g.
// "Landlock file access rules".
const char* SandboxLayerName(std::uint8_t layer);

// Reads the library once into a private snapshot, starts a host on it and
// asks for the player's name.  Returns null with a one-line reason naming
// the file in `error` when the file is not a regular file, cannot be read,
// is not a player, does not load within options.loadTimeoutMs, or no host
// can be started.
// `notAPlayer`, when given, is set when the library loaded but lacks a
// required export.
PlayerRef LaunchIsolatedPlayer(const std::string& path, const PlayerOptions& options, std::string* error,
                               bool* notAPlayer = nullptr);

// The Player behind LaunchIsolatedPlayer.  Each object has a host of its
// own (started again after a fault or Abandon), so two launches of one file
// never share the bot's globals.  One thread at a time per object.
class IsolatedPlayer final : public Player {
public:
    IsolatedPlayer(std::shared_ptr<const LibrarySnapshot> snapshot, const PlayerOptions& options);
    ~IsolatedPlayer() override;

    // Starts the first host and waits for the player's name.
    bool Launch(std::string* error);
    // Launch failed because the library lacks a required export.
    bool RefusedAsNotAPlayer() const { return refusedAsNotAPlayer_; }

    PlayerKind Kind() const override { return PlayerKind::Isolated; }
    const std::string& Name() const override { return name_; }
    const std::string& LibraryPath() const override { return snapshot_->path(); }
    std::string LogPath() const override { return log_.path(); }
    // SHA-256 of the library as it was when the player was accepted.
    const std::string& LibrarySha256() const { return snapshot_->sha256(); }
    // The sandbox layers (host_protocol::Layer bits) the last host runs
    // without: refused by the kernel, or all with the sandbox off.
    std::uint8_t MissingSandboxLayers() const { return missingLayers_; }

    void InitGame(Colour colour, std::int32_t depth) override;
    void RequestMove(const Board& board, Clock& clock) override;
    AnswerState AwaitMove(int waitMs, MoveAnswer& answer, PlayerFault& fault) override;
    void Abandon() override;

private:
    using Call = host_protocol::Call;
    using TimePoint = std::chrono::steady_clock::time_point;
    enum class Stage { Idle, MakeMove, EvaluationText, Answered };

    void StartHost(bool askName);
    void EnsureHost();
    void Send(const host_protocol::Packet& packet);
    // Waits at most waitMs until `done()` or a fault; true when done.
    template <typename Done>
    bool WaitUntil(int waitMs, Done done);
    void ReadPackets();
    void Handle(const host_protocol::Packet& packet);
    void HandleMove(const host_protocol::Move& move);
    void HostEnded();
    // Records the fault and ends the host.
    void Fail(PlayerFault::Kind kind, std::string what, Call call, int signal = 0);
    Call CurrentCall() const;
    void StopHost();

    std::shared_ptr<const LibrarySnapshot> snapshot_;
    PlayerOptions options_;
    std::string hostProgram_;
    PlayerLog log_;
    std::string name_;
    bool hasEvaluationText_ = false;
    std::uint8_t missingLayers_ = 0;
    std::string refusal_;  // the host's reason for not taking the library
    bool refusedAsNotAPlayer_ = false;  // it loaded but lacks a required export

    std::unique_ptr<HostProcess> host_;
    std::optional<host_protocol::InitGame> lastInit_;
    bool awaitingReady_ = false;
    int pendingInits_ = 0;
    Stage stage_ = Stage::Idle;
    MoveAnswer answer_;
    std::optional<PlayerFault> fault_;
    TimePoint hostStarted_{};
    TimePoint initSent_{};
    TimePoint moveRequested_{};
};

}  // namespace dolmaro
