// dolmaro-cli perft DEPTH [POSITION_FILE]
#include <iostream>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/position_arg.h"
#include "rules/perft.h"

namespace dolmaro::cli {

namespace {
constexpr int kMaxPerftDepth = 20;
}

int RunPerft(const Args& args) {
    if (args.empty() || args.size() > 2) return Fail("usage: dolmaro-cli perft DEPTH [POSITION_FILE]");
    const auto depth = ParseInteger(args[0], 0, kMaxPerftDepth);
    if (!depth) {
        return Fail("bad depth '" + args[0] + "': expected a whole number from 0 to " +
                    std::to_string(kMaxPerftDepth));
    }
    LoadedPosition position;
    if (args.size() == 2) {
        const auto loaded = LoadPositionArgument(args[1]);
        if (!loaded) return kExitBadInput;
        position = *loaded;
    } else {
        Game opening;
        SetOpeningLayout(opening, 0);
        position = {opening.board, opening.sideToMove};
    }
    std::cout << Perft(position.board, position.sideToMove, static_cast<int>(*depth)) << '\n';
    return 0;
}

}  // namespace dolmaro::cli
