/*
 * Test players that misbehave on purpose, one library per misbehaviour: the
 * build defines MISBEHAVIOUR as one of the names below, and PLAYER_NAME as
 * the library's name.  They misbehave only
 * while they play red, so a test can see the same library play on as green
 * after a fault; otherwise each plays the legal move with the lowest board
 * index.  Printing and leaving a thread running happen for both colours.
 */
#define _POSIX_C_SOURCE 200809L
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "sample_board.h"

#define CRASH_IN_INIT_GAME 1   /* a null pointer write in InitGame */
#define CRASH_IN_MAKE_MOVE 2   /* a null pointer write in MakeMove */
#define EXIT_IN_MAKE_MOVE 3    /* exit(3) in MakeMove */
#define LOOP_IN_MAKE_MOVE 4    /* MakeMove never returns */
#define HANG_IN_PLAYER_INFO 5  /* GetPlayerInfo never returns */
#define WRITE_PAST_BOARD 6     /* MakeMove writes past the 64 cells */
#define ANSWER_OFF_BOARD 7     /* MakeMove answers row 9, column -1 */
#define LEAVE_THREAD 8         /* InitGame starts a thread that never ends */
#define PRINT_ON_EVERY_CALL 9  /* every call prints to stdout and stderr */
#define WRITE_ON_CHANNEL 10    /* MakeMove writes garbage on fd 3, the host's channel */

#ifndef MISBEHAVIOUR
#error "define MISBEHAVIOUR"
#endif

static int my_colour = 0; /* none before InitGame */
static volatile int forever = 1;

static void crash(void)
{
    volatile int *nowhere = NULL;
    *nowhere = 1;
}

static void print_call(const char *call)
{
    if (MISBEHAVIOUR != PRINT_ON_EVERY_CALL)
        return;
    printf("stdout: %s\n", call);
    fflush(stdout);
    fprintf(stderr, "stderr: %s\n", call);
}

static void *spin(void *unused)
{
    (void)unused;
    while (forever)
        sleep(1);
    return NULL;
}

void InitGame(int32_t colour, int32_t depth)
{
    (void)depth;
    print_call("InitGame");
    if (MISBEHAVIOUR == CRASH_IN_INIT_GAME && colour == -1)
        crash();
    if (MISBEHAVIOUR == LEAVE_THREAD) {
        pthread_t thread;
        pthread_create(&thread, NULL, spin, NULL);
        pthread_detach(thread);
    }
    my_colour = colour;
}

MoveCoord MakeMove(int16_t *board)
{
    print_call("MakeMove");
    if (my_colour != -1)
        return first_legal_move(board, my_colour);
    if (MISBEHAVIOUR == CRASH_IN_MAKE_MOVE)
        crash();
    if (MISBEHAVIOUR == EXIT_IN_MAKE_MOVE)
        exit(3);
    while (MISBEHAVIOUR == LOOP_IN_MAKE_MOVE && forever) {
        /* spins */
    }
    if (MISBEHAVIOUR == WRITE_PAST_BOARD) {
        for (int i = 64; i < 64 + 4096; i++)
            board[i] = 1;
    }
    if (MISBEHAVIOUR == WRITE_ON_CHANNEL) {
        if (write(3, "garbage", 7) != 7)
            crash();
    }
    if (MISBEHAVIOUR == ANSWER_OFF_BOARD) {
        MoveCoord off = {9, -1};
        return off;
    }
    return first_legal_move(board, my_colour);
}

const char *GetPlayerInfo(void)
{
    print_call("GetPlayerInfo");
    while (MISBEHAVIOUR == HANG_IN_PLAYER_INFO && forever)
        pause();
    return PLAYER_NAME;
}

const char *GetEvaluationText(void)
{
    print_call("GetEvaluationText");
    return "misbehaving";
}
