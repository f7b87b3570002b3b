#include "rules/kernels.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "rules/kernel_set.h"

namespace dolmaro {

namespace {

struct KernelFacts {
    std::string_view name;
    std::string_view requirements;
};

// In the order of Kernel.
constexpr KernelFacts kFacts[] = {
    {"portable", "nothing beyond 64-bit integers"},
    {"avx2", "AVX2, BMI1, BMI2 and POPCNT"},
    {"avx512", "AVX-512 F, VL, CD and BW, BMI1, BMI2, POPCNT and LZCNT"},
};

}  // namespace

std::string_view KernelName(Kernel kernel) { return kFacts[static_cast<int>(kernel)].name; }

std::string_view KernelRequirements(Kernel kernel) { return kFacts[static_cast<int>(kernel)].requirements; }

std::optional<Kernel> KernelNamed(std::string_view name) {
    for (const Kernel kernel : kAllKernels) {
        if (KernelName(kernel) == name) return kernel;
    }
    return std::nullopt;
}

bool ProcessorRuns(Kernel kernel) {
#ifdef DOLMARO_HAVE_LANE_KERNELS
    __builtin_cpu_init();  // the features are known before static constructors run
    const bool avx2 = __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
                      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("avx2");
    switch (kernel) {
        case Kernel::Portable: return true;
        case Kernel::Avx2: return avx2;
        // The library reports AVX-512 only where the system saves its registers.
        case Kernel::Avx512:
            return avx2 && __builtin_cpu_supports("lzcnt") && __builtin_cpu_supports("avx512f") &&
                   __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512cd") &&
                   __builtin_cpu_supports("avx512bw");
    }
    return false;
#else
    return kernel == Kernel::Portable;
#endif
}

Kernel FastestKernel() {
    for (const Kernel kernel : {Kernel::Avx512, Kernel::Avx2}) {
        if (ProcessorRuns(kernel)) return kernel;
    }
    return Kernel::Portable;
}

namespace {

Kernel KernelFromEnvironment() {
    const Kernel fastest = FastestKernel();
    const char* const value = std::getenv("DOLMARO_KERNEL");
    if (value == nullptr || *value == '\0') return fastest;
    const std::optional<Kernel> named = KernelNamed(value);
    std::string problem;
    if (!named) {
        problem = "names no kernel (portable, avx2 or avx512)";
    } else if (!ProcessorRuns(*named)) {
        problem = "needs " + std::string(KernelRequirements(*named)) + ", which this processor lacks";
    } else {
        return *named;
    }
    std::fprintf(stderr, "dolmaro: DOLMARO_KERNEL=%s %s; using %s\n", value, problem.c_str(),
                 std::string(KernelName(fastest)).c_str());
    return fastest;
}

}  // namespace

Kernel ActiveKernel() {
    static const Kernel active = KernelFromEnvironment();
    return active;
}

const KernelSet& KernelSetOf(Kernel kernel) {
#ifdef DOLMARO_HAVE_LANE_KERNELS
    if (kernel == Kernel::Avx512) return kAvx512KernelSet;
    if (kernel == Kernel::Avx2) return kAvx2KernelSet;
#endif
    (void)kernel;
    return kPortableKernelSet;
}

const KernelSet& ActiveKernelSet() {
    static const KernelSet& active = KernelSetOf(ActiveKernel());
    return active;
}

}  // namespace dolmaro
