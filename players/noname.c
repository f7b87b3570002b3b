/*
 * A test player without a name: GetPlayerInfo returns a null pointer.  It
 * plays the legal move with the lowest board index.
 */
#include <stddef.h>

#include "sample_board.h"

static int my_colour = -1;

void InitGame(int32_t colour, int32_t depth)
{
    (void)depth;
    my_colour = colour;
}

MoveCoord MakeMove(int16_t *board)
{
    return first_legal_move(board, my_colour);
}

const char *GetPlayerInfo(void)
{
    return NULL;
}
