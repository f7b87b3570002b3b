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

// A new folder in the temporary folder, removed with everything in it at
// the end of the test.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = ::testing::TempDir() + "dolmaro-test-XXXXXX";
        path_ = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(*this / name, std::ios::binary) << text;
        return *this / name;
    }

private:
    std::string path_;
};

// Runs dolmaro-cli with `arguments` (already quoted as needed).
inline CliRun RunCli(const std::string& arguments) {
    const std::string out = TempPath("stdout");
    const std::string err = TempPath("stderr");
    const std::string command = std::string("'") + DOLMARO_CLI + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

}  // namespace dolmaro::testing
