// Helpers for the tests of isolated players: a private folder per test, the
// sample players' paths, the opening and one move asked and awaited.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "isolation/isolated_player.h"
#include "referee/clock.h"
#include "rules/board.h"

namespace dolmaro::testing {

inline std::string PlayerPath(const std::string& name) { return std::string(DOLMARO_PLAYERS_DIR) + "/" + name + ".so"; }

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The opening of the first round: D4 and E5 green, E4 and D5 red.
inline Board Opening() {
    Board board{};
    board[27] = board[36] = GREEN;
    board[28] = board[35] = RED;
    return board;
}

inline bool IsOpeningMove(Colour colour, MoveCoord move) {
    const MoveCoord red[] = {{2, 3}, {3, 2}, {4, 5}, {5, 4}};
    const MoveCoord green[] = {{2, 4}, {3, 5}, {4, 2}, {5, 3}};
    for (MoveCoord legal : colour == RED ? red : green)
        if (legal.row == move.row && legal.column == move.column) return true;
    return false;
}

struct Turn {
    AnswerState state;
    MoveAnswer answer;
    PlayerFault fault;
};

// Asks for a move on the opening and waits up to `waitMs` for the answer.
inline Turn PlayOpening(Player& player, int waitMs = 10000) {
    SteadyClock clock;
    Turn turn{};
    player.RequestMove(Opening(), clock);
    turn.state = player.AwaitMove(waitMs, turn.answer, turn.fault);
    return turn;
}

// A fresh folder for one test (under the current folder, which is outside
// an isolated player's private /tmp), with the player logs in it.
class IsolationTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::absolute("isolation-" + std::to_string(getpid()) + "-" + test->name()).string();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        options_.logFolder = folder_ + "/logs";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::shared_ptr<IsolatedPlayer> Launch(const std::string& path) {
        std::string error;
        PlayerRef player = LaunchIsolatedPlayer(path, options_, &error);
        EXPECT_TRUE(player) << error;
        return std::dynamic_pointer_cast<IsolatedPlayer>(player);
    }

    std::string folder_;
    PlayerOptions options_;
};

}  // namespace dolmaro::testing
