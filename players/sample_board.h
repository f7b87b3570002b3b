/*
 * Bitboard helpers shared by the sample players.
 *
 * A position is two 64-bit sets, the mover's discs and the opponent's; bit i
 * stands for board index i = column + 8 * row, so bit 0 is A1 (top left) and
 * bit 63 is H8.  Everything here is static inline: each player stays a single
 * self-contained library.
 */
#ifndef DOLMARO_SAMPLE_BOARD_H
#define DOLMARO_SAMPLE_BOARD_H

#include <stdint.h>

#include "dolmaro/player.h"

typedef uint64_t Bits;

#define COLUMN_A_BITS 0x0101010101010101ULL
#define COLUMN_H_BITS 0x8080808080808080ULL

/* Moves every disc one step in direction dir (0 to 7); discs that would leave
 * the board or wrap round to the other edge are dropped. */
static inline Bits shift_bits(Bits b, int dir)
{
    switch (dir) {
    case 0: return b >> 8;                      /* up */
    case 1: return b << 8;                      /* down */
    case 2: return (b >> 1) & ~COLUMN_H_BITS;   /* left */
    case 3: return (b << 1) & ~COLUMN_A_BITS;   /* right */
    case 4: return (b >> 9) & ~COLUMN_H_BITS;   /* up-left */
    case 5: return (b >> 7) & ~COLUMN_A_BITS;   /* up-right */
    case 6: return (b << 7) & ~COLUMN_H_BITS;   /* down-left */
    default: return (b << 9) & ~COLUMN_A_BITS;  /* down-right */
    }
}

/* The mover's and the opponent's discs; colour is the mover, -1 or +1. */
static inline void board_to_bits(const int16_t *board, int colour, Bits *own, Bits *opp)
{
    *own = 0;
    *opp = 0;
    for (int i = 0; i < 64; i++) {
        if (board[i] == colour)
            *own |= 1ULL << i;
        else if (board[i] == -colour)
            *opp |= 1ULL << i;
    }
}

/* Every empty square from which a line of opponent discs ends in an own disc. */
static inline Bits legal_moves(Bits own, Bits opp)
{
    Bits empty = ~(own | opp);
    Bits moves = 0;
    for (int dir = 0; dir < 8; dir++) {
        Bits line = shift_bits(own, dir) & opp;
        for (int step = 0; step < 5; step++)
            line |= shift_bits(line, dir) & opp;
        moves |= shift_bits(line, dir) & empty;
    }
    return moves;
}

/* The opponent discs that a move on square turns (none if it is not legal). */
static inline Bits flips_of_move(Bits own, Bits opp, int square)
{
    Bits flips = 0;
    for (int dir = 0; dir < 8; dir++) {
        Bits line = 0;
        Bits cur = shift_bits(1ULL << square, dir);
        while (cur & opp) {
            line |= cur;
            cur = shift_bits(cur, dir);
        }
        if (cur & own)
            flips |= line;
    }
    return flips;
}

static inline int count_bits(Bits b) { return __builtin_popcountll(b); }

/* Index of the lowest set bit; b must not be empty. */
static inline int first_square(Bits b) { return __builtin_ctzll(b); }

static inline MoveCoord square_to_move(int square)
{
    MoveCoord move = {square / 8, square % 8};
    return move;
}

/* The answer for a player that has no legal move (the referee never asks
 * then): a square outside the board. */
static inline MoveCoord no_move(void)
{
    MoveCoord move = {-1, -1};
    return move;
}

/* The legal move with the lowest index for colour, or no_move(). */
static inline MoveCoord first_legal_move(const int16_t *board, int colour)
{
    Bits own, opp;
    board_to_bits(board, colour, &own, &opp);
    Bits moves = legal_moves(own, opp);
    return moves ? square_to_move(first_square(moves)) : no_move();
}

#endif /* DOLMARO_SAMPLE_BOARD_H */
