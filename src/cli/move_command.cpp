// dolmaro-cli move LIBRARY POSITION_FILE [match settings]
#include <iostream>
#include <optional>

#include "authoring/ask_move.h"
#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/position_arg.h"

namespace dolmaro::cli {

namespace {

struct MoveOptions {
    std::string library;
    std::string positionPath;
    MatchSettings settings;
};

// Parses the words after "move"; returns nothing after reporting an error.
std::optional<MoveOptions> ParseMoveOptions(const Args& args) {
    MoveOptions options;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (MatchSettings::IsFlag(word)) {
            options.settings.SetFlag(word);
        } else if (MatchSettings::IsOption(word)) {
            if (i + 1 >= args.size() || args[i + 1].empty()) return Fail(word + " needs a value"), std::nullopt;
            if (!options.settings.Set(word, args[++i])) return std::nullopt;
        } else if (word.starts_with("--") || operands.size() == 2) {
            return Fail("unexpected argument '" + word + "'"), std::nullopt;
        } else {
            operands.push_back(word);
        }
    }
    if (operands.size() != 2) return Fail("usage: dolmaro-cli move LIBRARY POSITION_FILE [SETTINGS]"), std::nullopt;
    options.library = operands[0];
    options.positionPath = operands[1];
    return options;
}

}  // namespace

// Exit code 0 when the bot played a legal move, 1 when it answered an illegal
// square or lost the game otherwise, 2 on bad input (also a position whose
// side to move has no legal move: there is nothing to ask).
int RunMove(const Args& args) {
    const std::optional<MoveOptions> options = ParseMoveOptions(args);
    if (!options) return kExitBadInput;
    const std::optional<LoadedPosition> position = LoadPositionArgument(options->positionPath);
    if (!position) return kExitBadInput;
    std::string error;
    const PlayerRef player = LoadPlayer(options->library, options->settings.players, &error);
    if (!player) return Fail(error);

    const MoveQuestion question{position->board, position->sideToMove, options->settings.depth,
                                options->settings.time};
    const MoveVerdict verdict = AskForMove(player, question);
    if (verdict.outcome == MoveVerdict::Outcome::NoLegalMove) {
        return Fail("position file '" + options->positionPath + "': the side to move has no legal move");
    }
    std::cout << VerdictText(verdict);
    if (!player->LogPath().empty()) std::cout << "log: " << player->LogPath() << '\n';
    return verdict.Legal() ? 0 : 1;
}

}  // namespace dolmaro::cli
