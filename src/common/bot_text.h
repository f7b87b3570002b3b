// Text handed over by a bot (its name, its evaluation texts) is untrusted: it
// may hold line breaks that would change the structure of the program's
// line-based files, or be longer than a file can keep.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dolmaro {

// The longest text line the league file keeps, and so the longest name.
inline constexpr std::size_t kBotTextMax = 299;
// The longest evaluation text or message kept from a bot.
inline constexpr std::size_t kEvalTextMax = 1024;

// The text made safe to show and to store: every control character (line
// breaks, tabs, ...) becomes a blank, and the text is cut to `maxBytes`
// bytes, never inside a UTF-8 character.
std::string SafeBotText(std::string_view text, std::size_t maxBytes = kBotTextMax);

// The same for a C string from a bot, which is read no further than needed;
// a null pointer gives "".
std::string SafeBotText(const char* text, std::size_t maxBytes = kBotTextMax);

}  // namespace dolmaro
