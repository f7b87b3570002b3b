// Isolated players through LaunchIsolatedPlayer and the Player interface:
// answers, faults of bots that misbehave on purpose, recovery, the library
// snapshot, the per-player log and the end of host processes.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "isolation_support.h"

namespace dolmaro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Processes started by this test program and not yet reaped (zombies too).
int ChildProcessCount() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::istringstream children(ReadAll(task.path().string() + "/children"));
        for (std::string pid; children >> pid;) ++count;
    }
    return count;
}

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
    ~ScopedEnvironment() { unsetenv(name_); }

private:
    const char* name_;
};

using IsolatedPlayerTest = IsolationTest;

TEST_F(IsolatedPlayerTest, AGoodBotAnswersWithItsTextAndThinkingTime) {
    ScopedEnvironment sleep("DOLMARO_SLEEPER_MS", "40");
    auto recorder = Launch(PlayerPath("recorder"));
    auto sleeper = Launch(PlayerPath("sleeper"));
    ASSERT_TRUE(recorder && sleeper);
    EXPECT_EQ(recorder->Name(), "Recorder");
    EXPECT_EQ(recorder->Kind(), PlayerKind::Isolated);
    EXPECT_EQ(recorder->LibraryPath(), PlayerPath("recorder"));

    recorder->InitGame(RED, 1);
    const Turn turn = PlayOpening(*recorder);
    ASSERT_EQ(turn.state, AnswerState::Answered) << turn.fault.what;
    EXPECT_TRUE(IsOpeningMove(RED, turn.answer.square));
    EXPECT_EQ(turn.answer.evalText, "played D3");

    sleeper->InitGame(GREEN, 1);
    const Turn slow = PlayOpening(*sleeper);
    ASSERT_EQ(slow.state, AnswerState::Answered) << slow.fault.what;
    EXPECT_TRUE(IsOpeningMove(GREEN, slow.answer.square));
    EXPECT_GE(slow.answer.thinkMs, 35);
    EXPECT_FALSE(slow.answer.evalText) << "Sleeper exports no GetEvaluationText";
}

TEST_F(IsolatedPlayerTest, CallsTheBotAsAnInProcessPlayerWould) {
    // The recorder writes its log outside any sandbox scratch folder.
    options_.sandbox.enabled = false;
    const std::string log = folder_ + "/calls.log";
    ScopedEnvironment recorderLog("DOLMARO_RECORDER_LOG", log);
    auto player = Launch(PlayerPath("recorder"));
    ASSERT_TRUE(player);
    player->InitGame(RED, 3);
    player->InitGame(RED, 3);
    ASSERT_EQ(PlayOpening(*player).state, AnswerState::Answered);
    player->InitGame(RED, 5);
    ASSERT_EQ(PlayOpening(*player).state, AnswerState::Answered);
    EXPECT_EQ(ReadAll(log),
              "GetPlayerInfo\nInitGame -1 3\nInitGame -1 3\nMakeMove\nGetEvaluationText\n"
              "InitGame -1 5\nMakeMove\nGetEvaluationText\n");
}

struct FaultCase {
    const char* library;
    PlayerFault::Kind kind;
    const char* call;
    const char* what;
    const char* environment = nullptr;  // set to "1" for the case
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.library << " " << fault.what; }

class FaultTest : public IsolationTest, public ::testing::WithParamInterface<FaultCase> {};

// Each bot misbehaves while it plays red.  The fault names the call; a fresh
// host hears red's InitGame again, so the next request fails the same way,
// and the same player plays on as green in the next game.
TEST_P(FaultTest, ReportsTheFaultAndPlaysOnInTheNextGame) {
    const FaultCase& expected = GetParam();
    std::optional<ScopedEnvironment> environment;
    if (expected.environment) environment.emplace(expected.environment, "1");
    auto player = Launch(PlayerPath(expected.library));
    ASSERT_TRUE(player);

    player->InitGame(RED, 1);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Turn turn = PlayOpening(*player);
        ASSERT_EQ(turn.state, AnswerState::Failed);
        EXPECT_EQ(turn.fault.kind, expected.kind);
        EXPECT_EQ(turn.fault.call, expected.call);
        EXPECT_THAT(turn.fault.what, StartsWith(expected.what));
        EXPECT_GE(turn.fault.elapsedMs, 0);
        EXPECT_EQ(ChildProcessCount(), 0) << "the host is ended and reaped";
    }
    EXPECT_THAT(ReadAll(player->LogPath()), HasSubstr(std::string(expected.what)));

    player->InitGame(GREEN, 1);
    const Turn next = PlayOpening(*player);
    EXPECT_EQ(next.state, AnswerState::Answered) << next.fault.what;
}

INSTANTIATE_TEST_SUITE_P(
    MisbehavingBots, FaultTest,
    ::testing::Values(
        FaultCase{"crash_makemove", PlayerFault::Kind::Crash, "MakeMove", "crashed (signal 11, SIGSEGV)"},
        FaultCase{"crash_initgame", PlayerFault::Kind::Crash, "InitGame", "crashed (signal 11, SIGSEGV)"},
        FaultCase{"exit_makemove", PlayerFault::Kind::Exit, "MakeMove", "exited with status 3"},
        FaultCase{"overrun", PlayerFault::Kind::Crash, "MakeMove", "crashed (signal 11, SIGSEGV)"},
        FaultCase{"offboard", PlayerFault::Kind::BadAnswer, "MakeMove",
                  "answered a square off the board (row 9, column -1)"},
        FaultCase{"garbage_channel", PlayerFault::Kind::Channel, "MakeMove",
                  "sent a malformed message on its channel"},
        FaultCase{"thrower", PlayerFault::Kind::Exception, "MakeMove", "threw an exception (thrower gives up)"},
        FaultCase{"thrower", PlayerFault::Kind::Memory, "MakeMove", "ran out of memory (std::bad_alloc)",
                  "DOLMARO_THROWER_BAD_ALLOC"}));

TEST_F(IsolatedPlayerTest, AbandonEndsALoopingMoveAndTheNextRequestIsAnswered) {
    auto player = Launch(PlayerPath("loop_makemove"));
    ASSERT_TRUE(player);
    player->InitGame(RED, 1);
    const Turn looping = PlayOpening(*player, 100);
    EXPECT_EQ(looping.state, AnswerState::Waiting);
    player->Abandon();
    EXPECT_EQ(ChildProcessCount(), 0);

    player->InitGame(GREEN, 1);
    const Turn next = PlayOpening(*player);
    EXPECT_EQ(next.state, AnswerState::Answered) << next.fault.what;
}

TEST_F(IsolatedPlayerTest, DestroyingThePlayerEndsItsHostAndItsThreads) {
    {
        auto player = Launch(PlayerPath("leave_thread"));
        ASSERT_TRUE(player);
        player->InitGame(RED, 1);
        EXPECT_EQ(PlayOpening(*player).state, AnswerState::Answered);
        EXPECT_EQ(ChildProcessCount(), 1);
    }
    EXPECT_EQ(ChildProcessCount(), 0);
}

TEST_F(IsolatedPlayerTest, TwoLaunchesOfOneLibraryKeepTheirOwnGlobals) {
    auto red = Launch(PlayerPath("recorder"));
    auto green = Launch(PlayerPath("recorder"));
    ASSERT_TRUE(red && green);
    red->InitGame(RED, 1);
    green->InitGame(GREEN, 1);
    EXPECT_TRUE(IsOpeningMove(RED, PlayOpening(*red).answer.square));
    EXPECT_TRUE(IsOpeningMove(GREEN, PlayOpening(*green).answer.square));
}

TEST_F(IsolatedPlayerTest, RefusesWhatIsNotAPlayerWithAReason) {
    const std::string fifo = folder_ + "/fifo.so";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = folder_ + "/text.so";
    std::ofstream(text) << "not a library\n";
    const struct {
        std::string path;
        std::string reason;
    } refusals[] = {
        {fifo, fifo + ": not a regular file"},
        {folder_, folder_ + ": not a regular file"},
        {folder_ + "/missing.so", folder_ + "/missing.so: No such file or directory"},
        {text, text + ": "},
        {PlayerPath("nomakemove"), PlayerPath("nomakemove") + ": not a player library (missing export MakeMove)"},
    };
    for (const auto& refusal : refusals) {
        std::string error;
        EXPECT_FALSE(LaunchIsolatedPlayer(refusal.path, options_, &error));
        EXPECT_THAT(error, StartsWith(refusal.reason));
        EXPECT_THAT(error, ::testing::Not(HasSubstr(host_protocol::kLibraryPath)));
    }
    EXPECT_EQ(ChildProcessCount(), 0);
}

TEST_F(IsolatedPlayerTest, SaysSoWhenNoHostCanBeStarted) {
    ScopedEnvironment host("DOLMARO_PLAYER_HOST", folder_ + "/no-such-host");
    std::string error;
    EXPECT_FALSE(LaunchIsolatedPlayer(PlayerPath("recorder"), options_, &error));
    EXPECT_EQ(error, PlayerPath("recorder") + ": could not be started (cannot start " + folder_ +
                         "/no-such-host: No such file or directory)");
}

// Parallel games: players launched and played from several threads at once
// each get their own host and their own answers.
TEST_F(IsolatedPlayerTest, PlayersOnSeveralThreadsAtOnceEachPlayTheirGame) {
    constexpr int kThreads = 4;
    std::vector<int> answered(kThreads, 0);
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index) {
        threads.emplace_back([&, index] {
            const Colour colour = index % 2 ? GREEN : RED;
            for (int game = 0; game < 5; ++game) {
                std::string error;
                PlayerRef player = LaunchIsolatedPlayer(PlayerPath("recorder"), options_, &error);
                if (!player) continue;
                player->InitGame(colour, 1);
                const Turn turn = PlayOpening(*player);
                answered[index] += turn.state == AnswerState::Answered && IsOpeningMove(colour, turn.answer.square);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(answered, std::vector<int>(kThreads, 5));
    EXPECT_EQ(ChildProcessCount(), 0);
}

TEST_F(IsolatedPlayerTest, RefusesALibraryThatDoesNotFinishLoading) {
    options_.loadTimeoutMs = 300;
    std::string error;
    EXPECT_FALSE(LaunchIsolatedPlayer(PlayerPath("hang_playerinfo"), options_, &error));
    EXPECT_EQ(error, PlayerPath("hang_playerinfo") +
                         ": the player did not finish loading within 300 ms (GetPlayerInfo or a constructor does "
                         "not return)");
    EXPECT_EQ(ChildProcessCount(), 0);
}

// The file on disk may change while a league runs: every host, also one
// started after the change, runs the library as it was accepted.
TEST_F(IsolatedPlayerTest, PlaysFromItsSnapshotWhenTheFileChanges) {
    const std::string library = folder_ + "/bot.so";
    const auto replaceWithAnother = [&] {
        std::filesystem::copy_file(PlayerPath("illegal"), library, std::filesystem::copy_options::overwrite_existing);
    };
    const auto truncate = [&] { std::ofstream(library, std::ios::trunc); };
    for (const auto& change : {std::function<void()>(replaceWithAnother), std::function<void()>(truncate)}) {
        std::filesystem::copy_file(PlayerPath("recorder"), library, std::filesystem::copy_options::overwrite_existing);
        auto player = Launch(library);
        ASSERT_TRUE(player);
        const std::optional<std::string> original = HashLibraryFile(library, nullptr);
        ASSERT_TRUE(original);
        EXPECT_EQ(player->LibrarySha256(), *original);
        EXPECT_EQ(original->size(), 64u);
        change();
        EXPECT_NE(HashLibraryFile(library, nullptr), original);
        player->Abandon();  // the next request starts a fresh host
        player->InitGame(RED, 1);
        const Turn turn = PlayOpening(*player);
        ASSERT_EQ(turn.state, AnswerState::Answered) << turn.fault.what;
        EXPECT_EQ(turn.answer.evalText, "played D3");
    }
}

TEST_F(IsolatedPlayerTest, TheBotsOutputGoesToItsLogNeverToOurs) {
    ::testing::internal::CaptureStdout();
    auto player = Launch(PlayerPath("chatty"));
    ASSERT_TRUE(player);
    player->InitGame(RED, 1);
    EXPECT_EQ(PlayOpening(*player).state, AnswerState::Answered);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_THAT(player->LogPath(), StartsWith(options_.logFolder + "/chatty-"));
    const std::string log = ReadAll(player->LogPath());
    for (const char* line : {"stdout: GetPlayerInfo", "stdout: InitGame", "stderr: MakeMove", "stderr: GetEvaluationText"})
        EXPECT_THAT(log, HasSubstr(line));
}

TEST_F(IsolatedPlayerTest, TheLogKeepsItsLimitAndSaysWhatItDropped) {
    options_.logLimitBytes = 100;
    auto player = Launch(PlayerPath("chatty"));
    ASSERT_TRUE(player);
    for (int game = 0; game < 5; ++game) {
        player->InitGame(RED, 1);
        ASSERT_EQ(PlayOpening(*player).state, AnswerState::Answered);
    }
    const std::string log = ReadAll(player->LogPath());
    const std::string dropped = "[dolmaro] output beyond 100 bytes dropped";
    const std::size_t at = log.find(dropped);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LE(at, 101u);
    EXPECT_EQ(log.find(dropped, at + 1), std::string::npos) << "said once";
}

}  // namespace
}  // namespace dolmaro::testing
