/*
 * Dolmaro player interface.
 *
 * A player ("bot") is a shared library that exports these functions with C
 * linkage.  InitGame, MakeMove and GetPlayerInfo are required; a library that
 * lacks one of them is not accepted as a player.  GetEvaluationText is
 * optional.
 *
 * The board is 64 cells of int16_t, the cell of column c and row r (both 0 to
 * 7) at index c + 8 * r.  Row 0 is the top row (rank "1"), column 0 the left
 * column (file "A"), so index 27 is D4.  A cell holds -1 for a red disc, +1
 * for a green disc and 0 for an empty square.
 *
 * All calls come from one thread, one after the other.
 */
#ifndef DOLMARO_PLAYER_H
#define DOLMARO_PLAYER_H

#include <stdint.h>

/* The four functions are exported even from a library built with
 * -fvisibility=hidden. */
#if defined(__GNUC__)
#define DOLMARO_PLAYER_API __attribute__((visibility("default")))
#else
#define DOLMARO_PLAYER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A square: row first, column second, each 0 to 7. */
typedef struct {
    int32_t row;
    int32_t column;
} MoveCoord;

/* A new game starts.  colour: -1 you play red, +1 you play green.
 * depth: the search depth the user chose (1 or more in normal use; the
 * options allow 0 or a negative number, so treat anything below 1 as 1).
 * Called at the start of every round (red's player first), twice before the
 * first MakeMove of a match, and again in the middle of a game when the user
 * changes the depth.  A player keeps its colour for the whole match. */
DOLMARO_PLAYER_API void InitGame(int32_t colour, int32_t depth);

/* Your move.  board: a copy of the current position (64 cells, see above);
 * you may write to it, the referee does not read it back.  You are called
 * only when you have at least one legal move.  An illegal answer loses the
 * game on the spot, 0 : 64.  Your thinking time is the wall-clock time spent
 * in this function. */
DOLMARO_PLAYER_API MoveCoord MakeMove(int16_t *board);

/* Your name, a zero-terminated text that stays valid while the library is
 * loaded.  A null pointer gives an empty name. */
DOLMARO_PLAYER_API const char *GetPlayerInfo(void);

/* Optional: one line of evaluation text about the move just made, fetched
 * right after every MakeMove and shown beside the board.  The text stays the
 * library's; the referee copies it at once.  A null pointer gives no line. */
DOLMARO_PLAYER_API const char *GetEvaluationText(void);

/* Function pointer types, for programs that load players. */
typedef void (*InitGameFunction)(int32_t colour, int32_t depth);
typedef MoveCoord (*MakeMoveFunction)(int16_t *board);
typedef const char *(*GetPlayerInfoFunction)(void);
typedef const char *(*GetEvaluationTextFunction)(void);

#ifdef __cplusplus
}
#endif

#endif /* DOLMARO_PLAYER_H */
