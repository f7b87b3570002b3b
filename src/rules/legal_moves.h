// Legal-move generation and move execution on the board model.
#pragma once

#include "rules/board.h"
#include "rules/kernels.h"

namespace dolmaro {

// Builds the table of legal moves of `mover` on `board`: entries in index
// order, each with its eight per-direction flip counts and their total.  A
// mover other than RED or GREEN has no legal move.
void GenerateLegalMoves(const Board& board, Colour mover, LegalMoveList& table);

// The same table built by the given kernel set, which the processor must run
// (ProcessorRuns); the one above uses ActiveKernel().
void GenerateLegalMoves(const Board& board, Colour mover, LegalMoveList& table, Kernel kernel);

// Rebuilds game.legalMoves for game.sideToMove.
void GenerateLegalMoves(Game& game);

// Index of the first entry at the square, or -1.
std::int8_t FindLegalMove(const LegalMoveList& table, MoveCoord square);

// Plays entry `index` of game.legalMoves for game.sideToMove: appends its
// record, places the disc, turns in each direction as many discs as the
// entry counts there and hands the move to the opponent.
void PlayLegalMove(Game& game, int index);

}  // namespace dolmaro
