// Choosing a kernel set from outside: `dolmaro-cli perft --kernel` and the
// DOLMARO_KERNEL environment variable, run as separate processes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "cli_run.h"
#include "rules/kernels.h"

namespace dolmaro {
namespace {

using testing::CliRun;
using testing::RunCli;

TEST(KernelChoice, PerftWithEachKernelOrARefusal) {
    for (const Kernel kernel : kAllKernels) {
        const std::string name(KernelName(kernel));
        const CliRun run = RunCli("perft 6 --kernel " + name);
        if (ProcessorRuns(kernel)) {
            EXPECT_EQ(run.exitCode, 0) << name;
            EXPECT_EQ(run.out, "8200\n") << name;
        } else {
            EXPECT_EQ(run.exitCode, 2) << name;
            EXPECT_NE(run.err.find("lacks"), std::string::npos) << run.err;
        }
    }
}

TEST(KernelChoice, BadKernelArgumentsAreUsageErrors) {
    struct Case {
        const char* arguments;
        const char* named;
    };
    for (const Case& c : {Case{"perft 3 --kernel sse9", "'sse9'"}, Case{"perft 3 --kernel", "--kernel"},
                          Case{"perft --kernel portable", "usage"}}) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << c.arguments << ": " << run.err;
    }
}

// Sets DOLMARO_KERNEL for the programs this test starts, and puts back what
// the test run was started with.
class KernelEnvironment {
public:
    explicit KernelEnvironment(const std::string& value) {
        if (const char* old = std::getenv("DOLMARO_KERNEL")) saved_ = old;
        setenv("DOLMARO_KERNEL", value.c_str(), 1);
    }
    ~KernelEnvironment() {
        if (saved_) {
            setenv("DOLMARO_KERNEL", saved_->c_str(), 1);
        } else {
            unsetenv("DOLMARO_KERNEL");
        }
    }

private:
    std::optional<std::string> saved_;
};

TEST(KernelChoice, EnvironmentVariable) {
    const std::string fastest(KernelName(FastestKernel()));
    for (const Kernel kernel : kAllKernels) {
        const std::string name(KernelName(kernel));
        KernelEnvironment environment(name);
        const CliRun run = RunCli("perft 5");
        EXPECT_EQ(run.exitCode, 0) << name;
        EXPECT_EQ(run.out, "1396\n") << name;
        if (ProcessorRuns(kernel)) {
            EXPECT_EQ(run.err, "") << name;
        } else {
            EXPECT_NE(run.err.find("lacks"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("using " + fastest), std::string::npos) << run.err;
        }
    }
    KernelEnvironment unknown("sse9");
    const CliRun run = RunCli("perft 5");
    EXPECT_EQ(run.out, "1396\n");
    EXPECT_EQ(run.err, "dolmaro: DOLMARO_KERNEL=sse9 names no kernel (portable, avx2 or avx512); using " + fastest +
                           "\n");
}

}  // namespace
}  // namespace dolmaro
