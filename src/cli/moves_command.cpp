// dolmaro-cli moves POSITION_FILE
#include <iostream>
#include <string>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/position_arg.h"
#include "rules/legal_moves.h"

namespace dolmaro::cli {

int RunMoves(const Args& args) {
    if (args.size() != 1) return Fail("usage: dolmaro-cli moves POSITION_FILE");
    const auto position = LoadPositionArgument(args[0]);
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

}  // namespace dolmaro::cli
