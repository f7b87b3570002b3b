#include "authoring/bot_check.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "authoring/ask_move.h"
#include "isolation/isolated_player.h"
#include "rules/legal_moves.h"
#include "tournament/openings.h"

namespace dolmaro {

namespace {

// The seed of the playouts that the fixed positions are taken from.
constexpr std::uint64_t kFixedPositionSeed = 20240501;
constexpr int kMaxSearchGames = 100000;

const char* ColourName(Colour colour) { return colour == RED ? "red" : "green"; }

int EmptySquares(const Board& board) { return 64 - CountDiscs(board, RED) - CountDiscs(board, GREEN); }

// Plays one random game from the layout of `round` and hands `visit` every
// position whose side to move has a legal move, with whether its opponent
// has just passed; `visit` returns false to stop.
void PlayRandomGame(std::mt19937_64& engine, int round, const std::function<bool(const Game&, bool)>& visit) {
    Game game;
    SetOpeningLayout(game, round);
    for (bool passed = false;;) {
        GenerateLegalMoves(game);
        if (game.legalMoves.count == 0) {
            if (passed) return;
            passed = true;
            game.sideToMove = static_cast<Colour>(-game.sideToMove);
            continue;
        }
        if (!visit(game, passed)) return;
        PlayLegalMove(game, static_cast<int>(UniformBelow(engine, static_cast<std::uint64_t>(game.legalMoves.count))));
        passed = false;
    }
}

// The first position of the seeded playouts that `wanted` accepts.
std::optional<CheckPosition> FindPosition(const std::string& name,
                                          const std::function<bool(const Game&, bool)>& wanted) {
    std::mt19937_64 engine(kFixedPositionSeed);
    std::optional<CheckPosition> found;
    for (int i = 0; i < kMaxSearchGames && !found; ++i) {
        PlayRandomGame(engine, i % 4, [&](const Game& game, bool afterPass) {
            if (wanted(game, afterPass)) found = CheckPosition{name, game.board, game.sideToMove};
            return !found;
        });
    }
    return found;
}

bool NearFull(const Game& game, Colour mover) { return game.sideToMove == mover && EmptySquares(game.board) <= 3; }

// Asks the positions one after the other, each in a fresh game, until the
// bot forfeits; keeps the times and the first reason.
class CheckRun {
public:
    CheckRun(PlayerRef player, const CheckSettings& settings) : player_(std::move(player)), settings_(settings) {}

    // The verdict, or nothing once the bot has forfeited.
    std::optional<MoveVerdict> Ask(const CheckPosition& position) {
        if (!forfeit.empty()) return std::nullopt;
        MoveVerdict verdict = AskForMove(player_, {position.board, position.sideToMove, settings_.depth,
                                                    settings_.time});
        if (verdict.Legal()) {
            wallTimes.push_back(verdict.wallMs);
            answers++;
            evalTexts += verdict.evalText ? 1 : 0;
        } else if (verdict.forfeit) {
            forfeit = position.name + ": " + verdict.forfeit->Describe();
        }
        return verdict;
    }

    std::string forfeit;
    std::vector<std::int64_t> wallTimes;
    int answers = 0;
    int evalTexts = 0;

private:
    PlayerRef player_;
    const CheckSettings& settings_;
};

CheckLine NameLine(const std::string& name) {
    if (name.empty()) return {"name", CheckLevel::Warn, "empty: tables and reports show no name"};
    const bool control = std::any_of(name.begin(), name.end(), [](char c) { return (c >= 0 && c < ' ') || c == 0x7f; });
    if (control) return {"name", CheckLevel::Warn, "holds control characters, shown as spaces"};
    return {"name", CheckLevel::Pass, "\"" + name + "\""};
}

std::string LayerList(std::uint8_t layers) {
    std::string list;
    for (std::uint8_t layer = 1; layer & host_protocol::kAllLayers; layer <<= 1) {
        if (layers & layer) list += std::string(list.empty() ? "" : ", ") + SandboxLayerName(layer);
    }
    return list;
}

CheckLine SandboxLine(const Player& player) {
    const auto* isolated = dynamic_cast<const IsolatedPlayer*>(&player);
    if (isolated == nullptr) return {"sandbox", CheckLevel::Warn, "called in this process: no sandbox"};
    const std::uint8_t missing = isolated->MissingSandboxLayers();
    if (missing == 0) return {"sandbox", CheckLevel::Pass, "its host runs with every layer: " + LayerList(host_protocol::kAllLayers)};
    return {"sandbox", CheckLevel::Warn, "its host runs without: " + LayerList(missing)};
}

CheckLine AnswerLine(const CheckPosition& position, const std::optional<MoveVerdict>& verdict) {
    if (!verdict->Legal()) return {position.name, CheckLevel::Fail, verdict->forfeit ? verdict->forfeit->Describe() : ""};
    return {position.name, CheckLevel::Pass, AnswerText(*verdict->square) + " in " + std::to_string(verdict->wallMs) + " ms"};
}

CheckLine RandomLine(CheckRun& run, const CheckSettings& settings) {
    const std::string check = "random positions";
    if (!run.forfeit.empty()) return {check, CheckLevel::Warn, "skipped after the forfeit above"};
    for (const CheckPosition& position : RandomCheckPositions(settings.randomPositions, settings.seed)) {
        if (!run.Ask(position)->Legal()) return {check, CheckLevel::Fail, run.forfeit};
    }
    return {check, CheckLevel::Pass,
            std::to_string(settings.randomPositions) + " legal answers (seed " + std::to_string(settings.seed) + ")"};
}

CheckLine TimeLine(std::vector<std::int64_t> times, const TimeControl& time) {
    if (times.empty()) return {"time per move", CheckLevel::Warn, "no answer to time"};
    std::sort(times.begin(), times.end());
    const std::int64_t median = times[times.size() / 2];
    const std::int64_t worst = times.back();
    std::string detail = "median " + std::to_string(median) + " ms, worst " + std::to_string(worst) + " ms";
    if (time.moveLimitMs <= 0) return {"time per move", CheckLevel::Pass, detail + ", no limit"};
    detail += " of the " + std::to_string(time.moveLimitMs) + " ms limit";
    if (worst * 2 > time.moveLimitMs) return {"time per move", CheckLevel::Warn, detail + ": close to it"};
    return {"time per move", CheckLevel::Pass, detail};
}

// Each fixed position again, in a fresh game: the same square as before?
CheckLine DeterminismLine(CheckRun& run, const std::vector<CheckPosition>& positions,
                          const std::vector<std::optional<MoveVerdict>>& first) {
    const std::string check = "determinism";
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::optional<MoveVerdict> again = run.Ask(positions[i]);
        if (!again) return {check, CheckLevel::Warn, "skipped after the forfeit above"};
        if (!again->Legal()) return {check, CheckLevel::Fail, run.forfeit};
        if (again->square->row != first[i]->square->row || again->square->column != first[i]->square->column) {
            return {check, CheckLevel::Warn,
                    "not deterministic: " + positions[i].name + ": " + AnswerText(*first[i]->square) + ", then " +
                        AnswerText(*again->square)};
        }
    }
    return {check, CheckLevel::Pass, "the same answers in fresh games"};
}

CheckLine EvalTextLine(const CheckRun& run) {
    return {"evaluation text", CheckLevel::Pass,
            "given with " + std::to_string(run.evalTexts) + " of " + std::to_string(run.answers) + " answers"};
}

CheckLine LogLine(const Player& player) {
    if (player.LogPath().empty()) return {"output", CheckLevel::Pass, "not kept apart (in process)"};
    std::error_code error;
    const auto bytes = std::filesystem::file_size(player.LogPath(), error);
    if (error || bytes == 0) return {"output", CheckLevel::Pass, "nothing printed"};
    return {"output", CheckLevel::Pass, std::to_string(bytes) + " bytes in " + player.LogPath()};
}

const char* LevelText(CheckLevel level) {
    switch (level) {
        case CheckLevel::Pass: return "PASS";
        case CheckLevel::Warn: return "WARN";
        case CheckLevel::Fail: break;
    }
    return "FAIL";
}

}  // namespace

std::vector<CheckPosition> FixedCheckPositions() {
    std::vector<CheckPosition> positions;
    for (int round = 0; round < 4; ++round) {
        Game game;
        SetOpeningLayout(game, round);
        positions.push_back({"opening of round " + std::to_string(round + 1) + ", " + ColourName(game.sideToMove) +
                                 " to move",
                             game.board, game.sideToMove});
    }
    const std::pair<const char*, std::function<bool(const Game&, bool)>> wanted[] = {
        {"after the opponent passed", [](const Game&, bool afterPass) { return afterPass; }},
        {"one legal move", [](const Game& game, bool afterPass) { return !afterPass && game.legalMoves.count == 1; }},
        {"near the end, red to move", [](const Game& game, bool) { return NearFull(game, RED); }},
        {"near the end, green to move", [](const Game& game, bool) { return NearFull(game, GREEN); }},
    };
    for (const auto& [name, accepts] : wanted) {
        if (std::optional<CheckPosition> found = FindPosition(name, accepts)) positions.push_back(std::move(*found));
    }
    return positions;
}

std::vector<CheckPosition> RandomCheckPositions(int count, std::uint64_t seed) {
    std::mt19937_64 engine(seed);
    std::vector<CheckPosition> positions;
    for (int i = 0; i < count; ++i) {
        std::vector<CheckPosition> seen;
        PlayRandomGame(engine, i % 4, [&](const Game& game, bool) {
            seen.push_back({"", game.board, game.sideToMove});
            return true;
        });
        CheckPosition& chosen = seen[UniformBelow(engine, seen.size())];
        chosen.name = "random position " + std::to_string(i + 1) + ", " + ColourName(chosen.sideToMove) + " to move";
        positions.push_back(std::move(chosen));
    }
    return positions;
}

CheckReport CheckPlayer(const std::string& path, const CheckSettings& settings) {
    CheckReport report;
    std::string error;
    const PlayerRef player = LoadPlayer(path, settings.players, &error);
    if (!player) {
        report.lines.push_back({"player", CheckLevel::Fail, error});
        report.forfeitReason = "not a player: " + error;
        return report;
    }
    return CheckAcceptedPlayer(player, settings);
}

CheckReport CheckAcceptedPlayer(const PlayerRef& player, const CheckSettings& settings) {
    CheckReport report;
    report.lines.push_back({"player", CheckLevel::Pass, "exports InitGame, MakeMove and GetPlayerInfo"});
    report.lines.push_back(NameLine(player->Name()));
    report.lines.push_back(SandboxLine(*player));

    CheckRun run(player, settings);
    const std::vector<CheckPosition> fixed = FixedCheckPositions();
    std::vector<std::optional<MoveVerdict>> first;
    for (const CheckPosition& position : fixed) {
        first.push_back(run.Ask(position));
        if (first.back()) report.lines.push_back(AnswerLine(position, first.back()));
    }
    report.lines.push_back(RandomLine(run, settings));
    report.lines.push_back(DeterminismLine(run, fixed, first));
    report.lines.push_back(TimeLine(run.wallTimes, settings.time));
    report.lines.push_back(EvalTextLine(run));
    report.lines.push_back(LogLine(*player));
    report.forfeitReason = run.forfeit;
    return report;
}

std::string CheckReport::Text() const {
    std::string text;
    for (const CheckLine& line : lines) text += std::string(LevelText(line.level)) + "  " + line.check + ": " + line.detail + '\n';
    return text + "verdict: " + (Ready() ? "ready for a tournament" : "would forfeit: " + forfeitReason) + '\n';
}

}  // namespace dolmaro
