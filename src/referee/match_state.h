// The referee's state of the current match and game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/board.h"

namespace dolmaro {

// The time a bot may take, enforced by the referee on its own wall clock.
// Zero means no limit.
struct TimeControl {
    std::int64_t moveLimitMs = 0;   // for each move
    std::int64_t gameBudgetMs = 0;  // for all moves of a game, per side
    std::int64_t incrementMs = 0;   // added to the budget after each move

    bool Limited() const { return moveLimitMs > 0 || gameBudgetMs > 0; }
};

// A game lost by a bot without an ordinary answer: an illegal square, a
// crash, a time-out and the like.
struct ForfeitRecord {
    Colour side = EMPTY;         // the side that lost
    std::string player;          // its name
    std::string call;            // the call at fault, e.g. "MakeMove"
    std::int32_t moveNumber = 0;  // the move that was asked for, from 1
    std::string what;            // what happened, e.g. "crashed (signal 11, SIGSEGV)"
    std::int64_t elapsedMs = 0;  // wall time from the request to the fault
    bool illegalMove = false;    // an answer on the board that is not a legal move
    // The board when it happened, the side that lost to move: the scoring
    // then fills the board with the winner's discs.
    Board board{};

    // "RED Crasher, move 5, MakeMove: crashed (signal 11, SIGSEGV) after 3 ms"
    std::string Describe() const;
};

// Evaluation text lines of the current game, one per move of an artificial
// player that offers them.
using EvalTextLog = std::vector<std::string>;

struct MatchState : Game {
    std::int32_t searchDepth = 1;
    bool lastSidePassed = false;
    std::int32_t roundCounter = 0;
    std::int32_t roundsPerMatch = 2;
    bool gameInProgress = false;
    bool gameOver = false;
    bool roundPending = true;
    float redPoints = 0.0f;
    float greenPoints = 0.0f;
    std::int32_t redDiscTotal = 0;
    std::int32_t greenDiscTotal = 0;
    std::int64_t timeMs[2] = {0, 0};  // thinking time of RED and GREEN, by ColourSlot
    EvalTextLog evalTexts;
    bool noEvalText = true;
    bool fourRoundMatches = false;
    std::int32_t clockStart = 0;
    std::int32_t clockEnd = 0;
    TimeControl timeControl;
    std::int64_t budgetLeftMs[2] = {0, 0};  // of the game budget, by ColourSlot
    // When set, every round starts from this position instead of the
    // opening layout (a test position, a tournament opening).
    struct StartPosition {
        Board board{};
        Colour sideToMove = RED;
    };
    std::optional<StartPosition> startPosition;
    // The forfeit that ended the current game, if one did.
    std::optional<ForfeitRecord> forfeit;

    // The match is over and no further round follows: the last game has been
    // scored and the summary given.
    bool MatchEnded() const { return gameOver && !gameInProgress && !roundPending; }
};

// Mouse input of the human sides, by ColourSlot.
struct HumanInput {
    MoveCoord pendingHumanMove[2] = {{0, 0}, {0, 0}};
    bool humanMoveReady[2] = {false, false};
    std::int32_t hoverRow = -1;
    std::int32_t hoverColumn = -1;
};

}  // namespace dolmaro
