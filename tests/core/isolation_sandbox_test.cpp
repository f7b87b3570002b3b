// The sandbox of isolated players, seen from inside: the prober tries each
// forbidden thing and tells what it could do in its evaluation text.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "isolation_support.h"

namespace dolmaro::testing {
namespace {

namespace hp = host_protocol;
using ::testing::HasSubstr;

class SandboxTest : public IsolationTest {
protected:
    // The prober's report, or "" when it did not answer.
    std::string Probe() {
        const std::string target = folder_ + "/outside-scratch";
        setenv("DOLMARO_PROBE_TARGET", target.c_str(), 1);
        prober_ = Launch(PlayerPath("prober"));
        unsetenv("DOLMARO_PROBE_TARGET");
        if (!prober_) return "";
        prober_->InitGame(RED, 1);
        const Turn turn = PlayOpening(*prober_);
        EXPECT_EQ(turn.state, AnswerState::Answered) << turn.fault.what;
        return turn.answer.evalText.value_or("");
    }

    std::shared_ptr<IsolatedPlayer> prober_;
};

struct Denial {
    const char* probe;      // as in the prober's text
    std::uint8_t layers;    // any one of these layers denies it
    const char* layerNames;
};

TEST_F(SandboxTest, DeniesEachForbiddenThingWhereTheKernelHasTheLayer) {
    const std::string report = Probe();
    ASSERT_TRUE(prober_);
    const Denial denials[] = {
        {"write", hp::kLayerLandlock, "Landlock"},
        {"connect", hp::kLayerSeccomp | hp::kLayerNamespaces, "seccomp or network namespace"},
        {"exec", hp::kLayerSeccomp, "seccomp"},
        {"alloc", hp::kLayerLimits, "resource limits"},
    };
    const std::uint8_t missing = prober_->MissingSandboxLayers();
    for (const Denial& denial : denials) {
        if ((denial.layers & ~missing) == 0) {
            std::printf("skipped %s: this kernel lacks %s\n", denial.probe, denial.layerNames);
            continue;
        }
        EXPECT_THAT(report, HasSubstr(std::string(denial.probe) + ":denied"));
    }
    EXPECT_THAT(report, HasSubstr("scratch:allowed"));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/outside-scratch"));
}

// Without the sandbox the prober can do it all: the denials above are the
// sandbox's, not the prober's failures.
TEST_F(SandboxTest, WithoutTheSandboxTheProberCanDoItAll) {
    options_.sandbox.enabled = false;
    EXPECT_EQ(Probe(), "write:allowed connect:allowed exec:allowed alloc:allowed scratch:allowed");
    EXPECT_EQ(prober_->MissingSandboxLayers(), hp::kAllLayers);
}

}  // namespace
}  // namespace dolmaro::testing
