// dolmaro-cli move LIBRARY POSITION_FILE [match settings]
//
// Exit code 0 when the bot played a legal move, 1 when it answered an illegal
// square or lost the game otherwise, 2 on bad input (also a position whose
// side to move has no legal move: there is nothing to ask).
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authoring/ask_move.h"
#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/position_arg.h"

namespace dolmaro::cli {

namespace {

struct MoveOptions {
    std::vector<std::string> operands;  // LIBRARY POSITION_FILE
    MatchSettings settings;
};

int RunMove(const MoveOptions& options) {
    if (options.operands.size() != 2) return Fail("usage: dolmaro-cli move LIBRARY POSITION_FILE [SETTINGS]");
    const std::string& positionPath = options.operands[1];
    const std::optional<LoadedPosition> position = LoadPositionArgument(positionPath);
    if (!position) return kExitBadInput;
    std::string error;
    const PlayerRef player = LoadPlayer(options.operands[0], options.settings.players, &error);
    if (!player) return Fail(error);

    const MoveQuestion question{position->board, position->sideToMove, options.settings.depth, options.settings.time};
    const MoveVerdict verdict = AskForMove(player, question);
    if (verdict.outcome == MoveVerdict::Outcome::NoLegalMove) {
        return Fail("position file '" + positionPath + "': the side to move has no legal move");
    }
    std::cout << VerdictText(verdict);
    if (!player->LogPath().empty()) std::cout << "log: " << player->LogPath() << '\n';
    return verdict.Legal() ? 0 : 1;
}

}  // namespace

void AddMoveCommand(CLI::App& program, int& exitCode) {
    auto options = std::make_shared<MoveOptions>();
    CLI::App* command = program.add_subcommand(
        "move", "asks a bot for one move on a position: the square, whether it is legal, the time, the evaluation text");
    command->add_option("OPERANDS", options->operands, "LIBRARY POSITION_FILE")->expected(0, 2);
    AddMatchSettings(*command, options->settings);
    command->callback([options, &exitCode] { exitCode = RunMove(*options); });
}

}  // namespace dolmaro::cli
