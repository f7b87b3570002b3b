// printf-style formatting into a std::string of whatever length it needs.
#pragma once

#include <string>

namespace dolmaro {

[[gnu::format(printf, 1, 2)]] std::string FormatText(const char* format, ...);

}  // namespace dolmaro
