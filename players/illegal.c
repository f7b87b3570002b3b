/*
 * Illegal: a test player that always answers D4 (row 3, column 3), a centre
 * square that is occupied from the opening on, and so loses every game at its
 * first move.
 */
#include "dolmaro/player.h"

void InitGame(int32_t colour, int32_t depth)
{
    (void)colour;
    (void)depth;
}

MoveCoord MakeMove(int16_t *board)
{
    (void)board;
    MoveCoord centre = {3, 3};
    return centre;
}

const char *GetPlayerInfo(void)
{
    return "Illegal";
}
