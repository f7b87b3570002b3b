/*
 * Random: plays a uniformly random legal move.
 *
 * The generator is reseeded at every InitGame, from a fixed seed or from the
 * environment variable DOLMARO_RANDOM_SEED (a decimal or 0x-hex number), so
 * two matches played with the same settings are move for move the same.
 */
#include <stdlib.h>

#include "sample_board.h"

#define DEFAULT_SEED 0x9E3779B97F4A7C15ULL

static int my_colour = -1;
static uint64_t rng_state;

/* splitmix64: small, fast and good enough for choosing moves. */
static uint64_t next_random(void)
{
    uint64_t z = (rng_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

static uint64_t seed_from_environment(void)
{
    const char *text = getenv("DOLMARO_RANDOM_SEED");
    if (text == NULL || *text == '\0')
        return DEFAULT_SEED;
    char *end;
    unsigned long long seed = strtoull(text, &end, 0);
    return *end == '\0' ? (uint64_t)seed : DEFAULT_SEED;
}

void InitGame(int32_t colour, int32_t depth)
{
    (void)depth;
    my_colour = colour;
    /* Red and green draw from different sequences. */
    rng_state = seed_from_environment() + (uint64_t)(colour + 1);
}

MoveCoord MakeMove(int16_t *board)
{
    Bits own, opp;
    board_to_bits(board, my_colour, &own, &opp);
    Bits moves = legal_moves(own, opp);
    if (moves == 0)
        return no_move();
    for (int skip = (int)(next_random() % (uint64_t)count_bits(moves)); skip > 0; skip--)
        moves &= moves - 1;  /* drop the lowest move */
    return square_to_move(first_square(moves));
}

const char *GetPlayerInfo(void)
{
    return "Random";
}
