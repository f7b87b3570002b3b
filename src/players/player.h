// One interface for everything that plays a side: a person with the mouse, a
// player library called inside this process, and a player library running in
// its own sandboxed host process.  The referee, the league, the tournament,
// the window and dolmaro-cli reach players only through it.
//
// A call to a bot never fails the referee: whatever goes wrong (a crash, an
// exit, a time-out, an answer that is not a square, a broken channel) comes
// back as a PlayerFault, which the referee scores as a forfeit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dolmaro/player.h"
#include "referee/clock.h"
#include "rules/board.h"

namespace dolmaro {

enum class PlayerKind {
    Person,     // plays with the mouse; the referee takes its clicks
    InProcess,  // a library called in this process (for debugging a bot)
    Isolated,   // a library in its own sandboxed host process
};

// Why a bot lost a game without an ordinary answer.  `what` is a short
// phrase that completes "<name> ... in <call>", e.g. "crashed (signal 11,
// SIGSEGV)", "exited with status 3", "did not answer within 10000 ms".
struct PlayerFault {
    enum class Kind {
        Crash,        // killed by a signal
        Exit,         // exit() or return from the host's main: the process ended
        Exception,    // a C++ exception came out of a call
        Timeout,      // no answer within the limit
        BadAnswer,    // the answer is not a square on the board
        IllegalMove,  // a square on the board that is not a legal move
        Channel,      // the channel to the host broke or carried garbage
        Memory,       // the bot ran out of memory
        Overrun,      // wrote past the board copy it was handed (in this process)
        CannotStart,  // the host could not be started
    };
    Kind kind = Kind::Crash;
    // "InitGame", "MakeMove", "GetPlayerInfo", "GetEvaluationText", or
    // "loading" while a fresh host maps the library (its constructors run).
    std::string call;
    std::string what;     // see above
    int signal = 0;       // the signal for a crash, else 0
    std::int64_t elapsedMs = 0;  // wall time from the request to the fault
};

// A bot's answer to MakeMove.
struct MoveAnswer {
    MoveCoord square{};
    // GetEvaluationText's line, fetched right after MakeMove; absent when the
    // bot offers none or answered a null pointer.
    std::optional<std::string> evalText;
    // The bot's own thinking time: wall time around MakeMove, measured next
    // to the bot (in the host, or with the clock handed to RequestMove).
    std::int64_t thinkMs = 0;
};

enum class AnswerState { Waiting, Answered, Failed };

class Player {
public:
    virtual ~Player() = default;

    virtual PlayerKind Kind() const = 0;
    bool IsPerson() const { return Kind() == PlayerKind::Person; }
    // GetPlayerInfo's text, read once when the player was accepted.
    virtual const std::string& Name() const = 0;
    // The library file the player was loaded from ("" for a person).
    virtual const std::string& LibraryPath() const = 0;
    // Where the bot's standard output and standard error go ("" when they
    // are not kept apart, as for a person or an in-process player).
    virtual std::string LogPath() const { return ""; }

    // InitGame(colour, depth).  An isolated player sends the call and returns
    // at once; a fault of the bot shows in the answer to the next move.
    virtual void InitGame(Colour colour, std::int32_t depth) = 0;
    // Asks for a move on a copy of `board`.  An in-process player calls the
    // bot here and times it with `clock`; an isolated one sends the request.
    virtual void RequestMove(const Board& board, Clock& clock) = 0;
    // Waits at most `waitMs` milliseconds (0: only looks) for the answer to
    // the last request.  On Answered fills `answer`, on Failed `fault`; after
    // a fault the player has already stopped the bot, and the next InitGame
    // starts it afresh.
    virtual AnswerState AwaitMove(int waitMs, MoveAnswer& answer, PlayerFault& fault) = 0;
    // Ends the call in progress and forgets it (a time-out, a stopped wait,
    // a forfeit): its answer is never used.  An isolated player's host is
    // ended with everything it started; the next call starts a fresh host,
    // which receives the last InitGame again before anything else.
    virtual void Abandon() = 0;
    // The call that the bot is in while an answer is awaited: "MakeMove",
    // or "InitGame" when an isolated bot has not finished InitGame yet.
    virtual std::string CallInProgress() const { return "MakeMove"; }
};

using PlayerRef = std::shared_ptr<Player>;

// A person: never called, plays through the referee's mouse input.
PlayerRef MakePerson();

}  // namespace dolmaro
