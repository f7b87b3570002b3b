// Text from a bot made safe: no control characters, never longer than asked,
// never cut inside a UTF-8 character.
#include <gtest/gtest.h>

#include <string>

#include "common/bot_text.h"

namespace dolmaro {
namespace {

TEST(BotText, ControlCharactersBecomeBlanksAndLongTextsAreCut) {
    const std::string e = "\xc3\xa9";  // a two-byte character
    struct Case {
        std::string text;
        std::size_t max;
        std::string safe;
    };
    const Case cases[] = {
        {"Alpha", 299, "Alpha"},
        {"", 299, ""},
        {"a\r\nb\tc\x7f" "d\x01", 299, "a  b c d "},
        {std::string(300, 'n'), 299, std::string(299, 'n')},
        {"abcdef", 3, "abc"},
        {"ab" + e, 3, "ab"},  // the cut falls inside the character
        {"ab" + e, 4, "ab" + e},
        {e + e, 3, e},
        {"caf" + e + "\n", 299, "caf" + e + " "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeBotText(c.text, c.max), c.safe) << c.text;
        EXPECT_EQ(SafeBotText(c.text.c_str(), c.max), c.safe) << c.text;
    }
    EXPECT_EQ(SafeBotText(static_cast<const char*>(nullptr)), "");
}

}  // namespace
}  // namespace dolmaro
