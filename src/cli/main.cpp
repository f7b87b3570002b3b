// dolmaro-cli: the headless program.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/cli_util.h"
#include "cli/commands.h"

namespace {

using dolmaro::cli::Fail;

void AddCommands(CLI::App& program, int& exitCode) {
#define DOLMARO_CLI_ADD_COMMAND(Name) dolmaro::cli::Add##Name##Command(program, exitCode);
    DOLMARO_CLI_COMMANDS(DOLMARO_CLI_ADD_COMMAND)
#undef DOLMARO_CLI_ADD_COMMAND
}

bool IsCommand(const CLI::App& program, const std::string& word) {
    const auto commands = program.get_subcommands([](const CLI::App*) { return true; });
    return std::any_of(commands.begin(), commands.end(), [&](const CLI::App* c) { return c->get_name() == word; });
}

// CLI11's message on one line.
std::string OneLine(std::string message) {
    std::replace(message.begin(), message.end(), '\n', ' ');
    while (!message.empty() && message.back() == ' ') message.pop_back();
    return message;
}

// Results that never reached standard output (a full disk, a closed output)
// are a failure.  Closing an output that was closed already is not one when
// nothing was written to it.  Gives the error number of the failure, or 0.
int OutputError() {
    errno = 0;
    std::cout.flush();
    int error = 0;
    if (!std::cout.good() || std::fflush(stdout) != 0 || std::ferror(stdout)) error = errno != 0 ? errno : EIO;
    errno = 0;
    if (std::fclose(stdout) != 0 && error == 0 && errno != EBADF) error = errno;
    return error;
}

int RunCommand(int argc, char** argv) {
    CLI::App program("dolmaro-cli: the referee without a window, for servers and scripts", "dolmaro-cli");
    program.require_subcommand(1);
    program.footer("dolmaro-cli COMMAND --help describes a command.  Exit codes: 0 success, 2 usage error or bad input.");
    int exitCode = 0;
    AddCommands(program, exitCode);

    if (argc < 2) return Fail("no command given (dolmaro-cli --help lists them)");
    const std::string first = argv[1];
    if (!first.starts_with("-") && !IsCommand(program, first)) {
        return Fail("unknown command '" + first + "' (dolmaro-cli --help lists the commands)");
    }
    try {
        program.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return program.exit(help);
    } catch (const CLI::ParseError& error) {
        return Fail(OneLine(error.what()));
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    const int exitCode = RunCommand(argc, argv);
    if (const int error = OutputError()) {
        return Fail(std::string("standard output could not be written: ") + std::strerror(error));
    }
    return exitCode;
}
