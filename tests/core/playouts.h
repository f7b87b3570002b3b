// Random games for tests and benchmarks: every position on the way from an
// opening to the end of a game played with random legal moves.
#pragma once

#include <random>

#include "rules/legal_moves.h"

namespace dolmaro::testing {

// Plays `games` random games, from the openings of rounds 0 to 3 in turn, and
// hands every position reached to `visit` as (board, side to move).
template <class Visit>
void ForEachPlayoutPosition(std::mt19937& random, int games, Visit visit) {
    for (int i = 0; i < games; ++i) {
        Game game;
        SetOpeningLayout(game, i % 4);
        for (bool passed = false;;) {
            visit(game.board, game.sideToMove);
            GenerateLegalMoves(game);
            if (game.legalMoves.count == 0) {
                if (passed) break;
                passed = true;
                game.sideToMove = static_cast<Colour>(-game.sideToMove);
                continue;
            }
            passed = false;
            PlayLegalMove(game, std::uniform_int_distribution<int>(0, game.legalMoves.count - 1)(random));
        }
    }
}

}  // namespace dolmaro::testing
