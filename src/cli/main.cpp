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
    "  match RED_LIBRARY GREEN_LIBRARY [SETTINGS] [--quiet] [--record FILE]\n"
    "                                   plays one match between two player libraries\n"
    "  replay FILE...                   replays WTHOR (.wtb), transcript or match record files\n"
    "  league LIBRARY... [SETTINGS] [--load FILE] [--save FILE]\n"
    "                                   plays every pairing of a league\n"
    "  move LIBRARY POSITION_FILE [SETTINGS]\n"
    "                                   asks a player for its move on a position\n"
    "  check LIBRARY [--move-time MS] [--positions N] [--seed S] [--in-process] [--no-sandbox]\n"
    "                                   checks a player before a tournament\n"
    "SETTINGS of match, league and move:\n"
    "  --rounds 2|4        rounds per match (2)\n"
    "  --depth N           search depth handed to the players (1)\n"
    "  --move-time MS      limit per move, 0 for none (10000)\n"
    "  --game-time MS[+INC_MS]  budget per side and game, with an increment per move\n"
    "  --in-process        call the player libraries in this process (for debugging)\n"
    "  --no-sandbox        run the players' host processes without their sandbox\n"
    "  --memory-limit MIB  address space of each player's host (2048)\n"
    "  --player-logs DIR   where the players' standard output and error are kept\n";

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
    if (command == "move") return RunMove(args);
    if (command == "check") return RunCheck(args);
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
