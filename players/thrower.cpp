// Thrower: a test player whose MakeMove throws a C++ exception: a
// std::runtime_error, or std::bad_alloc when the environment variable
// DOLMARO_THROWER_BAD_ALLOC is set.
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "dolmaro/player.h"

extern "C" {

DOLMARO_PLAYER_API void InitGame(int32_t, int32_t) {}

DOLMARO_PLAYER_API MoveCoord MakeMove(int16_t*) {
    if (std::getenv("DOLMARO_THROWER_BAD_ALLOC")) throw std::bad_alloc();
    throw std::runtime_error("thrower gives up");
}

DOLMARO_PLAYER_API const char* GetPlayerInfo() { return "Thrower"; }

}  // extern "C"
