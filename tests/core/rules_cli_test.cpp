// dolmaro-cli perft, moves and replay, run as a separate process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Test runners may run the tests of this file in parallel processes.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "dolmaro_rules_cli_" + std::to_string(getpid()) + "_" + name;
}

std::string WriteTemp(const std::string& name, const std::string& contents) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

// Runs dolmaro-cli with `arguments` (already quoted as needed).
CliRun RunCli(const std::string& arguments) {
    const std::string out = TempPath("stdout");
    const std::string err = TempPath("stderr");
    const std::string command = std::string("'") + DOLMARO_CLI + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

const char* const kOpening =
    "-1\n"
    "0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 1 -1 0 0 0\n"
    "0 0 0 -1 1 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n";

TEST(RulesCli, PerftAndMoves) {
    const std::string opening = WriteTemp("opening.position", kOpening);
    const std::string green = WriteTemp("green.position", std::string("1") + (kOpening + 2));

    EXPECT_EQ(RunCli("perft 6").out, "8200\n");
    const CliRun fromFile = RunCli("perft 5 '" + opening + "'");
    EXPECT_EQ(fromFile.exitCode, 0);
    EXPECT_EQ(fromFile.out, "1396\n");
    EXPECT_EQ(fromFile.err, "");

    const CliRun moves = RunCli("moves '" + opening + "'");
    EXPECT_EQ(moves.exitCode, 0);
    EXPECT_EQ(moves.out,
              "D3 3 2 0 1 0 0 0 0 0 0 1\n"
              "C4 2 3 0 0 0 1 0 0 0 0 1\n"
              "F5 5 4 0 0 1 0 0 0 0 0 1\n"
              "E6 4 5 1 0 0 0 0 0 0 0 1\n");
    EXPECT_EQ(RunCli("moves '" + green + "'").out,
              "E3 4 2 0 1 0 0 0 0 0 0 1\n"
              "F4 5 3 0 0 1 0 0 0 0 0 1\n"
              "C5 2 4 0 0 0 1 0 0 0 0 1\n"
              "D6 3 5 1 0 0 0 0 0 0 0 1\n");
    std::remove(opening.c_str());
    std::remove(green.c_str());
}

TEST(RulesCli, Replay) {
    const std::string games = WriteTemp("games.txt", "f5d6c5f6e7f4g5e6e3\n\nf5 d6 c3\nf5f5\n");
    const CliRun run = RunCli("replay '" + games + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "13 0 51 end\n5 2 57 open\nillegal 2 F5\n");
    std::remove(games.c_str());
}

TEST(RulesCli, BadInputExitsWithTwoAndNamesIt) {
    const std::string shortFile = WriteTemp("short.position", "-1 0 0 0\n");
    const std::string noSide = WriteTemp("noside.position", std::string("0") + (kOpening + 2));
    const std::string badGames = WriteTemp("bad.txt", "f5d6\nf5 z9\n");
    const std::string missing = TempPath("missing.position");
    struct Case {
        std::string arguments;
        std::string named;
    };
    const Case cases[] = {
        {"perft -1", "'-1'"},
        {"perft 21", "'21'"},
        {"perft three", "'three'"},
        {"perft", "usage"},
        {"perft 3 '" + missing + "'", missing},
        {"moves '" + shortFile + "'", shortFile},
        {"moves '" + noSide + "'", noSide},
        {"moves", "usage"},
        {"replay '" + badGames + "'", badGames},
        {"replay '" + missing + "'", missing},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.arguments << ": " << run.err;  // one line
    }
    for (const std::string& path : {shortFile, noSide, badGames}) std::remove(path.c_str());
}

}  // namespace
