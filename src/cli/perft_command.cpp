// dolmaro-cli perft DEPTH [POSITION_FILE] [--kernel portable|avx2|avx512]
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/position_arg.h"
#include "rules/kernels.h"
#include "rules/perft.h"

namespace dolmaro::cli {

namespace {

constexpr int kMaxPerftDepth = 20;

struct PerftOptions {
    std::string depth;
    std::string positionFile;
    Kernel kernel = ActiveKernel();
};

// The kernel set named by --kernel, which this processor must run.
Kernel KernelValue(const std::string& name) {
    const std::optional<Kernel> named = KernelNamed(name);
    if (!named) Refuse("unknown kernel '" + name + "': expected portable, avx2 or avx512");
    if (!ProcessorRuns(*named)) {
        Refuse("kernel '" + name + "' needs " + std::string(KernelRequirements(*named)) + ", which this processor lacks");
    }
    return *named;
}

int RunPerft(const PerftOptions& options) {
    if (options.depth.empty()) return Fail("usage: dolmaro-cli perft DEPTH [POSITION_FILE]");
    const auto depth = ParseInteger(options.depth, 0, kMaxPerftDepth);
    if (!depth) {
        return Fail("bad depth '" + options.depth + "': expected a whole number from 0 to " +
                    std::to_string(kMaxPerftDepth));
    }
    LoadedPosition position;
    if (!options.positionFile.empty()) {
        const auto loaded = LoadPositionArgument(options.positionFile);
        if (!loaded) return kExitBadInput;
        position = *loaded;
    } else {
        Game opening;
        SetOpeningLayout(opening, 0);
        position = {opening.board, opening.sideToMove};
    }
    std::cout << Perft(position.board, position.sideToMove, static_cast<int>(*depth), options.kernel) << '\n';
    return 0;
}

}  // namespace

void AddPerftCommand(CLI::App& program, int& exitCode) {
    auto options = std::make_shared<PerftOptions>();
    CLI::App* command = program.add_subcommand(
        "perft", "leaves of the game tree to DEPTH plies (a pass is a ply), from the opening or a position file");
    command->add_option("DEPTH", options->depth, "plies, 0 to 20");
    command->add_option("POSITION_FILE", options->positionFile, "the position to count from");
    AddValueOption(*command, "--kernel", "force a kernel set: portable, avx2 or avx512",
                   [options](const std::string& v) { options->kernel = KernelValue(v); })
        ->type_name("NAME");
    command->callback([options, &exitCode] { exitCode = RunPerft(*options); });
}

}  // namespace dolmaro::cli
