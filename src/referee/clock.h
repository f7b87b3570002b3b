// The clock that times the players' thinking, in milliseconds.
#pragma once

#include <chrono>
#include <cstdint>

namespace dolmaro {

// Milliseconds from `start` to `end` on a 32-bit clock that may wrap.
inline std::int32_t ElapsedMs(std::int32_t start, std::int32_t end) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(end) - static_cast<std::uint32_t>(start));
}

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int32_t NowMs() = 0;
};

// Monotonic wall time since the clock was made.  Differences stay right when
// the 32-bit reading wraps, after about 24 days.
class SteadyClock : public Clock {
public:
    std::int32_t NowMs() override {
        const auto elapsed = std::chrono::steady_clock::now() - origin_;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
    }

private:
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

}  // namespace dolmaro
