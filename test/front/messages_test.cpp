// A text from outside as a message shows it.
#include <gtest/gtest.h>

#include <string>

#include "front/messages.hpp"

namespace {

TEST(Quoted, Table)
{
    std::string controls, shown_controls;
    for (int i = 0; i < 64; ++i) {
        controls += '\x01';
        shown_controls += "\\x01";
    }
    const struct {
        std::string text;
        bool cut;
        std::string shown;
    } cases[] = {
        {"x", false, "'x'"},
        {"", false, "''"},
        {"", true, "''..."},
        {"5", true, "'5'..."},
        // Escaped: what could end the line, or reach the terminal as a control.
        {"1\n2", false, "'1\\n2'"},
        {"\x1b[2J", false, "'\\x1b[2J'"},
        {"\xff" "5", false, "'\\xff5'"},
        {"\t\r\x7f", false, "'\\t\\r\\x7f'"},
        {std::string("\0", 1), false, "'\\x00'"},
        {"it's\\", false, "'it\\'s\\\\'"},
        {"\xc2\x85" "a", false, "'\\xc2\\x85a'"},           // C1 control NEL
        {"\xe3\x81", false, "'\\xe3\\x81'"},                 // a cut character
        {"\xc0\xaf", false, "'\\xc0\\xaf'"},                 // an overlong '/'
        {"\xed\xa0\x80", false, "'\\xed\\xa0\\x80'"},        // a surrogate
        // Each edge of what a terminal shows as it is: the first and last
        // byte a lead byte may be, and the first and last its next byte may.
        {"\x1f", false, "'\\x1f'"},                           // the last C0 control
        {" ~", false, "' ~'"},                                // the first and last ASCII shown
        {"\x80", false, "'\\x80'"},                           // no lead byte
        {"\xc1\xbf", false, "'\\xc1\\xbf'"},                  // an overlong U+007F
        {"\xc2\x9f", false, "'\\xc2\\x9f'"},                  // the last C1 control
        {"\xc2\xa0", false, "'\xc2\xa0'"},                    // U+00A0
        {"\xc3\x80", false, "'\xc3\x80'"},                    // U+00C0
        {"\xc3\x7f", false, "'\\xc3\\x7f'"},                // no second byte, just below the first one
        {"\xdf\xbf", false, "'\xdf\xbf'"},                    // U+07FF
        {"\xe0\x9f\xbf", false, "'\\xe0\\x9f\\xbf'"},         // an overlong U+07FF
        {"\xe0\xa0\x80", false, "'\xe0\xa0\x80'"},            // U+0800
        {"\xe1\x80\x80", false, "'\xe1\x80\x80'"},            // U+1000
        {"\xe1\xc0\x80", false, "'\\xe1\\xc0\\x80'"},         // no second byte
        {"\xe1\x80\x7f", false, "'\\xe1\\x80\\x7f'"},         // no third byte
        {"\xe1\x80\xc0", false, "'\\xe1\\x80\\xc0'"},         // no third byte
        {"\xec\xbf\xbf", false, "'\xec\xbf\xbf'"},            // U+CFFF
        {"\xed\x9f\xbf", false, "'\xed\x9f\xbf'"},            // U+D7FF
        {"\xee\xbf\xbf", false, "'\xee\xbf\xbf'"},            // U+EFFF
        {"\xef\xbf\xbd", false, "'\xef\xbf\xbd'"},            // U+FFFD
        {"\xf0\x8f\xbf\xbf", false, "'\\xf0\\x8f\\xbf\\xbf'"},  // an overlong U+FFFF
        {"\xf0\x90\x80\x80", false, "'\xf0\x90\x80\x80'"},    // U+10000
        {"\xf0\x9f\x98\x80", false, "'\xf0\x9f\x98\x80'"},    // U+1F600
        {"\xf1\x80\x80\x80", false, "'\xf1\x80\x80\x80'"},    // U+40000
        {"\xf1\xc0\x80\x80", false, "'\\xf1\\xc0\\x80\\x80'"},  // no second byte, just above the last one
        {"\xf3\xbf\xbf\xbf", false, "'\xf3\xbf\xbf\xbf'"},    // U+FFFFF
        {"\xf4\x8f\xbf\xbf", false, "'\xf4\x8f\xbf\xbf'"},    // U+10FFFF
        {"\xf4\x90\x80\x80", false, "'\\xf4\\x90\\x80\\x80'"},  // past U+10FFFF
        {"\xf5\x80\x80\x80", false, "'\\xf5\\x80\\x80\\x80'"},  // no lead byte
        // Cut past 64 bytes, or where the caller says there is more; never
        // inside a character.
        {std::string(64, 'x'), false, "'" + std::string(64, 'x') + "'"},
        {std::string(64, 'x'), true, "'" + std::string(64, 'x') + "'..."},
        {std::string(65, 'x'), false, "'" + std::string(64, 'x') + "'..."},
        {std::string(62, 'x') + "時", false, "'" + std::string(62, 'x') + "'..."},
        {std::string(61, 'x') + "時", false, "'" + std::string(61, 'x') + "時'"},
        {std::string(70000, 'x'), false, "'" + std::string(64, 'x') + "'..."},
        // The longest: every byte shown in four, and the mark of a cut.
        {controls, false, "'" + shown_controls + "'"},
        {controls + "\x01", false, "'" + shown_controls + "'..."},
        {controls, true, "'" + shown_controls + "'..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 20)) + " of " + std::to_string(c.text.size()) +
                     (c.cut ? ", cut" : ""));
        EXPECT_EQ(messages::quoted(c.text, c.cut).text, c.shown);
    }
}

}  // namespace
