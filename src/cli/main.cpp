// dolmaro-cli: the headless program.
#include <iostream>
#include <string>

#include "cli/cli_util.h"
#include "cli/commands.h"

namespace {

constexpr const char* kUsage =
    "usage: dolmaro-cli COMMAND [ARGS]\n"
    "  perft DEPTH [POSITION_FILE]      leaves of the game tree to DEPTH plies\n"
    "  moves POSITION_FILE              legal-move table of the side to move\n"
    "  match RED_LIBRARY GREEN_LIBRARY [--rounds 2|4] [--depth N] [--quiet] [--record FILE]\n"
    "                                   plays one match between two player libraries\n"
    "  replay FILE...                   replays WTHOR (.wtb) or transcript files\n"
    "  league LIBRARY... [--rounds 2|4] [--depth N] [--load FILE] [--save FILE]\n"
    "                                   plays every pairing of a league\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace dolmaro::cli;
    if (argc < 2) return Fail("no command given (dolmaro-cli --help lists them)");
    const std::string command = argv[1];
    const Args args(argv + 2, argv + argc);
    if (command == "perft") return RunPerft(args);
    if (command == "moves") return RunMoves(args);
    if (command == "match") return RunMatch(args);
    if (command == "replay") return RunReplay(args);
    if (command == "league") return RunLeague(args);
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    return Fail("unknown command '" + command + "' (dolmaro-cli --help lists the commands)");
}
