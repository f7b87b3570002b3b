// The subcommands of dolmaro-cli.  Each takes the words after its name and
// returns the process exit code: 0 success, 2 usage error or bad input.
#pragma once

#include <string>
#include <vector>

namespace dolmaro::cli {

using Args = std::vector<std::string>;

int RunPerft(const Args& args);
int RunMoves(const Args& args);
int RunMatch(const Args& args);
int RunReplay(const Args& args);
int RunLeague(const Args& args);
int RunMove(const Args& args);
int RunCheck(const Args& args);

}  // namespace dolmaro::cli
