/*
 * Judges a text strictly and writes a conversion's result. The header's quick readers fall back on
 * parse, so its verdict is final for whatever they decline; it hands each part to number.
 * put_plain then goes by the kind that was set: a count is split, three parts are totalled.
 */
#include "conversion_text.hpp"

#include <algorithm>

#include "decimal.hpp"
#include "duration.hpp"
#include "text.hpp"
#include "writer.hpp"

namespace conversion_text {
namespace {

kind number(std::string_view digits, std::int32_t& value)
{
    // The value is held at the 64-bit maximum, so a digit run of any length compares as too large
    // instead of wrapping into range.
    const decimal::run r = decimal::leading(digits);
    // Without the test for empty, "1::3" would pass as 1:0:3.
    if (digits.empty() || r.size < digits.size())
        return kind::not_a_conversion;
    if (r.value > static_cast<std::uint64_t>(duration::largest))
        return kind::too_large;
    value = static_cast<std::int32_t>(r.value);
    return kind::count;
}

}  // namespace

conversion parse(std::string_view text)
{
    conversion c = {kind::count};
    const std::size_t first = text.find(':');
    if (first == std::string_view::npos) {
        c.what = number(text, c.seconds);
        return c;
    }
    const std::size_t second = text.find(':', first + 1);
    if (second == std::string_view::npos)
        return {kind::not_a_conversion};
    const char* const p = text.data();
    // The third part takes all that remains: in "1:2:3:4" it is "3:4", which number turns down at
    // the colon.
    const std::string_view parts[] = {{p, first}, {p + first + 1, second - first - 1},
                                      {p + second + 1, text.size() - second - 1}};
    std::int32_t* const values[] = {&c.hours, &c.minutes, &c.seconds};
    c.what = kind::hms;
    for (int i = 0; i < 3; ++i) {
        // A part that is no number at all says more than one that is too large.
        if (const kind k = number(parts[i], *values[i]); k != kind::count && c.what != kind::not_a_conversion)
            c.what = k;
    }
    return c;
}

void put_plain(console::writer& out, const conversion& c)
{
    using console::line_end;
    using console::text;
    if (c.what == kind::count) {
        const auto count = static_cast<std::uint32_t>(c.seconds);
        // The hours take at most six places, and eight are written over.
        out.put_made(sizeof "596523__:14:07", [count](char* p) {
            using console::writer;
            // 3661 becomes 1:01:01.
            p = writer::put_unsigned(p, duration::hours_of(count));
            *p++ = ':';
            p = writer::put_two_digits(p, duration::minutes_of(count));
            *p++ = ':';
            return writer::put_two_digits(p, duration::seconds_of(count));
        });
    } else {
        static constexpr text total = {"%d", line_end::lf};
        out.put<total>(duration::total(c.hours, c.minutes, c.seconds));
    }
}

}  // namespace conversion_text
