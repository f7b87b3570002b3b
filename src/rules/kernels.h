// The processor-dependent kernel sets behind the legal-move table, perft and
// replay, and the choice among them.
#pragma once

#include <optional>
#include <string_view>

namespace dolmaro {

// Portable 64-bit code; AVX2 (with BMI1/2 and popcnt); AVX-512 F, VL, CD
// and BW (with the same scalar extensions and lzcnt).  Later ones are faster.
enum class Kernel { Portable, Avx2, Avx512 };

inline constexpr Kernel kAllKernels[] = {Kernel::Portable, Kernel::Avx2, Kernel::Avx512};

// "portable", "avx2", "avx512".
std::string_view KernelName(Kernel kernel);
std::optional<Kernel> KernelNamed(std::string_view name);

// The instruction sets a kernel needs, for messages ("AVX2, BMI1, BMI2 and POPCNT").
std::string_view KernelRequirements(Kernel kernel);

// The processor (and the operating system) provide what the kernel needs.
bool ProcessorRuns(Kernel kernel);

// The fastest kernel this processor runs.
Kernel FastestKernel();

// The kernel used by every call that does not name one: the one named by the
// environment variable DOLMARO_KERNEL when the processor runs it, else the
// fastest.  A name that is unknown or that the processor cannot run is
// reported once on standard error, and the fastest kernel is used instead.
Kernel ActiveKernel();

}  // namespace dolmaro
