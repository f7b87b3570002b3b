// The entry points of one kernel set; kernels_*.cpp define one set each.
#pragma once

#include <cstdint>

#include "rules/bitboard.h"
#include "rules/bitboard_kernels.h"
#include "rules/kernels.h"

namespace dolmaro {

struct KernelSet {
    // Bitboards of the board, as ToBitboards.
    Bitboards (*sort)(const Board& board, Colour mover);
    // As LegalMoveMask and FlippedDiscs.
    std::uint64_t (*moveMask)(std::uint64_t own, std::uint64_t opp, std::uint64_t empty);
    std::uint64_t (*flips)(std::uint64_t own, std::uint64_t opp, int square);
    // The legal-move table of `mover`, RED or GREEN.
    void (*legalMoves)(const Board& board, Colour mover, LegalMoveList& table);
    // Leaves `depth` >= 1 plies down, as Perft.
    std::uint64_t (*perft)(std::uint64_t own, std::uint64_t opp, std::uint64_t empty, int depth);
};

// ToBitboards with SSE2 (on every x86-64) or plain code.
Bitboards ToBitboardsPortable(const Board& board, Colour mover);

extern const KernelSet kPortableKernelSet;
#ifdef DOLMARO_HAVE_LANE_KERNELS
extern const KernelSet kAvx2KernelSet;
extern const KernelSet kAvx512KernelSet;
#endif

// The set of `kernel`, which the processor must run.
const KernelSet& KernelSetOf(Kernel kernel);

// The set of ActiveKernel().
const KernelSet& ActiveKernelSet();

}  // namespace dolmaro
