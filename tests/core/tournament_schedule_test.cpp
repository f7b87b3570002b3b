// The tournament schedule: which games, in which order, and shards of it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tournament/schedule.h"

namespace dolmaro {
namespace {

TEST(TournamentSchedule, PairsOpeningsAndColours) {
    struct Case {
        int players, gauntlet, openings;
        std::vector<std::pair<int, int>> pairs;
    };
    const Case cases[] = {
        {3, 0, 2, {{0, 1}, {0, 2}, {1, 2}}},
        {4, 1, 1, {{0, 1}, {0, 2}, {0, 3}}},
        {4, 2, 3, {{0, 2}, {0, 3}, {1, 2}, {1, 3}}},
    };
    for (const Case& c : cases) {
        const std::vector<ScheduledGame> games = MakeSchedule(c.players, c.gauntlet, c.openings);
        ASSERT_EQ(games.size(), c.pairs.size() * c.openings * 2) << c.players << " " << c.gauntlet;
        for (std::size_t id = 0; id < games.size(); ++id) {
            const ScheduledGame& g = games[id];
            const auto [first, second] = c.pairs[id / (2 * c.openings)];
            const bool swapped = id % 2 == 1;
            EXPECT_EQ(g.id, static_cast<int>(id));
            EXPECT_EQ(g.opening, static_cast<int>(id / 2 % c.openings));
            EXPECT_EQ(g.red, swapped ? second : first) << id;
            EXPECT_EQ(g.green, swapped ? first : second) << id;
        }
    }
}

TEST(TournamentSchedule, OpeningPairsAreTheSameGameWithColoursSwapped) {
    std::map<int, std::vector<ScheduledGame>> pairs;
    for (const ScheduledGame& g : MakeSchedule(5, 0, 3)) pairs[OpeningPairOf(g.id)].push_back(g);
    for (const auto& [pair, games] : pairs) {
        ASSERT_EQ(games.size(), 2u);
        EXPECT_EQ(games[0].opening, games[1].opening);
        EXPECT_EQ(games[0].red, games[1].green);
        EXPECT_EQ(games[0].green, games[1].red);
    }
}

TEST(TournamentSchedule, NoGamesForImpossibleSettings) {
    EXPECT_TRUE(MakeSchedule(1, 0, 4).empty());
    EXPECT_TRUE(MakeSchedule(3, 0, 0).empty());
    EXPECT_TRUE(MakeSchedule(3, 3, 2).empty());
    EXPECT_TRUE(MakeSchedule(3, -1, 2).empty());
}

TEST(TournamentShards, CoverTheScheduleWithoutOverlap) {
    const std::vector<ScheduledGame> games = MakeSchedule(4, 0, 5);
    std::set<int> seen;
    for (int index = 1; index <= 3; ++index) {
        for (const ScheduledGame& g : KeepShard(games, Shard{index, 3})) {
            EXPECT_EQ(g.id % 3, index - 1);
            EXPECT_TRUE(seen.insert(g.id).second) << g.id;
        }
    }
    EXPECT_EQ(seen.size(), games.size());
}

TEST(TournamentShards, CountOfIsWhatKeepShardKeeps) {
    const std::vector<ScheduledGame> games = MakeSchedule(5, 0, 3);  // 60 games
    for (const Shard shard : {Shard{1, 1}, Shard{1, 7}, Shard{4, 7}, Shard{7, 7}, Shard{60, 60}, Shard{3, 100}}) {
        EXPECT_EQ(shard.CountOf(static_cast<int>(games.size())), static_cast<int>(KeepShard(games, shard).size()))
            << shard.index << "/" << shard.count;
    }
}

TEST(TournamentSchedule, HoldsOnlyTheScheduledPlayersAndOpening) {
    const Schedule schedule(4, 1, 2);  // player 0 against 1, 2, 3
    struct Case {
        ScheduledGame game;
        bool held;
    };
    const Case cases[] = {
        {{0, 0, 1, 0}, true},  {{1, 1, 0, 0}, true},   {{11, 3, 0, 1}, true}, {{1, 0, 1, 0}, false},
        {{2, 0, 1, 0}, false}, {{12, 0, 1, 0}, false}, {{-1, 0, 1, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(schedule.Holds(c.game), c.held) << c.game.id;
}

TEST(TournamentShards, ParseShard) {
    struct Case {
        const char* text;
        bool ok;
        int index, count;
    };
    const Case cases[] = {
        {"1/1", true, 1, 1}, {"2/5", true, 2, 5}, {"5/5", true, 5, 5}, {"0/3", false, 0, 0},
        {"4/3", false, 0, 0}, {"1/0", false, 0, 0}, {"1-3", false, 0, 0}, {"a/3", false, 0, 0},
        {"1/3x", false, 0, 0}, {"", false, 0, 0}, {"-1/3", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<Shard> shard = ParseShard(c.text, &error);
        ASSERT_EQ(shard.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(shard->index, c.index);
            EXPECT_EQ(shard->count, c.count);
        } else {
            EXPECT_NE(error.find("shard"), std::string::npos) << c.text;
        }
    }
}

}  // namespace
}  // namespace dolmaro
