#include "console/shown_text.hpp"

#include <algorithm>

namespace console {

std::size_t printable_length(std::string_view s)
{
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    if (b < 0x80)
        return b >= 0x20 && b != 0x7F ? 1 : 0;
    // The length the lead byte announces, and the range of the byte after it,
    // which rules out overlong forms, surrogates and code points past U+10FFFF.
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        length = 2, low = b == 0xC2 ? 0xA0 : 0x80;  // U+0080 to U+009F are C1 controls
    else if (b >= 0xE0 && b <= 0xEF)
        length = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
    else if (b >= 0xF0 && b <= 0xF4)
        length = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
    else
        return 0;
    if (s.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

char* put_shown(std::string_view text, std::size_t most, char* p, std::size_t& taken)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        const std::size_t length = printable_length(rest);
        if (i + std::max<std::size_t>(length, 1) > most)
            break;
        if (length > 0 && rest[0] != '\\' && rest[0] != '\'') {
            p = std::copy_n(rest.data(), length, p);
            i += length;
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(rest[0]);
        *p++ = '\\';
        if (b == '\\' || b == '\'')
            *p++ = static_cast<char>(b);
        else if (b == '\n' || b == '\t' || b == '\r')
            *p++ = b == '\n' ? 'n' : b == '\t' ? 't' : 'r';
        else {
            *p++ = 'x';
            *p++ = "0123456789abcdef"[b >> 4];
            *p++ = "0123456789abcdef"[b & 15];
        }
        ++i;
    }
    taken = i;
    return p;
}

}  // namespace console
