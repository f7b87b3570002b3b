// dolmaro-cli moves POSITION_FILE
#include <iostream>
#include <memory>
#include <string>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/position_arg.h"
#include "rules/legal_moves.h"

namespace dolmaro::cli {

namespace {

int RunMoves(const std::string& positionFile) {
    if (positionFile.empty()) return Fail("usage: dolmaro-cli moves POSITION_FILE");
    const auto position = LoadPositionArgument(positionFile);
    if (!position) return kExitBadInput;
    LegalMoveList table;
    GenerateLegalMoves(position->board, position->sideToMove, table);
    std::string out;
    for (int index = 0; index < table.count; ++index) {
        const LegalMove& move = table.entries[index];
        out += SquareName(move.column, move.row) + ' ' + std::to_string(move.column) + ' ' + std::to_string(move.row);
        for (const std::int8_t flips : move.flips) out += ' ' + std::to_string(flips);
        out += ' ' + std::to_string(move.total) + '\n';
    }
    std::cout << out;
    return 0;
}

}  // namespace

void AddMovesCommand(CLI::App& program, int& exitCode) {
    auto positionFile = std::make_shared<std::string>();
    CLI::App* command = program.add_subcommand(
        "moves", "the legal-move table of the side to move: square, column, row, flips per direction, total");
    command->add_option("POSITION_FILE", *positionFile, "the position");
    command->callback([positionFile, &exitCode] { exitCode = RunMoves(*positionFile); });
}

}  // namespace dolmaro::cli
