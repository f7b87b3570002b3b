#include "common/bot_text.h"

#include <cstring>

namespace dolmaro {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }
bool IsUtf8Continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

}  // namespace

std::string SafeBotText(std::string_view text, std::size_t maxBytes) {
    std::size_t length = text.size();
    if (length > maxBytes) {
        length = maxBytes;
        while (length > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[length]))) --length;
    }
    std::string safe(text.substr(0, length));
    for (char& c : safe) {
        if (IsControl(static_cast<unsigned char>(c))) c = ' ';
    }
    return safe;
}

std::string SafeBotText(const char* text, std::size_t maxBytes) {
    if (text == nullptr) return std::string();
    // One byte more than is kept tells whether the cut falls inside a character.
    return SafeBotText(std::string_view(text, ::strnlen(text, maxBytes + 1)), maxBytes);
}

}  // namespace dolmaro
