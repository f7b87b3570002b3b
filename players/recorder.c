/*
 * Recorder: a witness for tests.  It plays the legal move with the lowest
 * board index and, when the environment variable DOLMARO_RECORDER_LOG names a
 * file, appends one line per call it receives to that file:
 *
 *     InitGame -1 3        (colour and depth)
 *     MakeMove
 *     GetEvaluationText
 *     GetPlayerInfo
 *
 * Each line is written and the file closed before the call returns.  The
 * evaluation text names the square just played, e.g. "played D3".
 */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "sample_board.h"

static int my_colour = -1;
static char eval_text[32];

static void log_call(const char *format, ...)
{
    const char *path = getenv("DOLMARO_RECORDER_LOG");
    if (path == NULL || *path == '\0')
        return;
    FILE *log = fopen(path, "a");
    if (log == NULL)
        return;
    va_list args;
    va_start(args, format);
    vfprintf(log, format, args);
    va_end(args);
    fputc('\n', log);
    fclose(log);
}

void InitGame(int32_t colour, int32_t depth)
{
    log_call("InitGame %d %d", (int)colour, (int)depth);
    my_colour = colour;
}

MoveCoord MakeMove(int16_t *board)
{
    log_call("MakeMove");
    MoveCoord move = first_legal_move(board, my_colour);
    snprintf(eval_text, sizeof eval_text, "played %c%d", 'A' + move.column, move.row + 1);
    return move;
}

const char *GetPlayerInfo(void)
{
    log_call("GetPlayerInfo");
    return "Recorder";
}

const char *GetEvaluationText(void)
{
    log_call("GetEvaluationText");
    return eval_text;
}
