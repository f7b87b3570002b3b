// Numbers typed by the user or read from files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dolmaro {

// The whole text as a decimal integer within [min, max], or nothing.  A
// leading plus sign is accepted.
std::optional<std::int64_t> ParseInteger(const std::string& text, std::int64_t min, std::int64_t max);

// A game budget "MS" or "MS+INC_MS" in milliseconds: the budget (at least
// 1) and the increment (0 when not given), or nothing.
struct TimeBudget {
    std::int64_t budgetMs = 0;
    std::int64_t incrementMs = 0;
};
std::optional<TimeBudget> ParseTimeBudget(const std::string& text);

// The largest time in milliseconds that a limit may be set to (about 35 years).
inline constexpr std::int64_t kMaxLimitMs = std::int64_t{1} << 40;

}  // namespace dolmaro
