/*
 * Decides which bytes of a text can be shown as they are, counts the columns they take, and writes
 * the text with the rest escaped. Both columns and put_shown walk the text by printable_length,
 * whose 0 means that one byte is handled alone before the walk goes on at the next. No state is
 * kept between calls.
 */
#include "console/shown_text.hpp"

#include <algorithm>
#include <iterator>

namespace console {

// s must not be empty, as its first byte is read unchecked.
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
    // The size is tested first, so that a sequence cut off by the end of s is refused before its
    // missing bytes are read.
    if (s.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

namespace {

// The code point of the character of length bytes that begins s, as
// printable_length found it.
char32_t code_point(std::string_view s, std::size_t length)
{
    // Indexed by length: the bits of the lead byte that belong to the code point. For E2 82 AC,
    // 0xE2 & 0x0F is 2, then 0x82, then 0x20AC.
    constexpr unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<unsigned char>(s[0]) & lead_bits[length];
    for (std::size_t i = 1; i < length; ++i)
        c = c << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
    return c;
}

// East Asian Wide and Fullwidth, in the ranges that hold them.
bool is_wide(char32_t c)
{
    constexpr struct {
        char32_t first, last;
    } wide[] = {{0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
                {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
                {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
    return std::any_of(std::begin(wide), std::end(wide), [c](const auto& r) { return c >= r.first && c <= r.last; });
}

}  // namespace

std::size_t columns(std::string_view text)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = printable_length(text.substr(i));
        n += length > 1 && is_wide(code_point(text.substr(i), length)) ? 2 : 1;
        // A length of 0 must still move on by one byte, or the loop would not end.
        i += std::max<std::size_t>(length, 1);
    }
    return n;
}

char* put_shown(std::string_view text, std::size_t most, char* p, std::size_t& taken)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        const std::size_t length = printable_length(rest);
        // Stops before a character that would pass most: with most 2, a three-byte character at
        // the start leaves taken at 0.
        if (i + std::max<std::size_t>(length, 1) > most)
            break;
        if (length > 0 && rest[0] != '\\' && rest[0] != '\'') {
            p = std::copy_n(rest.data(), length, p);
            i += length;
            continue;
        }
        // One byte is escaped at a time, in at most four characters: C2 85, a C1 control, becomes
        // \xc2\x85, since 85 alone begins no character either.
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
    // taken counts bytes of text, not those written; no NUL is put after the output.
    taken = i;
    return p;
}

}  // namespace console
