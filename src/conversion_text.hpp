// A conversion written as text, as the command line and the filter take it:
// a count of seconds, or H:M:S with all three parts, each part decimal digits
// alone from 0 to duration::largest (leading zeros allowed).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// The n digits at p, of value v, as one part of a conversion: its value
// where there are 1 to 16 of them and it is in range, with p moved past
// them; -1 for any other, which the careful way must judge.
inline std::int64_t part_of(int n, std::uint64_t v, const char*& p)
{
    if (n == 0 || n > 16)
        return -1;
    p += n;
    return v <= duration::largest ? static_cast<std::int64_t>(v) : -1;
}

// The digits at p as that part: before end, read a word at a time; or in a
// NUL-terminated text, a digit a step.
inline std::int64_t quick_part(const char*& p, const char* end)
{
    std::uint64_t v = 0;
    const int n = decimal::leading_padded(p, end - p, v);
    return part_of(n, v, p);
}
inline std::int64_t terminated_part(const char*& p)
{
    std::uint64_t v = 0;
    const int n = decimal::leading_terminated(p, v);
    return part_of(n, v, p);
}

// The common text's rule, written once for both ways of reading it: a
// count or H:M:S whose parts part(p) reads (their value, p moved past them,
// or -1 where they are not that common text), the text ending where
// at_end(p) says. Any other text is left to the careful way, careful(),
// which also says why it is wrong.
template <typename Part, typename AtEnd, typename Careful>
inline conversion parse_quickly(const char* p, Part part, AtEnd at_end, Careful careful)
{
    const std::int64_t first = part(p);
    if (first >= 0 && at_end(p))
        return {kind::count, 0, 0, static_cast<std::int32_t>(first)};
    if (first < 0 || *p++ != ':')
        return careful();
    const std::int64_t second = part(p);
    if (second < 0 || at_end(p) || *p++ != ':')
        return careful();
    const std::int64_t third = part(p);
    if (third < 0 || !at_end(p))
        return careful();
    return {kind::hms, static_cast<std::int32_t>(first), static_cast<std::int32_t>(second),
            static_cast<std::int32_t>(third)};
}

}  // namespace detail

// The same, faster, for a text after which sixteen bytes can be read: the
// common text, a count or H:M:S whose parts are in range and of no more than
// 16 digits, a word at a time.
inline conversion parse_buffered(std::string_view text)
{
    const char* const end = text.data() + text.size();
    return detail::parse_quickly(
        text.data(), [end](const char*& p) { return detail::quick_part(p, end); },
        [end](const char* p) { return p == end; }, [text] { return parse(text); });
}

// The result of a conversion (of a kind count or hms) alone, with no line
// end: a count as H:MM:SS (the hours in as many digits as they need), H:M:S
// as its total in seconds. Put to out as part of a print.
void put_plain(console::writer& out, const conversion& c);

// The same, for a NUL-terminated text that cannot be read past (an argument
// of the command line): the common text read straight from it, a digit a
// step as its end is looked for, with no copy; any other the careful way.
inline conversion parse_argument(const char* text)
{
    return detail::parse_quickly(
        text, detail::terminated_part, [](const char* p) { return *p == '\0'; }, [text] { return parse(text); });
}

}  // namespace conversion_text
