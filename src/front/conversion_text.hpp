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
#include <string_view>

#include "duration/decimal.hpp"
#include "duration/duration.hpp"
#include "front/failure.hpp"
#include "console/writer.hpp"

namespace conversion_text {

// The most digits of a fraction.
constexpr std::size_t most_decimals = 9;

// What a conversion is: a count or H:M:S, both whole, the forms of old; a
// count with a fraction; or any other form of a duration.
enum class kind : std::uint8_t { count, hms, fractional_count, other_form };

constexpr bool is_count(kind k) { return k == kind::count || k == kind::fractional_count; }

// Days, hours, minutes and seconds as the text gave them, a fraction of a
// larger part added to the seconds (a unit form's total as its seconds, or
// its days and the seconds below a day); or, where wrong says so, why the
// text is no conversion, the rest then meaning nothing.
struct conversion {
    kind what = kind::count;
    failure::kind wrong = failure::kind::none;
    std::uint8_t decimals = 0;  // the digits of fraction, 0 to most_decimals
    std::int32_t hours = 0, minutes = 0, seconds = 0;  // a count is in seconds
    std::int32_t days = 0;
    std::uint32_t fraction = 0;  // of a second, below 10 to the power decimals
};

constexpr bool is_conversion(const conversion& c) { return c.wrong == failure::kind::none; }

conversion parse(std::string_view text);

// The same for a text after which eight bytes can be read, as in a
// reader's buffer: its numbers read a word at a time to its last.
conversion parse_padded(std::string_view text);

// Any form as programs write it (12:34.5, 1-02:03:04, P1DT2H, 1h 2min
// 3s), read the quick way from p, in bytes before end, into c, up to where
// its form ends, before a byte that cannot go on with it. Bytes before
// loadable may be loaded a word at a time: end, or past it where the byte
// at end is no digit (as parse_padded sees to). Returns where the form
// ends, or nullptr for any other text, which parse reads the careful way,
// and judges; c then means nothing.
const char* read_quickly(const char* p, const char* end, const char* loadable, conversion& c);

// The same from p, after a first number of value first, read already: as
// read_quickly goes on once it has read it.
const char* read_rest_quickly(const char* p, const char* end, const char* loadable, std::int32_t first, conversion& c);

// Whether read_quickly may take b as a byte of a form: where it cannot, a
// form that ends before b is read the same with the bytes after b as
// without them, so that a caller need not find where a text ends first.
constexpr bool may_take(char b)
{
    const auto u = static_cast<unsigned char>(b);
    return decimal::is_digit(u) || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z') || b == '-' || b == ':' || b == '.' ||
           b == ',' || b == ' ' || u >= 0x80;
}

namespace detail {

// parse with no quick way: what the quick way must agree with.
conversion parse_carefully(std::string_view text);

}  // namespace detail

// Room for a text read the careful way, its full-width digits made ASCII.
struct careful_room {
    char bytes[256];
};

// The unit that the refusal of text names (failure::names_unit), as typed;
// it may lie in room.
std::string_view named_unit(std::string_view text, careful_room& room);

// What a result is written as: natural is a count as H:MM:SS, any other
// form as its seconds; hms with the hours unbounded; dhms as ps writes an
// elapsed time, [[D-]HH:]MM:SS; iso as P2DT3H4M5S; ms as M:SS, the minutes
// unbounded; units as systemd writes a timespan, 1w 2d 3h 4min 5s; ja as
// 2日3時間4分5秒. Any fraction follows the seconds in as many digits as it
// came with (units puts it on the first unit below a minute that there is,
// to the same decimal place); iso and ja leave zero parts out.
enum class form : std::uint8_t { natural, seconds, hms, dhms, iso, ms, units, ja };

// The form a result of what is written in: natural made the one it stands for.
constexpr form resolved(form to, kind what)
{
    return to != form::natural ? to : is_count(what) ? form::hms : form::seconds;
}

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

// The rest of a digit form whose parts are read into whole, at p: where a
// point and a fraction of 1 to most_decimals digits come next, which
// part(p) reads as it reads a part, and then its end; returns where it
// ends, with c set to whole and the fraction, or nullptr; where no point
// comes next, what otherwise() returns.
template <typename Part, typename AtEnd, typename Otherwise = std::nullptr_t (*)()>
inline const char* with_fraction(const char* p, Part part, AtEnd at_end, conversion whole, conversion& c,
                                 Otherwise otherwise = [] { return nullptr; })
{
    if (*p != '.')
        return otherwise();
    const char* const digits = ++p;
    const std::int64_t fraction = part(p);
    if (fraction < 0 || p - digits > static_cast<std::ptrdiff_t>(most_decimals) || !at_end(p))
        return nullptr;
    whole.decimals = static_cast<std::uint8_t>(p - digits);
    whole.fraction = static_cast<std::uint32_t>(fraction);
    c = whole;
    return p;
}

// Where nothing is read after the first number of a text that is no digit
// form.
struct no_rest {
    const char* operator()(const char*, std::int32_t, conversion&) const { return nullptr; }
};

// The rule of the digit forms but D-H:M:S, written once for each way of
// reading them: a count, M:S or H:M:S whose parts part(p) reads (their
// value, p moved past them, or -1 where they are not such a part), a
// fraction on the last or none, the text ending where at_end(p) says, put
// in c; returns where it ends, or nullptr for any other text, left to the
// careful way, which also says why it is wrong; but where another form may
// follow the first number, rest(p, first, c) may read it from there. The
// common text, a count or H:M:S of whole numbers, is told first, and pays
// for the others only where it fails.
template <typename Part, typename AtEnd, typename Rest = no_rest>
inline const char* parse_quickly(const char* p, Part part, AtEnd at_end, conversion& c, Rest rest = {})
{
    const std::int64_t first = part(p);
    if (first < 0)
        return nullptr;
    if (at_end(p)) {
        c = {.what = kind::count, .seconds = static_cast<std::int32_t>(first)};
        return p;
    }
    // Unlikely, as the common lines' loop would have it: so marked, its
    // blank-separated lines take some six instructions fewer.
    if (*p != ':') [[unlikely]]
        return with_fraction(p, part, at_end, {.what = kind::fractional_count, .seconds = static_cast<std::int32_t>(first)}, c,
                             [&] { return rest(p, static_cast<std::int32_t>(first), c); });
    const std::int64_t second = part(++p);
    if (second < 0)
        return nullptr;
    const conversion minutes_and_seconds = {.what = kind::other_form,
                                            .minutes = static_cast<std::int32_t>(first),
                                            .seconds = static_cast<std::int32_t>(second)};
    if (at_end(p)) {
        c = minutes_and_seconds;
        return p;
    }
    if (*p != ':')
        return with_fraction(p, part, at_end, minutes_and_seconds, c);
    const std::int64_t third = part(++p);
    if (third < 0)
        return nullptr;
    const conversion hms = {.what = kind::hms,
                            .hours = static_cast<std::int32_t>(first),
                            .minutes = static_cast<std::int32_t>(second),
                            .seconds = static_cast<std::int32_t>(third)};
    if (at_end(p)) {
        c = hms;
        return p;
    }
    conversion with_fraction_of_a_second = hms;
    with_fraction_of_a_second.what = kind::other_form;
    return with_fraction(p, part, at_end, with_fraction_of_a_second, c);
}

}  // namespace detail

// The common text alone, or M:S or a fraction (the digit forms but
// D-H:M:S), whose parts are in range and of no more than 16 digits, read a
// word at a time from p, in bytes before end after which sixteen can be
// read; it ends where at_end(q) says. Returns where it ends, with c set, or
// nullptr for any other text. A caller that knows where the text may end
// need not look for its end first.
template <typename AtEnd, typename Rest = detail::no_rest>
inline const char* parse_common(const char* p, const char* end, AtEnd at_end, conversion& c, Rest rest = {})
{
    return detail::parse_quickly(p, [end](const char*& q) { return detail::quick_part(q, end); }, at_end, c, rest);
}

// The same as parse, into c, faster, for a text after which sixteen bytes
// can be read: the digit forms but D-H:M:S a word at a time, any other the
// careful way.
inline void parse_buffered(std::string_view text, conversion& c)
{
    const char* const end = text.data() + text.size();
    if (!parse_common(text.data(), end, [end](const char* p) { return p == end; }, c))
        c = parse_padded(text);
}

// The most bytes a result takes, with what make_plain writes over after it.
constexpr std::size_t longest_plain = 64;

namespace detail {

// Any result but the two of old, to which make_plain leaves the common case.
[[gnu::noinline]] char* make_other(char* p, const conversion& c, form to);

}  // namespace detail

// The result of a conversion alone, in the form asked, with no line end,
// made at p as part of a writer's print (see writer::put_made); returns
// where it ends. The common results inline, as the filter makes one a line.
inline char* make_plain(char* p, const conversion& c, form to)
{
    if (to != form::natural || c.what > kind::hms)
        return detail::make_other(p, c, to);
    if (c.what == kind::hms)
        return console::digits::put_digits(p, duration::total(c.hours, c.minutes, c.seconds));
    const auto count = static_cast<std::uint32_t>(c.seconds);
    p = console::digits::put_unsigned(p, duration::hours_of(count));
    *p++ = ':';
    p = console::digits::put_two_digits(p, duration::minutes_of(count));
    *p++ = ':';
    return console::digits::put_two_digits(p, duration::seconds_of(count));
}

// The same, put to out.
inline void put_plain(console::writer& out, const conversion& c, form to)
{
    out.put_made(longest_plain, [&](char* p) { return make_plain(p, c, to); });
}

// The same, for a NUL-terminated text that cannot be read past (an argument
// of the command line): the digit forms but D-H:M:S read straight from it,
// a digit a step as its end is looked for, with no copy; any other the
// careful way.
inline void parse_argument(const char* text, conversion& c)
{
    if (!detail::parse_quickly(text, detail::terminated_part, [](const char* p) { return *p == '\0'; }, c))
        c = parse(text);
}

}  // namespace conversion_text
