#include "cli/cli_util.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <iostream>

namespace dolmaro::cli {

int Fail(const std::string& message) {
    std::cerr << "dolmaro-cli: " << message << '\n';
    return kExitBadInput;
}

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

bool MatchSettings::Set(const std::string& word, const std::string& value) {
    const std::optional<std::int64_t> number =
        word == "--rounds" ? ParseInteger(value, 2, 4) : ParseInteger(value, -1000000, 1000000);
    if (!number || (word == "--rounds" && *number == 3)) return Fail("bad number for " + word + ": '" + value + "'"), false;
    if (word == "--rounds") fourRounds = *number == 4;
    else depth = static_cast<std::int32_t>(*number);
    return true;
}

void MatchSettings::ApplyTo(MatchState& match) const {
    match.fourRoundMatches = fourRounds;
    match.searchDepth = depth;
}

bool FolderIsWritable(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

}  // namespace dolmaro::cli
