#include "tournament/openings.h"

#include <utility>

#include "files/file_io.h"
#include "files/replay.h"
#include "rules/legal_moves.h"

namespace dolmaro {
namespace {

// The text with every comment blanked out, so that line numbers stay.
std::string WithoutComments(std::string_view text) {
    std::string kept(text);
    bool inComment = false;
    for (char& c : kept) {
        if (c == '\n') inComment = false;
        else if (c == '#') inComment = true;
        if (inComment) c = ' ';
    }
    return kept;
}

// The 1-based numbers of the lines that hold something besides blanks.
std::vector<int> FilledLines(std::string_view text) {
    std::vector<int> lines;
    int number = 1;
    bool filled = false;
    for (const char c : text) {
        if (c == '\n') {
            if (filled) lines.push_back(number);
            ++number;
            filled = false;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            filled = true;
        }
    }
    if (filled) lines.push_back(number);
    return lines;
}

// Why the opening cannot start a game, or nothing.
std::string OpeningProblem(const RecordedGame& game) {
    const ReplayOutcome outcome = ReplayGame(game.moves);
    if (outcome.illegalMove != 0) {
        return "move " + std::to_string(outcome.illegalMove) + " (" +
               TranscriptText(std::span(game.moves).subspan(outcome.illegalMove - 1, 1)) + ") is not legal";
    }
    if (outcome.ended) return "the game is over after it";
    return {};
}

}  // namespace

OpeningSuite ParseOpenings(std::string_view text) {
    OpeningSuite suite;
    const std::string code = WithoutComments(text);
    const GameFile file = ParseTranscript(code);
    if (!file.ok()) {
        suite.error = file.error;
        return suite;
    }
    const std::vector<int> lines = FilledLines(code);
    for (std::size_t index = 0; index < file.games.size(); ++index) {
        const std::string problem = OpeningProblem(file.games[index]);
        if (!problem.empty()) {
            suite.error = "bad opening on line " + std::to_string(lines[index]) + ": " + problem;
            suite.openings.clear();
            return suite;
        }
        suite.openings.push_back(TranscriptText(file.games[index].moves));
    }
    if (suite.openings.empty()) suite.error = "no openings";
    return suite;
}

OpeningSuite ReadOpenings(const std::string& path) {
    OpeningSuite suite;
    const std::optional<std::string> text = ReadWholeFile(path, &suite.error);
    if (!text) {
        suite.error = path + ": " + suite.error;
        return suite;
    }
    suite = ParseOpenings(*text);
    if (!suite.ok()) suite.error = path + ": " + suite.error;
    return suite;
}

std::vector<std::string> FirstOpenings(const std::vector<std::string>& openings, std::size_t count) {
    return {openings.begin(), openings.begin() + static_cast<std::ptrdiff_t>(std::min(count, openings.size()))};
}

std::uint64_t UniformBelow(std::mt19937_64& engine, std::uint64_t bound) {
    const std::uint64_t remainder = (0 - bound) % bound;  // 2^64 mod bound
    for (;;) {
        const std::uint64_t x = engine();
        if (remainder == 0 || x < 0 - remainder) return x % bound;
    }
}

std::vector<std::string> SampleOpenings(const std::vector<std::string>& openings, std::size_t count,
                                        std::uint64_t seed) {
    std::vector<std::string> pool = openings;
    const std::size_t taken = std::min(count, pool.size());
    std::mt19937_64 engine(seed);
    for (std::size_t i = 0; i < taken; ++i) {
        std::swap(pool[i], pool[i + UniformBelow(engine, pool.size() - i)]);
    }
    pool.resize(taken);
    return pool;
}

OpeningStart StartFromOpening(std::string_view opening) {
    OpeningStart start;
    Game& game = start.game;
    SetOpeningLayout(game, 0);
    SaveStartPosition(game);
    GenerateLegalMoves(game);
    const auto passIfStuck = [&game] {
        if (game.legalMoves.count != 0) return;
        game.sideToMove = static_cast<Colour>(-game.sideToMove);
        GenerateLegalMoves(game);
    };
    const GameFile file = ParseTranscript(opening);
    if (!file.ok()) return start;
    for (const std::uint8_t square : file.games.empty() ? std::vector<std::uint8_t>{} : file.games[0].moves) {
        passIfStuck();
        const int index = FindLegalMove(game.legalMoves, MoveCoord{square / 8, square % 8});
        if (index < 0) return start;
        PlayLegalMove(game, index);
        GenerateLegalMoves(game);
    }
    passIfStuck();
    start.complete = true;
    return start;
}

}  // namespace dolmaro
