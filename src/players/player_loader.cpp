#include "players/player_loader.h"

#include <exception>
#include <utility>

#include "common/bot_text.h"
#include "isolation/isolated_player.h"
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
// exception that comes out of a call is caught and reported as a fault.
class InProcessPlayer final : public Player {
public:
    explicit InProcessPlayer(LibraryRef library) : library_(std::move(library)) {}

    PlayerKind Kind() const override { return PlayerKind::InProcess; }
    // GetPlayerInfo is called when the name is first wanted: a league read
    // from a file keeps the file's names and never asks.
    const std::string& Name() const override {
        if (!name_) name_ = library_->PlayerName();
        return *name_;
    }
    const std::string& LibraryPath() const override { return library_->path(); }

    void InitGame(Colour colour, std::int32_t depth) override {
        if (pendingFault_) return;
        try {
            library_->entryPoints().initGame(colour, depth);
        } catch (...) {
            pendingFault_ = ExceptionFault("InitGame", 0);
        }
    }

    void RequestMove(const Board& board, Clock& clock) override {
        answered_ = false;
        if (pendingFault_) return;
        Board copy = board;  // the bot never touches the caller's cells
        const std::int32_t start = clock.NowMs();
        try {
            answer_.square = library_->entryPoints().makeMove(copy.data());
        } catch (...) {
            pendingFault_ = ExceptionFault("MakeMove", clock.NowMs() - start);
            return;
        }
        const std::int32_t end = clock.NowMs();
        answer_.thinkMs = static_cast<std::int32_t>(static_cast<std::uint32_t>(end) - static_cast<std::uint32_t>(start));
        answer_.evalText.reset();
        if (const auto getText = library_->entryPoints().getEvaluationText) {
            try {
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
    mutable std::optional<std::string> name_;
    MoveAnswer answer_;
    bool answered_ = false;
    std::optional<PlayerFault> pendingFault_;
};

}  // namespace

PlayerRef MakePerson() { return std::make_shared<Person>(); }

PlayerRef LoadPlayer(const std::string& path, const PlayerOptions& options, std::string* error) {
    if (!options.inProcess) return LaunchIsolatedPlayer(path, options, error);
    LibraryRef library = LoadPlayerLibrary(path, error);
    if (!library) return nullptr;
    return std::make_shared<InProcessPlayer>(std::move(library));
}

PlayerRef InProcessPlayerOf(LibraryRef library) { return std::make_shared<InProcessPlayer>(std::move(library)); }

}  // namespace dolmaro
