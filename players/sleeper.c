/*
 * Sleeper: a witness for tests of the thinking clock.  Inside MakeMove it
 * sleeps DOLMARO_SLEEPER_MS milliseconds (30 when unset or not a number),
 * then plays the legal move with the lowest board index.  Its other
 * functions return at once.
 */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <stdlib.h>
#include <time.h>

#include "sample_board.h"

#define DEFAULT_SLEEP_MS 30

static int my_colour = -1;

static long sleep_milliseconds(void)
{
    const char *text = getenv("DOLMARO_SLEEPER_MS");
    if (text == NULL || *text == '\0')
        return DEFAULT_SLEEP_MS;
    char *end;
    long ms = strtol(text, &end, 10);
    return (*end == '\0' && ms >= 0) ? ms : DEFAULT_SLEEP_MS;
}

static void sleep_for(long ms)
{
    struct timespec rest = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        /* interrupted by a signal: sleep the rest */
    }
}

void InitGame(int32_t colour, int32_t depth)
{
    (void)depth;
    my_colour = colour;
}

MoveCoord MakeMove(int16_t *board)
{
    sleep_for(sleep_milliseconds());
    return first_legal_move(board, my_colour);
}

const char *GetPlayerInfo(void)
{
    return "Sleeper";
}
