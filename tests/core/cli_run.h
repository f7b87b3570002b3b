// Running dolmaro-cli as a separate process in tests.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

namespace dolmaro::testing {

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// A path in the temporary folder, unique to this process: test runners may
// run the tests in parallel processes.
inline std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "dolmaro_cli_" + std::to_string(getpid()) + "_" + name;
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}


// A temporary folder that removes itself.
using TemporaryFolder = TempFolder;

// Runs dolmaro-cli with `arguments` (already quoted as needed).  Standard
// output is captured, or goes where `stdoutRedirection` (">/dev/full") says.
inline CliRun RunCli(const std::string& arguments, const std::string& stdoutRedirection = "") {
    const std::string out = TempPath("stdout");
    const std::string err = TempPath("stderr");
    const std::string toOut = stdoutRedirection.empty() ? " >'" + out + "'" : " " + stdoutRedirection;
    const std::string command = std::string("'") + DOLMARO_CLI + "' " + arguments + toOut + " 2>'" + err + "'";
    const int status = std::system(command.c_str());
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

}  // namespace dolmaro::testing
