/*
 * AlphaBeta: a negamax search with alpha-beta pruning to the depth given to
 * InitGame (below 1 counts as 1, above MAX_DEPTH as MAX_DEPTH).
 *
 * Scores are from the point of view of the side to move.  A leaf is scored
 * by disc difference, mobility and corners; a finished game by WIN_SCORE plus
 * its disc difference (minus for a loss, 0 for a draw), so any won end beats
 * any unfinished position.  A side without a move passes; the pass uses no
 * depth.  After each move GetEvaluationText reports the score, the depth and
 * the number of positions visited, e.g. "score +4 depth 3 nodes 1234".
 */
#include <stdio.h>

#include "sample_board.h"

#define MAX_DEPTH 12
#define WIN_SCORE 1000
#define INFINITE_SCORE 1000000
#define MOBILITY_WEIGHT 3
#define CORNER_WEIGHT 25
#define CORNER_BITS 0x8100000000000081ULL

static int my_colour = -1;
static int search_depth = 1;
static unsigned long long nodes;
static char eval_text[64];

static int final_score(Bits own, Bits opp)
{
    int diff = count_bits(own) - count_bits(opp);
    if (diff > 0)
        return WIN_SCORE + diff;
    if (diff < 0)
        return -WIN_SCORE + diff;
    return 0;
}

static int evaluate(Bits own, Bits opp)
{
    int own_mobility = count_bits(legal_moves(own, opp));
    int opp_mobility = count_bits(legal_moves(opp, own));
    if (own_mobility == 0 && opp_mobility == 0)
        return final_score(own, opp);
    return count_bits(own) - count_bits(opp)
         + MOBILITY_WEIGHT * (own_mobility - opp_mobility)
         + CORNER_WEIGHT * (count_bits(own & CORNER_BITS) - count_bits(opp & CORNER_BITS));
}

/* Corners first: they are often best and make the pruning cut earlier. */
static int next_move(Bits *moves)
{
    Bits pool = (*moves & CORNER_BITS) ? (*moves & CORNER_BITS) : *moves;
    int square = first_square(pool);
    *moves &= ~(1ULL << square);
    return square;
}

static int negamax(Bits own, Bits opp, int depth, int alpha, int beta)
{
    nodes++;
    if (depth == 0)
        return evaluate(own, opp);
    Bits moves = legal_moves(own, opp);
    if (moves == 0) {
        if (legal_moves(opp, own) == 0)
            return final_score(own, opp);
        return -negamax(opp, own, depth, -beta, -alpha);
    }
    int best = -INFINITE_SCORE;
    while (moves) {
        int square = next_move(&moves);
        Bits flips = flips_of_move(own, opp, square);
        int score = -negamax(opp & ~flips, own | flips | (1ULL << square), depth - 1, -beta, -alpha);
        if (score > best)
            best = score;
        if (score > alpha)
            alpha = score;
        if (alpha >= beta)
            break;
    }
    return best;
}

void InitGame(int32_t colour, int32_t depth)
{
    my_colour = colour;
    search_depth = depth < 1 ? 1 : depth > MAX_DEPTH ? MAX_DEPTH : depth;
}

MoveCoord MakeMove(int16_t *board)
{
    Bits own, opp;
    board_to_bits(board, my_colour, &own, &opp);
    Bits moves = legal_moves(own, opp);
    if (moves == 0)
        return no_move();
    nodes = 0;
    int best_square = -1;
    int alpha = -INFINITE_SCORE;
    while (moves) {
        int square = next_move(&moves);
        Bits flips = flips_of_move(own, opp, square);
        int score = -negamax(opp & ~flips, own | flips | (1ULL << square), search_depth - 1,
                             -INFINITE_SCORE, -alpha);
        if (score > alpha) {
            alpha = score;
            best_square = square;
        }
    }
    snprintf(eval_text, sizeof eval_text, "score %+d depth %d nodes %llu", alpha, search_depth, nodes);
    return square_to_move(best_square);
}

const char *GetPlayerInfo(void)
{
    return "AlphaBeta";
}

const char *GetEvaluationText(void)
{
    return eval_text[0] != '\0' ? eval_text : NULL;
}
