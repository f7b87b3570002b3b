/*
 * Greedy: plays the legal move that turns the most discs; of equal moves the
 * one with the lowest board index.
 */
#include "sample_board.h"

static int my_colour = -1;

void InitGame(int32_t colour, int32_t depth)
{
    (void)depth;
    my_colour = colour;
}

MoveCoord MakeMove(int16_t *board)
{
    Bits own, opp;
    board_to_bits(board, my_colour, &own, &opp);
    int best_square = -1;
    int best_flips = 0;
    for (Bits moves = legal_moves(own, opp); moves; moves &= moves - 1) {
        int square = first_square(moves);
        int flips = count_bits(flips_of_move(own, opp, square));
        if (flips > best_flips) {
            best_flips = flips;
            best_square = square;
        }
    }
    return best_square < 0 ? no_move() : square_to_move(best_square);
}

const char *GetPlayerInfo(void)
{
    return "Greedy";
}
