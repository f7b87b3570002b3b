// Small helpers shared by the subcommands of dolmaro-cli.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dolmaro::cli {

inline constexpr int kExitBadInput = 2;

// Prints "dolmaro-cli: <message>" on standard error and returns kExitBadInput.
int Fail(const std::string& message);

// The whole text as a decimal integer within [min, max], or nothing.
std::optional<std::int64_t> ParseInteger(const std::string& text, std::int64_t min, std::int64_t max);

// The folder that would hold the file at `path` exists and may be written.
bool FolderIsWritable(const std::string& path);

}  // namespace dolmaro::cli
