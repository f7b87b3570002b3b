// dolmaro-cli run as a separate process: perft, moves, replay, and the
// errors of every command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "cli_run.h"

namespace {

using dolmaro::testing::CliRun;
using dolmaro::testing::RunCli;
using dolmaro::testing::TempPath;

std::string WriteTemp(const std::string& name, const std::string& contents) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << contents;
    return path;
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

// Results that cannot be written make the run fail; a run that writes
// nothing does not fail for a closed output.
TEST(RulesCli, LostOutputExitsWithTwo) {
    const std::string players = DOLMARO_PLAYERS_DIR;
    struct Case {
        std::string arguments;
        std::string redirection;
        int exitCode;
    };
    const Case cases[] = {
        {"perft 2", ">/dev/full", 2},
        {"perft 2", ">&-", 2},
        {"--help", ">/dev/full", 2},
        {"--help", ">&-", 2},
        {"match " + players + "/greedy.so " + players + "/random.so", ">/dev/full", 2},
        {"match " + players + "/greedy.so " + players + "/random.so --quiet", ">&-", 0},
        {"perft 2", ">/dev/null", 0},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.arguments, c.redirection);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << " " << c.redirection;
        if (c.exitCode != 0) {
            EXPECT_THAT(run.err, ::testing::HasSubstr("standard output could not be written")) << c.arguments;
        }
    }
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
        {"", "no command"},
        {"foo", "'foo'"},
        {"match '" + missing + "' x.so", missing},
        {"match " + std::string(DOLMARO_PLAYERS_DIR) + "/nomakemove.so x.so", "MakeMove"},
        {"match a.so b.so --rounds 3", "'3'"},
        {"match a.so b.so --depth deep", "'deep'"},
        {"match a.so b.so --record ''", "--record"},
        {"match a.so", "two player libraries"},
        {"match " + std::string(DOLMARO_PLAYERS_DIR) + "/greedy.so " + std::string(DOLMARO_PLAYERS_DIR) +
             "/random.so --record /no-such-folder/x.position",
         "/no-such-folder/x.position"},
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
