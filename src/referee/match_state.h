// The referee's state of the current match and game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/board.h"

namespace dolmaro {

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
