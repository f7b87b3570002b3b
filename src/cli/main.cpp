// dolmaro-cli: the headless program.
#include <cerrno>
#include <cstdio>
#include <cstring>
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

using namespace dolmaro::cli;

int RunCommand(int argc, char** argv) {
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

// Results that never reached standard output (a full disk, a closed output)
// are a failure.  Closing an output that was closed already is not one when
// nothing was written to it.
// Gives the error number of the failure, or 0.
int OutputError() {
    errno = 0;
    std::cout.flush();
    int error = 0;
    if (!std::cout.good() || std::fflush(stdout) != 0 || std::ferror(stdout)) error = errno != 0 ? errno : EIO;
    errno = 0;
    if (std::fclose(stdout) != 0 && error == 0 && errno != EBADF) error = errno;
    return error;
}

}  // namespace

int main(int argc, char** argv) {
    const int exitCode = RunCommand(argc, argv);
    if (const int error = OutputError()) {
        return Fail(std::string("standard output could not be written: ") + std::strerror(error));
    }
    return exitCode;
}
