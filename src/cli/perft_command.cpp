// dolmaro-cli perft DEPTH [POSITION_FILE] [--kernel portable|avx2|avx512]
#include <iostream>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/position_arg.h"
#include "rules/kernels.h"
#include "rules/perft.h"

namespace dolmaro::cli {

namespace {
constexpr int kMaxPerftDepth = 20;
constexpr const char* kUsage = "usage: dolmaro-cli perft DEPTH [POSITION_FILE] [--kernel portable|avx2|avx512]";
}

int RunPerft(const Args& args) {
    Args words;
    Kernel kernel = ActiveKernel();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--kernel") {
            words.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size()) return Fail(kUsage);
        const std::string& name = args[++i];
        const std::optional<Kernel> named = KernelNamed(name);
        if (!named) return Fail("unknown kernel '" + name + "': expected portable, avx2 or avx512");
        if (!ProcessorRuns(*named)) {
            return Fail("kernel '" + name + "' needs " + std::string(KernelRequirements(*named)) +
                        ", which this processor lacks");
        }
        kernel = *named;
    }
    if (words.empty() || words.size() > 2) return Fail(kUsage);
    const auto depth = ParseInteger(words[0], 0, kMaxPerftDepth);
    if (!depth) {
        return Fail("bad depth '" + words[0] + "': expected a whole number from 0 to " +
                    std::to_string(kMaxPerftDepth));
    }
    LoadedPosition position;
    if (words.size() == 2) {
        const auto loaded = LoadPositionArgument(words[1]);
        if (!loaded) return kExitBadInput;
        position = *loaded;
    } else {
        Game opening;
        SetOpeningLayout(opening, 0);
        position = {opening.board, opening.sideToMove};
    }
    std::cout << Perft(position.board, position.sideToMove, static_cast<int>(*depth), kernel) << '\n';
    return 0;
}

}  // namespace dolmaro::cli
