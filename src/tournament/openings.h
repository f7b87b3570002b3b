// Opening suites: the positions a tournament's games start from, each given
// as the moves that lead to it from the opening layout of round 0.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board.h"

namespace dolmaro {

// The openings of a file, as lower-case transcripts ("f5d6c3"), or why the
// file could not be used.
struct OpeningSuite {
    std::vector<std::string> openings;
    std::string error;  // empty when the suite was read
    bool ok() const { return error.empty(); }
};

// One opening per line, written as `replay` reads transcripts; blank lines
// and everything from a '#' to the end of its line are ignored.  Every opening
// must consist of legal moves from the round-0 layout and leave the game in
// progress; the first one that does not is reported with its line number.
OpeningSuite ParseOpenings(std::string_view text);
OpeningSuite ReadOpenings(const std::string& path);

// The default suite, data/openings/default.txt, compiled into the program.
std::string_view DefaultOpeningsText();

// The first `count` openings (all of them when there are fewer).
std::vector<std::string> FirstOpenings(const std::vector<std::string>& openings, std::size_t count);

// A random sample of `count` distinct openings (all of them, shuffled, when
// there are fewer), the same on every machine for the same seed: a
// std::mt19937_64 seeded with `seed` drives a partial Fisher-Yates shuffle,
// for i = 0, 1, ...: swap entry i with entry i + Below(n - i); the first
// `count` entries are the sample, in that order.  See UniformBelow.
std::vector<std::string> SampleOpenings(const std::vector<std::string>& openings, std::size_t count,
                                        std::uint64_t seed);

// A number in [0, bound) from 64-bit engine outputs x: the first x below
// 2^64 - (2^64 mod bound), taken mod bound (no bias, and unlike
// std::uniform_int_distribution the same with every standard library).
std::uint64_t UniformBelow(std::mt19937_64& engine, std::uint64_t bound);

// The game at the end of an opening: the round-0 layout as its start
// position, the opening's moves in its history (a side without a legal move
// passes, as in a replay) and the side to move with its legal-move table
// (the side that can move: a side left without a move has passed).
// The opening must be legal (as ParseOpenings checks); an illegal move ends
// the replay where it occurs, and `complete` says whether every move was played.
struct OpeningStart {
    Game game;
    bool complete = false;
};
OpeningStart StartFromOpening(std::string_view opening);

}  // namespace dolmaro
