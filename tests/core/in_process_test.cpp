// Bots called in this process (--in-process) fail soft where that is cheap:
// their output goes to their log, an exception or a write past the board is
// a forfeit, a thread left running survives the release of its library, and
// an exit() in a call ends the program with a message instead of silently.
#include <dlfcn.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "cli_run.h"
#include "players/in_process_call.h"
#include "recording_host.h"
#include "rules/board.h"

namespace dolmaro {
namespace {

using namespace dolmaro::testing;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Points this process's standard output and standard error at a file until
// Stop(), which gives what was written.
class CapturedOutput {
public:
    explicit CapturedOutput(const std::string& path) : path_(path) {
        std::fflush(nullptr);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (int fd = 1; fd <= 2; ++fd) {
            saved_[fd - 1] = dup(fd);
            dup2(file, fd);
        }
        close(file);
    }
    ~CapturedOutput() { Stop(); }
    std::string Stop() {
        std::fflush(nullptr);
        for (int fd = 1; fd <= 2; ++fd) {
            if (saved_[fd - 1] < 0) continue;
            dup2(saved_[fd - 1], fd);
            close(std::exchange(saved_[fd - 1], -1));
        }
        return Slurp(path_);
    }

private:
    std::string path_;
    int saved_[2] = {-1, -1};
};

TEST(InProcess, ABotsOutputGoesToItsLogAndNotToTheProgramsOutput) {
    TemporaryFolder folder;
    CapturedOutput captured(folder / "output");
    RecordingHost host;
    Referee referee(host);
    SeatPlayer(referee, RED, "chatty");
    referee.StartRound(0);
    referee.PlayTurn();
    std::printf("the referee's own line\n");
    const std::string output = captured.Stop();
    EXPECT_EQ(referee.match.moveHistory.size(), 1u);
    EXPECT_THAT(output, AllOf(HasSubstr("the referee's own line"), Not(HasSubstr("stdout:")), Not(HasSubstr("stderr:"))));
    const std::string log = Slurp(referee.players[0].player->LogPath());
    EXPECT_THAT(log, AllOf(HasSubstr("stdout: GetPlayerInfo"), HasSubstr("stderr: InitGame"), HasSubstr("stdout: MakeMove"),
                           HasSubstr("stderr: GetEvaluationText")));
}

// Each fault costs RED the game, in every round: the board copy's guard is
// set again after a write past it.
TEST(InProcess, AnExceptionOrAWritePastTheBoardIsAForfeit) {
    const struct {
        const char* player;
        const char* what;
        const char* message;
    } cases[] = {
        {"thrower", "threw an exception (thrower gives up)",
         "Artificial player Thrower threw an exception (thrower gives up) in MakeMove and lost the game!"},
        {"overrun", "wrote past its board", "Artificial player overrun wrote past its board in MakeMove and lost the game!"},
    };
    for (const auto& c : cases) {
        ForfeitHost host;
        Referee referee(host);
        SeatPlayer(referee, RED, c.player);
        for (int round = 0; round < 2; ++round) {
            referee.StartRound(0);
            referee.PlayTurn();
            EXPECT_TRUE(referee.match.gameOver) << c.player;
            EXPECT_EQ(CountDiscs(referee.match.board, GREEN), 64) << c.player;
        }
        ASSERT_EQ(host.forfeits.size(), 2u) << c.player;
        EXPECT_EQ(host.forfeits[1].what, c.what);
        EXPECT_EQ(host.forfeits[1].call, "MakeMove");
        EXPECT_EQ(host.messages.at(0), c.message);
    }
}

// The thread that leave_thread starts in InitGame goes on after the library
// is released: its code stays mapped.  Loading it again gives a player that
// plays.
TEST(InProcess, ALibraryStaysMappedAfterItsRelease) {
    const std::string path = PlayerPath("leave_thread");
    RecordingHost host;
    Referee referee(host);
    SeatPlayer(referee, RED, "leave_thread");
    const std::weak_ptr<Player> player = referee.players[0].player;
    referee.StartRound(0);
    referee.players[0].ReleaseBot();
    ASSERT_TRUE(player.expired());
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr) << "unmapped under its running thread";
    if (handle) dlclose(handle);

    SeatPlayer(referee, RED, "leave_thread");
    referee.StartRound(0);
    referee.PlayTurn();
    EXPECT_EQ(referee.match.moveHistory.size(), 1u);
}

TEST(InProcess, AnExitInACallEndsTheProgramWithAMessage) {
    TemporaryFolder logs;
    const CliRun run = RunCli("match '" + PlayerPath("exit_makemove") + "' '" + PlayerPath("greedy") +
                                       "' --in-process --quiet --player-logs '" + logs.path().string() + "'");
    EXPECT_EQ(run.exitCode, kBotEndedProgramStatus);
    EXPECT_THAT(run.err, AllOf(HasSubstr("exit_makemove"), HasSubstr("called exit in MakeMove")));
}

}  // namespace
}  // namespace dolmaro
