// The league file: its exact form, reading it back, libraries that cannot be
// loaded, and every kind of malformed file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "league/league_file.h"
#include "recording_host.h"
#include "test_support.h"

namespace dolmaro {
namespace {

using testing::PlayerPath;
using testing::InProcessPlayers;
using ::testing::ElementsAre;

class LeagueFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return temp_ / name; }
    std::string Write(const std::string& name, const std::string& content) const { return temp_.Write(name, content); }
    static std::string Read(const std::string& path) { return testing::ReadText(path); }

    testing::TempFolder temp_{"dolmaro-league-file"};
    std::string folder_ = temp_.path().string();
};

LeagueEntry Entry(std::string path, std::string name, std::vector<std::int32_t> stats) {
    LeagueEntry e;
    e.libraryPath = std::move(path);
    e.name = std::move(name);
    e.discTotal = stats[0];
    e.played = stats[1];
    e.won = stats[2];
    e.draw = stats[3];
    e.lost = stats[4];
    e.time = stats[5];
    return e;
}

std::vector<std::string> Describe(const League& league) {
    std::vector<std::string> lines{std::to_string(league.firstIndex) + " " + std::to_string(league.secondIndex) +
                                   " q" + std::to_string(league.quiet) + " r" + std::to_string(league.running) +
                                   " f" + std::to_string(league.finished)};
    for (const LeagueEntry& e : league.entries) {
        std::ostringstream line;
        line << e.libraryPath << "|" << e.name << "|" << e.discTotal << " " << e.played << " " << e.won << " "
             << e.draw << " " << e.lost << " " << e.time << (e.IsPlayable() ? " playable" : "");
        lines.push_back(line.str());
    }
    return lines;
}

TEST_F(LeagueFileTest, WritesTheFinalTableOfTwoEntriesByteForByte) {
    League league;
    league.entries = {Entry("D:\\league\\alpha.dll", "Alpha", {78, 2, 2, 0, 0, 1534}),
                      Entry("D:\\league\\beta.dll", "Beta", {0, 2, 0, 0, 2, 2210})};
    league.firstIndex = 1;
    league.secondIndex = 2;
    league.running = true;
    league.finished = true;
    ASSERT_TRUE(WriteLeagueFile(Path("final.league"), league));
    EXPECT_EQ(Read(Path("final.league")),
              "2\r\n1\r\n2\r\n0\r\n1\r\n1\r\n"
              "D:\\league\\alpha.dll\r\nAlpha\r\n78\r\n2\r\n2\r\n0\r\n0\r\n1534\r\n"
              "D:\\league\\beta.dll\r\nBeta\r\n0\r\n2\r\n0\r\n0\r\n2\r\n2210\r\n");

    League empty;
    empty.quiet = true;
    empty.secondIndex = -4;
    ASSERT_TRUE(WriteLeagueFile(Path("empty.league"), empty));
    EXPECT_EQ(Read(Path("empty.league")), "0\r\n0\r\n-4\r\n1\r\n0\r\n0\r\n") << "flags: quiet, running, finished";
}

TEST_F(LeagueFileTest, ReadsBackEveryTextAndNumberWithCrLfOrLfAlone) {
    League league;
    league.entries = {Entry(PlayerPath("greedy"), "Greedy the 1st", {-78, 2, -2, 0, 2147483647, 1534}),
                      Entry(PlayerPath("random"), "", {0, 2, 0, 0, 2, -2147483647 - 1}),
                      Entry(PlayerPath("greedy"), std::string(299, 'n'), {1, 2, 3, 4, 5, 6})};
    league.firstIndex = -7;
    league.secondIndex = 12;
    league.quiet = true;
    ASSERT_TRUE(WriteLeagueFile(Path("a.league"), league));
    std::string lfOnly = Read(Path("a.league"));
    for (std::size_t at; (at = lfOnly.find("\r\n")) != std::string::npos;) lfOnly.erase(at, 1);

    // LF alone, and a number with a plus sign, read like the file as written.
    for (const std::string& path : {Path("a.league"), Write("lf.league", lfOnly), Write("plus.league", "+" + lfOnly)}) {
        League read;
        read.entries.push_back(Entry("old", "old", {0, 0, 0, 0, 0, 0}));
        read.finished = true;
        const LeagueFileResult result = ReadLeagueFile(path, read, InProcessPlayers());
        EXPECT_TRUE(result.opened && result.complete) << result.problem;
        EXPECT_TRUE(result.unloadedLibraries.empty());
        std::vector<std::string> expected = Describe(league);
        for (std::size_t i = 1; i < expected.size(); ++i) expected[i] += " playable";
        EXPECT_EQ(Describe(read), expected);
    }
}

TEST_F(LeagueFileTest, TimesReadBackBeyond32Bits) {
    League league;
    league.entries = {Entry("/p.so", "P", {0, 0, 0, 0, 0, 0})};
    league.entries[0].time = 3000000000000LL;
    ASSERT_TRUE(WriteLeagueFile(Path("long-time.league"), league));
    EXPECT_THAT(Read(Path("long-time.league")), ::testing::EndsWith("\r\n3000000000000\r\n"));
    League read;
    EXPECT_TRUE(ReadLeagueFile(Path("long-time.league"), read, InProcessPlayers()).complete);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].time, 3000000000000LL);
}

TEST_F(LeagueFileTest, ReportsEachLibraryThatCannotBeLoadedInEntryOrder) {
    const std::string content = "3\n0\n0\n0\n0\n0\n" + Path("gone.so") + "\nGone\n1\n2\n3\n4\n5\n6\n" +
                                PlayerPath("nomakemove") + "\nNo move\n0\n0\n0\n0\n0\n0\n" +
                                "/nowhere/else.so\nElse\n7\n8\n9\n10\n11\n12\n";
    League league;
    const LeagueFileResult result = ReadLeagueFile(Write("m.league", content), league, InProcessPlayers());
    EXPECT_TRUE(result.complete);
    EXPECT_THAT(result.unloadedLibraries, ElementsAre("Library " + Path("gone.so") + " could not be loaded!",
                                                      "Library /nowhere/else.so could not be loaded!"));
    EXPECT_THAT(Describe(league), ElementsAre("0 0 q0 r0 f0", Path("gone.so") + "|Gone|1 2 3 4 5 6",
                                              PlayerPath("nomakemove") + "|No move|0 0 0 0 0 0",
                                              "/nowhere/else.so|Else|7 8 9 10 11 12"));
    EXPECT_FALSE(league.entries[1].IsPlayable()) << "refused without a message, and never to be played";
}

// Reading stops at the first bad value: what was read before stays, later
// values keep their previous ones, and an entry cut short is not added.
TEST_F(LeagueFileTest, StopsAtTheFirstBadValue) {
    const std::string entry = "/p.so\nP\n1\n2\n3\n4\n5\n6\n";
    const std::string name300 = std::string(300, 'x');
    struct Case {
        std::string content;
        std::string state;  // cursor and flags as Describe writes them
        std::size_t entries;
        const char* problem;
    };
    // The league read into starts as "-1 -1 q1 r1 f1".
    const Case cases[] = {
        {"", "-1 -1 q1 r1 f1", 0, "line 1"},
        {"-1\n0 0 0\n", "-1 -1 q1 r1 f1", 0, "line 1: the number of entries -1 is negative"},
        {"two\n", "-1 -1 q1 r1 f1", 0, "line 1: number of entries 'two'"},
        {"1\n4\n99999999999\n", "4 -1 q1 r1 f1", 0, "line 3"},
        {"1\n4\n5\n0\n2\n0\n", "4 5 q0 r1 f1", 0, "line 5: running must be 0 or 1, not '2'"},
        {"1\n4\n5\n0\n01\n0\n", "4 5 q0 r1 f1", 0, "line 5"},
        {"1\n4\n5\n0\n0\n", "4 5 q0 r0 f1", 0, "line 6"},
        {"2\n0\n1\n0\n1\n0\n" + entry, "0 1 q0 r1 f0", 1, "the file ends"},
        {"2\n0\n1\n0\n1\n0\n" + entry + "/q.so\nQ\n1\n2\n3\n", "0 1 q0 r1 f0", 1, "the file ends before the draw"},
        {"1\n0\n1\n0\n1\n0\n/q.so\nQ\n1\n2\n3x\n4\n5\n6\n", "0 1 q0 r1 f0", 0, "line 11: won '3x'"},
        {"1\n0\n1\n0\n1\n0\n/q.so\n" + name300 + "\n1\n2\n3\n4\n5\n6\n", "0 1 q0 r1 f0", 0, "longer than 299"},
        {"1\n0\n1\n0\n1\n0 /q.so\nQ\n1\n2\n3\n4\n5\n6\n", "0 1 q0 r1 f0", 0, "line 6"},
        {"1\n0\n1\n0\n1\n0\n/q.so", "0 1 q0 r1 f0", 0, "inside the library path"},
        {std::string("1\n0\n1\n0\n1\n\0\n", 12), "0 1 q0 r1 f1", 0, "line 6"},
    };
    for (const Case& c : cases) {
        League league;
        league.firstIndex = league.secondIndex = -1;
        league.quiet = league.running = league.finished = true;
        league.entries.push_back(Entry("old", "old", {0, 0, 0, 0, 0, 0}));
        const LeagueFileResult result = ReadLeagueFile(Write("bad.league", c.content), league, InProcessPlayers());
        EXPECT_TRUE(result.opened);
        EXPECT_FALSE(result.complete) << c.content;
        EXPECT_THAT(result.problem, ::testing::HasSubstr(c.problem)) << c.content;
        EXPECT_EQ(Describe(league)[0], c.state) << c.content;
        EXPECT_EQ(league.entries.size(), c.entries) << c.content;
        EXPECT_EQ(result.unloadedLibraries.size(), c.entries) << "only entries read are loaded";
    }
}

// A bot's name is its own text: whatever it holds, a saved league reads back
// as the same table, the name made safe.
TEST_F(LeagueFileTest, ANameNeverChangesTheFileStructure) {
    const std::string forger = "Forger\r\n64000\r\n2\r\n2\r\n0\r\n0\r\n1";
    std::string twoByte;  // 300 bytes of two-byte characters, cut between two of them
    for (int i = 0; i < 150; ++i) twoByte += "\xc3\xa9";
    const std::pair<std::string, std::string> names[] = {
        {std::string(300, 'n'), std::string(299, 'n')},
        {"Line\nbreak", "Line break"},
        {forger, "Forger  64000  2  2  0  0  1"},
        {twoByte, twoByte.substr(0, 298)},
    };
    for (const auto& [name, kept] : names) {
        League league;
        league.entries = {Entry("/p.so", "Honest", {10, 2, 1, 0, 1, 7}), Entry("/q.so", name, {0, 2, 0, 0, 2, 9})};
        ASSERT_TRUE(WriteLeagueFile(Path("names.league"), league));
        League read;
        const LeagueFileResult result = ReadLeagueFile(Path("names.league"), read, InProcessPlayers());
        EXPECT_TRUE(result.complete) << result.problem;
        league.entries[1].name = kept;
        EXPECT_EQ(Describe(read), Describe(league));
    }
}

TEST_F(LeagueFileTest, ALibraryPathThatCannotBeKeptIsRefused) {
    const std::pair<std::string, const char*> paths[] = {
        {"/p.so", ""},
        {std::string(299, 'p'), ""},
        {std::string(300, 'p'), "is 300 characters long; a league file keeps at most 299"},
        {"/bad\npath.so", "line break"},
        {"/bad\rpath.so", "line break"},
    };
    for (const auto& [path, problem] : paths) {
        std::string pathProblem;
        EXPECT_EQ(LibraryPathFits(path, &pathProblem), *problem == '\0') << path;
        EXPECT_THAT(pathProblem, ::testing::HasSubstr(problem)) << path;
        League league;
        league.entries = {Entry("/ok.so", "Ok", {0, 0, 0, 0, 0, 0}), Entry(path, "P", {0, 0, 0, 0, 0, 0})};
        const std::string file = Write("paths.league", "old");
        std::string reason;
        EXPECT_EQ(WriteLeagueFile(file, league, &reason), *problem == '\0') << path;
        EXPECT_EQ(reason, *problem == '\0' ? "" : "player 'P': " + pathProblem) << path;
        std::string leagueProblem;
        EXPECT_EQ(LeaguePathsFit(league, &leagueProblem), *problem == '\0') << path;
        EXPECT_EQ(leagueProblem, reason) << path;
        if (*problem != '\0') {
            EXPECT_EQ(Read(file), "old") << "the old file stays";
        }
        std::ostringstream stream;
        WriteLeague(stream, league);
        EXPECT_EQ(stream.fail(), *problem != '\0') << path;
    }
}

// Loading keeps the league unless the file is a league file; a league file
// cut short still replaces it with the entries read in full.
TEST_F(LeagueFileTest, LoadingReplacesTheLeagueOnlyByALeagueFile) {
    const std::string entry = "/p.so\nP\n1\n2\n3\n4\n5\n6\n";
    const std::pair<std::string, std::vector<std::string>> files[] = {
        {Path("absent.league"), {"3 4 q0 r1 f0", "old|old|0 0 0 0 0 0"}},
        {folder_, {"3 4 q0 r1 f0", "old|old|0 0 0 0 0 0"}},
        {Write("position.league", "-1\n0 0 0 0\n"), {"3 4 q0 r1 f0", "old|old|0 0 0 0 0 0"}},
        {Write("words.league", "two\n"), {"3 4 q0 r1 f0", "old|old|0 0 0 0 0 0"}},
        {Write("header.league", "1\n0\n1\n1\n"), {"3 4 q0 r1 f0", "old|old|0 0 0 0 0 0"}},
        {Write("cut.league", "2\n0\n1\n1\n0\n0\n" + entry + "/q.so\n"), {"0 1 q1 r0 f0", "/p.so|P|1 2 3 4 5 6"}},
        {Write("whole.league", "1\n0\n1\n1\n0\n0\n" + entry), {"0 1 q1 r0 f0", "/p.so|P|1 2 3 4 5 6"}},
    };
    for (const auto& [path, described] : files) {
        League league;
        league.entries.push_back(Entry("old", "old", {0, 0, 0, 0, 0, 0}));
        league.firstIndex = 3;
        league.secondIndex = 4;
        league.running = true;
        LoadLeagueFile(path, league, InProcessPlayers());
        EXPECT_EQ(Describe(league), described) << path;
    }
}

TEST_F(LeagueFileTest, TellsALeagueFileFromAnyOtherFile) {
    const std::pair<std::string, bool> files[] = {
        {"-1\n0 0 0 0 0 0 0 0\n", false},  // a position file
        {"", false},
        {"1\n0\n0\n0\n1\n", false},
        {"0\n0\n0\n0\n1\n0\n", true},
        {"1\n0\n0\n0\n1\n0\n/p.so\n", true},  // a league file cut short
    };
    for (const auto& [content, isLeague] : files) {
        League league;
        EXPECT_EQ(ReadLeagueFile(Write("any.league", content), league, InProcessPlayers()).isLeague, isLeague) << content;
    }
}

TEST_F(LeagueFileTest, AFileThatCannotBeReadLeavesAnEmptyLeagueWithItsFlags) {
    for (const std::string& path : {Path("absent.league"), folder_}) {
        League league;
        league.entries.push_back(Entry("old", "old", {0, 0, 0, 0, 0, 0}));
        league.firstIndex = 3;
        league.running = true;
        const LeagueFileResult result = ReadLeagueFile(path, league, InProcessPlayers());
        EXPECT_FALSE(result.opened);
        EXPECT_TRUE(league.entries.empty());
        EXPECT_EQ(Describe(league)[0], "3 0 q0 r1 f0");
    }
}

TEST_F(LeagueFileTest, AFailedWriteReportsFailure) {
    League league;
    league.entries = {Entry("/p.so", "P", {0, 0, 0, 0, 0, 0})};
    EXPECT_FALSE(WriteLeagueFile(Path("no/such/folder.league"), league));
    EXPECT_FALSE(WriteLeagueFile(folder_, league)) << "a folder is never replaced";
    EXPECT_TRUE(std::ifstream(folder_ + "/.").good());
}

}  // namespace
}  // namespace dolmaro
