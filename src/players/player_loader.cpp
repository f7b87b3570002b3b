#include "players/player_loader.h"

#include <exception>
#include <memory>
#include <utility>

#include "common/bot_text.h"
#include "isolation/isolated_player.h"
#include "isolation/player_log.h"
#include "players/in_process_call.h"
#include "players/player_library.h"

namespace dolmaro {

namespace {

const std::string kNoPath;

// A person: the referee takes its moves from the mouse and never calls it.
class Person final : public Player {
public:
    PlayerKind Kind() const override { return PlayerKind::Person; }
    const std::string& Name() const override { return kNoPath; }
    const std::string& LibraryPath() const override { return kNoPath; }
    void InitGame(Colour, std::int32_t) override {}
    void RequestMove(const Board&, Clock&) override {}
    AnswerState AwaitMove(int, MoveAnswer&, PlayerFault&) override { return AnswerState::Waiting; }
    void Abandon() override {}
};

// A library called in this process, on the caller's thread: the way to debug
// a bot under a debugger.  A call blocks until the bot returns; a C++
// exception that comes out of a call is caught and reported as a fault.  A
// library loaded from a file is guarded where that is cheap (see
// InProcessCall and GuardedBoard): its output goes to its log, an exit() in
// a call is reported, and a write past its board copy is a fault.
class InProcessPlayer final : public Player {
public:
    InProcessPlayer(LibraryRef library, const PlayerOptions* options) : library_(std::move(library)) {
        if (options) log_ = std::make_unique<PlayerLog>(options->logFolder, library_->path(), options->logLimitBytes);
    }

    PlayerKind Kind() const override { return PlayerKind::InProcess; }
    // GetPlayerInfo is called when the name is first wanted: a league read
    // from a file keeps the file's names and never asks.
    const std::string& Name() const override {
        if (!name_) {
            const auto call = Guard("GetPlayerInfo");
            name_ = library_->PlayerName();
        }
        return *name_;
    }
    const std::string& LibraryPath() const override { return library_->path(); }
    std::string LogPath() const override { return log_ ? log_->path() : ""; }

    void InitGame(Colour colour, std::int32_t depth) override {
        if (pendingFault_) return;
        try {
            const auto call = Guard("InitGame");
            library_->entryPoints().initGame(colour, depth);
        } catch (...) {
            pendingFault_ = ExceptionFault("InitGame", 0);
        }
    }

    void RequestMove(const Board& board, Clock& clock) override {
        answered_ = false;
        if (pendingFault_) return;
        const std::int32_t start = clock.NowMs();
        if (!CallMakeMove(board)) {
            pendingFault_->elapsedMs = ElapsedMs(start, clock.NowMs());
            return;
        }
        const std::int32_t end = clock.NowMs();
        answer_.thinkMs = ElapsedMs(start, end);
        answer_.evalText.reset();
        if (const auto getText = library_->entryPoints().getEvaluationText) {
            try {
                const auto call = Guard("GetEvaluationText");
                if (const char* text = getText()) answer_.evalText = SafeBotText(text, kEvalTextMax);
            } catch (...) {
                pendingFault_ = ExceptionFault("GetEvaluationText", answer_.thinkMs);
                return;
            }
        }
        answered_ = true;
    }

    AnswerState AwaitMove(int, MoveAnswer& answer, PlayerFault& fault) override {
        if (pendingFault_) {
            fault = *std::exchange(pendingFault_, std::nullopt);
            return AnswerState::Failed;
        }
        if (!answered_) return AnswerState::Waiting;
        answered_ = false;
        answer = answer_;
        return AnswerState::Answered;
    }

    void Abandon() override {
        answered_ = false;
        pendingFault_.reset();
    }

private:
    // The guard of a call of a library loaded from a file; none for
    // functions that are part of this program.
    InProcessCall Guard(const char* call) const {
        if (!log_) return InProcessCall();
        return InProcessCall(*log_, name_ ? *name_ + " (" + library_->path() + ")" : library_->path(), call);
    }

    // MakeMove on a copy of the board: the bot never touches the caller's
    // cells.  False with the fault pending when the call failed.
    bool CallMakeMove(const Board& board) {
        try {
            if (!log_) {
                Board copy = board;
                answer_.square = library_->entryPoints().makeMove(copy.data());
                return true;
            }
            const auto call = Guard("MakeMove");
            answer_.square = library_->entryPoints().makeMove(guardedBoard_.Fill(board));
        } catch (...) {
            pendingFault_ = ExceptionFault("MakeMove", 0);
            return false;
        }
        if (guardedBoard_.CheckGuard()) return true;
        pendingFault_ = PlayerFault{PlayerFault::Kind::Overrun, "MakeMove", "wrote past its board", 0, 0};
        return false;
    }

    static PlayerFault ExceptionFault(const char* call, std::int64_t elapsedMs) {
        std::string what = "threw an exception";
        try {
            throw;
        } catch (const std::exception& e) {
            what += std::string(" (") + e.what() + ")";
        } catch (...) {
        }
        return PlayerFault{PlayerFault::Kind::Exception, call, what, 0, elapsedMs};
    }

    LibraryRef library_;
    std::unique_ptr<PlayerLog> log_;  // for a library loaded from a file
    GuardedBoard guardedBoard_;
    mutable std::optional<std::string> name_;
    MoveAnswer answer_;
    bool answered_ = false;
    std::optional<PlayerFault> pendingFault_;
};

}  // namespace

PlayerRef MakePerson() { return std::make_shared<Person>(); }

PlayerRef LoadPlayer(const std::string& path, const PlayerOptions& options, std::string* error, bool* notAPlayer) {
    if (!options.inProcess) return LaunchIsolatedPlayer(path, options, error, notAPlayer);
    LibraryRef library = LoadPlayerLibrary(path, error, notAPlayer);
    if (!library) return nullptr;
    return std::make_shared<InProcessPlayer>(std::move(library), &options);
}

PlayerRef InProcessPlayerOf(LibraryRef library) { return std::make_shared<InProcessPlayer>(std::move(library), nullptr); }

}  // namespace dolmaro
