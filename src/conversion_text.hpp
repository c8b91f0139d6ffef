// A conversion written as text, as the command line and the filter take it:
// a count of seconds, M:S, H:M:S, D-H:M:S, or an ISO 8601 duration of days,
// hours, minutes and seconds (P2DT3H4M5S, its letters in either case); each
// number decimal digits alone from 0 to duration::largest (leading zeros
// allowed), the last one of a text with a fraction of up to nine digits
// after it where it may have one. The fraction is kept as its digits, never
// as a binary number: a result is as exact as its text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "decimal.hpp"
#include "duration.hpp"
#include "messages.hpp"
#include "writer.hpp"

namespace conversion_text {

// What a text is: a count or H:M:S, both whole, the forms of old; a count
// with a fraction; any other form of a duration; or why it is no
// conversion, the worse reason after the better, as a message names the
// worst: a text that is no duration at all says more than a year in it,
// and a year more than a number too large or a fraction too long.
enum class kind : std::uint8_t {
    count, hms, fractional_count, other_form, too_many_decimals, too_large, no_fixed_length, not_a_conversion
};

constexpr bool is_conversion(kind k) { return k <= kind::other_form; }
constexpr bool is_count(kind k) { return k == kind::count || k == kind::fractional_count; }

// What a message says of a text that is no conversion.
constexpr messages::wrong wrong_of(kind k)
{
    return k == kind::too_many_decimals ? messages::wrong::too_many_decimals
           : k == kind::too_large       ? messages::wrong::too_large
           : k == kind::no_fixed_length ? messages::wrong::no_fixed_length
                                        : messages::wrong::not_a_conversion;
}

// Days, hours, minutes and seconds as the text gave them, a fraction of a
// larger part added to the seconds.
struct conversion {
    kind what;
    std::uint8_t decimals = 0;  // the digits of fraction, 0 to 9
    std::int32_t hours = 0, minutes = 0, seconds = 0;  // a count is in seconds
    std::int32_t days = 0;
    std::uint32_t fraction = 0;  // of a second, below 10 to the power decimals
};

conversion parse(std::string_view text);

// What a result is written as: natural is a count as H:MM:SS, any other
// form as its seconds; hms with the hours unbounded; dhms as D-HH:MM:SS, the
// days only where there are any; iso as P2DT3H4M5S. Any fraction follows the
// seconds in as many digits as it came with.
enum class form : std::uint8_t { natural, seconds, hms, dhms, iso };

// The form a result of what is written in: natural made the one it stands for.
constexpr form resolved(form to, kind what)
{
    return to != form::natural ? to : is_count(what) ? form::hms : form::seconds;
}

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

// The same, into c, faster, for a text after which sixteen bytes can be read: the
// common text, a count or H:M:S whose parts are in range and of no more than
// 16 digits, a word at a time; any other (each other form, a fraction) the
// careful way, which also says why it is wrong.
inline void parse_buffered(std::string_view text, conversion& c)
{
    using detail::quick_part;
    const char* p = text.data();
    const char* const end = p + text.size();
    const std::int64_t first = quick_part(p, end);
    if (first >= 0 && p == end) {
        c = {kind::count, 0, 0, 0, static_cast<std::int32_t>(first)};
        return;
    }
    if (first >= 0 && *p++ == ':') {
        const std::int64_t second = quick_part(p, end);
        if (second >= 0 && p != end && *p++ == ':') {
            const std::int64_t third = quick_part(p, end);
            if (third >= 0 && p == end) {
                c = {kind::hms, 0, static_cast<std::int32_t>(first), static_cast<std::int32_t>(second),
                     static_cast<std::int32_t>(third)};
                return;
            }
        }
    }
    c = parse(text);
}

// The result of a conversion alone, in the form asked, with no line end.
// Put to out as part of a print.
void put_plain(console::writer& out, const conversion& c, form to);

// The same, for a NUL-terminated text that cannot be read past (an argument
// of the command line): one short enough to be a common conversion is
// copied where it can be, any other read the careful way.
inline void parse_argument(const char* text, conversion& c)
{
    // Three parts of ten digits and two colons, and room for leading zeros.
    constexpr std::size_t longest = 48;
    char padded[longest + 16];
    const std::size_t size = ::strnlen(text, longest);
    if (size == longest) {
        c = parse(text);
        return;
    }
    std::memcpy(padded, text, size);
    std::memset(padded + size, 0, 16);
    parse_buffered({padded, size}, c);
}

}  // namespace conversion_text
