// Thrower: a test player whose MakeMove throws a C++ exception while it plays
// red: a std::runtime_error, or std::bad_alloc when the environment variable
// DOLMARO_THROWER_BAD_ALLOC is set.  As green it plays A1 (tests only look
// at whether it answers).
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "dolmaro/player.h"

extern "C" {

namespace {
int32_t myColour = 0;
}

DOLMARO_PLAYER_API void InitGame(int32_t colour, int32_t) { myColour = colour; }

DOLMARO_PLAYER_API MoveCoord MakeMove(int16_t*) {
    if (myColour != -1) return MoveCoord{0, 0};
    if (std::getenv("DOLMARO_THROWER_BAD_ALLOC")) throw std::bad_alloc();
    throw std::runtime_error("thrower gives up");
}

DOLMARO_PLAYER_API const char* GetPlayerInfo() { return "Thrower"; }

}  // extern "C"
