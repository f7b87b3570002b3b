// dolmaro-cli replay FILE...
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "files/replay.h"
#include "rules/board.h"

namespace dolmaro::cli {
namespace {

// "RED GREEN EMPTY end", "RED GREEN EMPTY open" or "illegal K SQUARE".
std::string OutcomeLine(const ReplayOutcome& outcome) {
    if (outcome.illegalMove != 0) {
        return "illegal " + std::to_string(outcome.illegalMove) + ' ' +
               SquareName(outcome.illegalSquare % 8, outcome.illegalSquare / 8) + '\n';
    }
    return std::to_string(outcome.red) + ' ' + std::to_string(outcome.green) + ' ' + std::to_string(outcome.empty) +
           (outcome.ended ? " end\n" : " open\n");
}

int RunReplay(const std::vector<std::string>& args) {
    if (args.empty()) return Fail("usage: dolmaro-cli replay FILE...");
    // Every file is read before anything is printed, so bad input prints no
    // partial results.
    std::vector<GameFile> files;
    for (const std::string& path : args) {
        files.push_back(ReadGameFile(path));
        if (!files.back().ok()) return Fail("'" + path + "': " + files.back().error);
    }
    std::string out;
    for (const GameFile& file : files) {
        for (const RecordedGame& game : file.games) out += OutcomeLine(ReplayGame(game));
    }
    std::cout << out;
    return 0;
}

}  // namespace

void AddReplayCommand(CLI::App& program, int& exitCode) {
    auto files = std::make_shared<std::vector<std::string>>();
    CLI::App* command = program.add_subcommand(
        "replay", "replays WTHOR (.wtb) or transcript files: RED GREEN EMPTY end|open per game, or illegal K SQUARE");
    command->add_option("FILE", *files, "WTHOR files or text files with one game per line (f5d6c3...)");
    command->callback([files, &exitCode] { exitCode = RunReplay(*files); });
}

}  // namespace dolmaro::cli
