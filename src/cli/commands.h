// The subcommands of dolmaro-cli.
//
// Each command lives in its own file, <name>_command.cpp, which defines
// Add<Name>Command: it adds the subcommand with its options to the program's
// parser and, as the subcommand's callback, runs the command and stores its
// exit code (0 success, kExitBadInput for a usage error or bad input).
// Adding a command is that file plus its name in the list below, which is
// also the order of `dolmaro-cli --help`.
#pragma once

#include <CLI/CLI.hpp>

#define DOLMARO_CLI_COMMANDS(X) \
    X(Perft) X(Moves) X(Match) X(Move) X(Check) X(Replay) X(League) X(Tournament) X(Merge)

namespace dolmaro::cli {

#define DOLMARO_CLI_DECLARE_COMMAND(Name) void Add##Name##Command(CLI::App& program, int& exitCode);
DOLMARO_CLI_COMMANDS(DOLMARO_CLI_DECLARE_COMMAND)
#undef DOLMARO_CLI_DECLARE_COMMAND

}  // namespace dolmaro::cli
