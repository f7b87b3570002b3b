/*
 * A minimal Dolmaro player: it plays the first legal move in board order
 * (A1, B1, ..., H1, A2, ...).  Build it from the top of the source tree with
 *
 *     gcc -shared -fPIC -O2 -I include -o minimal.so docs/examples/minimal_player.c
 */
#include "dolmaro/player.h"

static int32_t my_colour = -1;

static int on_board(int row, int column)
{
    return row >= 0 && row < 8 && column >= 0 && column < 8;
}

/* Number of discs a disc of colour on (row, column) would turn; 0 if the
 * square is occupied or the move is not legal. */
static int discs_turned(const int16_t *board, int colour, int row, int column)
{
    static const int steps[8][2] = {
        {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1},
    };
    if (board[column + 8 * row] != 0)
        return 0;
    int total = 0;
    for (int d = 0; d < 8; d++) {
        int r = row + steps[d][0], c = column + steps[d][1], run = 0;
        while (on_board(r, c) && board[c + 8 * r] == -colour) {
            r += steps[d][0];
            c += steps[d][1];
            run++;
        }
        if (run > 0 && on_board(r, c) && board[c + 8 * r] == colour)
            total += run;
    }
    return total;
}

void InitGame(int32_t colour, int32_t depth)
{
    (void)depth;  /* a real player would search this deep */
    my_colour = colour;
}

MoveCoord MakeMove(int16_t *board)
{
    for (int index = 0; index < 64; index++) {
        MoveCoord move = {index / 8, index % 8};  /* row, column */
        if (discs_turned(board, my_colour, move.row, move.column) > 0)
            return move;
    }
    MoveCoord none = {-1, -1};  /* not reached: MakeMove is only called when a move exists */
    return none;
}

const char *GetPlayerInfo(void)
{
    return "Minimal";
}
