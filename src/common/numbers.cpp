#include "common/numbers.h"

#include <charconv>

namespace dolmaro {

std::optional<std::int64_t> ParseInteger(const std::string& text, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<TimeBudget> ParseTimeBudget(const std::string& text) {
    const std::size_t plus = text.find('+', 1);
    const std::optional<std::int64_t> budget = ParseInteger(text.substr(0, plus), 1, kMaxLimitMs);
    const std::optional<std::int64_t> increment =
        plus == std::string::npos ? std::optional<std::int64_t>(0) : ParseInteger(text.substr(plus + 1), 0, kMaxLimitMs);
    if (!budget || !increment) return std::nullopt;
    return TimeBudget{*budget, *increment};
}

}  // namespace dolmaro
