/*
 * A test player that lacks the required MakeMove export, so it must not be
 * accepted as a player.
 */
#include "dolmaro/player.h"

void InitGame(int32_t colour, int32_t depth)
{
    (void)colour;
    (void)depth;
}

const char *GetPlayerInfo(void)
{
    return "NoMakeMove";
}
