// A conversion written as text, as the command line and the filter take it:
// a count of seconds, or H:M:S with all three parts, each part decimal digits
// alone from 0 to duration::largest (leading zeros allowed).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "decimal.hpp"
#include "duration.hpp"
#include "writer.hpp"

namespace conversion_text {

// What a text is; the last two say why it is no conversion.
enum class kind { count, hms, not_a_conversion, too_large };

struct conversion {
    kind what;
    std::int32_t hours = 0, minutes = 0, seconds = 0;  // a count is in seconds
};

conversion parse(std::string_view text);

namespace detail {

// The digits at p, before end, as one part of a conversion, read a word at
// a time: its value where there are 1 to 16 of them and it is in range, with
// p moved past them; -1 for any other, which the careful way must judge.
inline std::int64_t quick_part(const char*& p, const char* end)
{
    std::uint64_t v = 0;
    const int n = decimal::leading_padded(p, end - p, v);
    if (n == 0 || n > 16)
        return -1;
    p += n;
    return v <= duration::largest ? static_cast<std::int64_t>(v) : -1;
}

}  // namespace detail

// The same, faster, for a text after which sixteen bytes can be read: the
// common text, a count or H:M:S whose parts are in range and of no more than
// 16 digits, a word at a time; any other the careful way, which also says
// why it is wrong.
inline conversion parse_buffered(std::string_view text)
{
    using detail::quick_part;
    const char* p = text.data();
    const char* const end = p + text.size();
    const std::int64_t first = quick_part(p, end);
    if (first >= 0 && p == end)
        return {kind::count, 0, 0, static_cast<std::int32_t>(first)};
    if (first < 0 || *p++ != ':')
        return parse(text);
    const std::int64_t second = quick_part(p, end);
    if (second < 0 || p == end || *p++ != ':')
        return parse(text);
    const std::int64_t third = quick_part(p, end);
    if (third < 0 || p != end)
        return parse(text);
    return {kind::hms, static_cast<std::int32_t>(first), static_cast<std::int32_t>(second),
            static_cast<std::int32_t>(third)};
}

// The result of a conversion (of a kind count or hms) alone, with no line
// end: a count as H:MM:SS (the hours in as many digits as they need), H:M:S
// as its total in seconds. Put to out as part of a print.
void put_plain(console::writer& out, const conversion& c);

// The same, for a NUL-terminated text that cannot be read past (an argument
// of the command line): one short enough to be a conversion is copied where
// it can be, any other read the careful way.
inline conversion parse_argument(const char* text)
{
    // Three parts of ten digits and two colons, and room for leading zeros.
    constexpr std::size_t longest = 48;
    char padded[longest + 16];
    const std::size_t size = ::strnlen(text, longest);
    if (size == longest)
        return parse(text);
    std::memcpy(padded, text, size);
    std::memset(padded + size, 0, 16);
    return parse_buffered({padded, size});
}

}  // namespace conversion_text
