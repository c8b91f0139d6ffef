#include "front/conversion_text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <utility>

#include "duration/decimal.hpp"
#include "duration/duration.hpp"
#include "console/text.hpp"
#include "console/writer.hpp"
#include "front/total.hpp"

namespace conversion_text {

// Not constexpr, nor defined: reaching it makes the name of a unit there is
// not fail to compile.
void no_unit_of_that_length();
// The same: where no multiplier gives each name of a unit a place of its own
// (see parting_multiplier), compiling fails.
void no_multiplier_parts_the_names();

namespace {

constexpr std::uint32_t powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                           1000000000};

using failure::kind::none;
using failure::kind::not_a_conversion;

// Of two things wrong with a text, the one its message names.
failure::kind worse(failure::kind a, failure::kind b) { return std::max(a, b); }

conversion refused(failure::kind why) { return {.wrong = why}; }

// The number that begins text, moved past it: digits and, where one may
// follow, a fraction after '.' (or ',', as ISO 8601 also writes it, where
// comma is true). Says what is wrong with it, if anything.
failure::kind take_number(std::string_view& text, bool fraction, bool comma, std::int32_t& value, conversion& c)
{
    const decimal::run whole = decimal::leading(text);
    if (whole.size == 0)
        return not_a_conversion;
    text.remove_prefix(whole.size);
    const failure::kind k =
        whole.value > static_cast<std::uint64_t>(duration::largest) ? failure::kind::too_large : none;
    value = static_cast<std::int32_t>(std::min<std::uint64_t>(whole.value, duration::largest));
    if (!fraction || text.empty() || !(text[0] == '.' || (comma && text[0] == ',')))
        return k;
    text.remove_prefix(1);
    const decimal::run digits = decimal::leading(text);
    text.remove_prefix(digits.size);
    if (digits.size == 0)
        return not_a_conversion;
    if (digits.size > most_decimals)
        return worse(k, failure::kind::too_many_decimals);
    c.decimals = static_cast<std::uint8_t>(digits.size);
    c.fraction = static_cast<std::uint32_t>(digits.value);
    return k;
}

// What a count, M:S, H:M:S or D-H:M:S is, by its dash and colons and the
// decimals of its last number.
constexpr kind kind_of_parts(bool dashed, std::size_t colons, std::uint8_t decimals)
{
    const bool whole = decimals == 0;
    return dashed                 ? kind::other_form
           : colons == 0          ? (whole ? kind::count : kind::fractional_count)
           : colons == 2 && whole ? kind::hms
                                  : kind::other_form;
}

// A count, M:S, H:M:S or D-H:M:S, a fraction on its last number.
conversion parse_parts(std::string_view text)
{
    conversion c;
    const std::size_t dash = text.find('-');
    std::int32_t days = 0;
    failure::kind k = none;
    if (dash != std::string_view::npos) {
        std::string_view d = text.substr(0, dash);
        k = take_number(d, false, false, days, c);
        if (k == not_a_conversion || !d.empty())
            return refused(not_a_conversion);
        text.remove_prefix(dash + 1);
    }
    const std::size_t colons = static_cast<std::size_t>(std::count(text.begin(), text.end(), ':'));
    // Days come before hours, minutes and seconds, all three.
    if (colons > 2 || (dash != std::string_view::npos && colons != 2))
        return refused(not_a_conversion);
    // The menu writes a blank after each colon (1: 1: 1): a text has one
    // after each, or after none.
    bool spaced = false;
    std::int32_t* const all[] = {&c.hours, &c.minutes, &c.seconds};
    std::int32_t* const* const values = all + (2 - colons);
    for (std::size_t i = 0; i <= colons; ++i) {
        const bool last = i == colons;
        k = worse(k, take_number(text, last, false, *values[i], c));
        if (k == not_a_conversion || text.empty() != last || (!last && text[0] != ':'))
            return refused(not_a_conversion);
        text.remove_prefix(!last);
        spaced = spaced || (i == 0 && !last && text.starts_with(' '));
        if (!last && spaced && !text.starts_with(' '))
            return refused(not_a_conversion);
        text.remove_prefix(!last && spaced);
    }
    if (k != none)
        return refused(k);
    c.days = days;
    c.what = kind_of_parts(dash != std::string_view::npos, colons, c.decimals);
    return c;
}

// An ISO 8601 duration: P, then days, then T and hours, minutes and seconds,
// each a number and its letter, in that order, any of them left out but
// not all, a fraction on the last. Years and months are refused: they have
// no length in seconds.
conversion parse_iso(std::string_view text)
{
    struct unit {
        char letter;
        bool in_time;
        std::int32_t seconds;  // 0: none fixed
        std::int32_t conversion::*part;
    };
    static constexpr unit units[] = {
        {'Y', false, 0, nullptr},
        {'M', false, 0, nullptr},
        {'W', false, duration::seconds_a_week, nullptr},
        {'D', false, duration::seconds_a_day, &conversion::days},
        {'H', true, duration::seconds_an_hour, &conversion::hours},
        {'M', true, duration::seconds_a_minute, &conversion::minutes},
        {'S', true, 1, &conversion::seconds},
    };
    const auto upper = [](char b) { return b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : b; };
    conversion c = {.what = kind::other_form};
    failure::kind k = none;
    std::int64_t weeks = 0;
    text.remove_prefix(1);  // P
    bool in_time = false, any = false, time_any = false;
    std::size_t next = 0;
    const unit* fractional = nullptr;
    while (!text.empty()) {
        if (upper(text[0]) == 'T' && !in_time) {
            in_time = true;
            text.remove_prefix(1);
            continue;
        }
        if (fractional)
            return refused(not_a_conversion);  // the fraction was not on the last
        std::int32_t value = 0;
        const std::uint8_t had = c.decimals;
        const failure::kind n = take_number(text, true, true, value, c);
        if (n == not_a_conversion || text.empty())
            return refused(not_a_conversion);
        const char letter = upper(text[0]);
        text.remove_prefix(1);
        while (next < std::size(units) && (units[next].letter != letter || units[next].in_time != in_time))
            ++next;
        if (next == std::size(units))
            return refused(not_a_conversion);
        const unit& u = units[next++];
        k = worse(k, u.seconds == 0 ? failure::kind::no_fixed_length : n);
        any = true;
        time_any = time_any || in_time;
        if (u.part)
            c.*u.part = value;
        else if (u.seconds == duration::seconds_a_week)
            weeks = value;
        if (c.decimals != had)
            fractional = &u;
    }
    if (!any || (in_time && !time_any))
        return refused(not_a_conversion);
    // ISO 8601 writes weeks alone (P2W); before days too (P1W2D) they have
    // one meaning, nine days, and are taken so: the days then hold both.
    const std::int64_t days = weeks * (duration::seconds_a_week / duration::seconds_a_day) + c.days;
    k = worse(k, duration::in_range(days) ? none : failure::kind::too_large);
    if (k != none)
        return refused(k);
    c.days = static_cast<std::int32_t>(days);
    if (fractional && fractional->seconds > 1) {
        // A fraction of a larger part is a whole number of seconds and a
        // fraction of one in as many digits: the part's seconds are whole.
        const std::uint64_t scaled = std::uint64_t{c.fraction} * static_cast<std::uint64_t>(fractional->seconds);
        c.seconds = static_cast<std::int32_t>(scaled / powers_of_ten[c.decimals]);
        c.fraction = static_cast<std::uint32_t>(scaled % powers_of_ten[c.decimals]);
    }
    return c;
}

// The unit forms: a number, a fraction on it where it has one, and its unit,
// then the next, blanks between them or none, each unit once and from the
// largest to the smallest (1h 30min, 2d5h, 1.5h, 100ms, 1時間30分). The names
// and their case are those of the units as people write them at the command
// line; M is a month there. The first name of each is the one a timespan is
// written with (--to=units), the last of those --to=ja writes its Japanese.
struct unit {
    std::int64_t nanoseconds;
    std::string_view names[5];
};
constexpr std::int64_t a_second = duration::nanoseconds_a_second;
constexpr unit units[] = {
    {duration::seconds_a_week * a_second, {"w", "week", "weeks", "週", "週間"}},
    {duration::seconds_a_day * a_second, {"d", "day", "days", "日"}},
    {duration::seconds_an_hour * a_second, {"h", "hr", "hour", "hours", "時間"}},
    {duration::seconds_a_minute * a_second, {"min", "m", "minute", "minutes", "分"}},
    {a_second, {"s", "sec", "second", "seconds", "秒"}},
    {duration::nanoseconds_a_millisecond, {"ms", "msec", "ミリ秒"}},
    {duration::nanoseconds_a_microsecond, {"us", "µs", "μs", "usec"}},
    {1, {"ns"}},
};
// The unit of that length, its names as written.
consteval const unit& unit_of(std::int64_t nanoseconds)
{
    for (const unit& u : units)
        if (u.nanoseconds == nanoseconds)
            return u;
    no_unit_of_that_length();
    return units[0];
}
consteval std::string_view japanese_name(std::int64_t nanoseconds)
{
    const unit& u = unit_of(nanoseconds);
    std::size_t last = std::size(u.names) - 1;
    while (u.names[last].empty())
        --last;
    return u.names[last];
}
// Years and months, which have no fixed length: known, to be refused so.
constexpr unit years = {0, {"y", "year", "years", "年"}}, months = {0, {"M", "month", "months", "ヶ月", "か月"}};

// The most digits of a fraction that a unit's part is reckoned in, zeros
// after the ninth aside: a fraction of that many times a week's seconds, or
// a millisecond's nanoseconds, fits in 64 bits.
constexpr std::size_t most_reckoned_decimals = 12;

// A total of the parts, in seconds and nanoseconds, the latter not yet
// carried into the former.
struct reckoning {
    std::uint64_t seconds = 0, nanoseconds = 0;
};

constexpr std::uint64_t ten_to(std::size_t n)
{
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The decimals a unit's whole number takes in seconds: 3 for a millisecond.
constexpr std::size_t decimals_of(const unit& u)
{
    std::size_t k = 0;
    for (std::int64_t n = u.nanoseconds; n < a_second; n *= 10)
        ++k;
    return k;
}

// The fraction of a unit, its digits' value times the unit's seconds (or,
// below a second, its nanoseconds) in scaled, over 10 to the digits, added
// to t; or too_fine where that is no whole number of nanoseconds.
failure::kind add_fraction(std::uint64_t scaled, std::size_t digits, bool in_seconds, reckoning& t)
{
    const std::uint64_t denominator = ten_to(digits);
    if (!in_seconds) {
        t.nanoseconds += scaled / denominator;
        return scaled % denominator == 0 ? none : failure::kind::too_fine;
    }
    t.seconds += scaled / denominator;
    const std::uint64_t rest = scaled % denominator;  // of a second, over the denominator
    if (digits <= most_decimals) {
        t.nanoseconds += rest * ten_to(most_decimals - digits);
        return none;
    }
    t.nanoseconds += rest / ten_to(digits - most_decimals);
    return rest % ten_to(digits - most_decimals) == 0 ? none : failure::kind::too_fine;
}

// The part of whole and fraction (its digits) of u added to t, in as many
// decimals as decimals says, which it widens to the fraction's digits and
// the unit's own (1.25ms: 5), nine at most; or what is wrong with it.
failure::kind add_part(decimal::run whole, std::string_view fraction, const unit& u, reckoning& t,
                       std::uint8_t& decimals)
{
    if (whole.value > static_cast<std::uint64_t>(duration::largest))
        return failure::kind::too_large;
    const std::size_t given = fraction.size();
    while (fraction.size() > most_decimals && fraction.ends_with('0'))
        fraction.remove_suffix(1);
    if (fraction.size() > most_reckoned_decimals)
        return failure::kind::too_many_decimals;
    const bool in_seconds = u.nanoseconds >= a_second;
    const auto each = static_cast<std::uint64_t>(in_seconds ? u.nanoseconds / a_second : u.nanoseconds);
    (in_seconds ? t.seconds : t.nanoseconds) += whole.value * each;
    decimals = std::max(decimals, static_cast<std::uint8_t>(std::min(most_decimals, given + decimals_of(u))));
    if (fraction.empty())
        return none;
    return add_fraction(decimal::leading(fraction).value * each, fraction.size(), in_seconds, t);
}

// A total as a conversion's parts, its fraction in decimals: its whole
// seconds, or where they pass the largest number its whole days and the
// seconds below a day, all that a result of it is made from, with no
// division into days, hours and minutes that it would add up again.
conversion split(reckoning t, std::uint8_t decimals)
{
    const std::uint64_t seconds = t.seconds + t.nanoseconds / a_second;
    const bool in_seconds = seconds <= static_cast<std::uint64_t>(duration::largest);
    const std::uint64_t days = in_seconds ? 0 : duration::days_of(seconds);
    if (days > static_cast<std::uint64_t>(duration::largest))
        return refused(failure::kind::too_large);
    return {.what = kind::other_form,
            .decimals = decimals,
            .seconds = static_cast<std::int32_t>(in_seconds ? seconds : duration::below_a_day(seconds)),
            .days = static_cast<std::int32_t>(days),
            .fraction = static_cast<std::uint32_t>(t.nanoseconds % a_second / ten_to(most_decimals - decimals))};
}

// A byte of a unit's name: a letter, or one of a character past ASCII.
constexpr bool is_name_byte(char b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || static_cast<unsigned char>(b) >= 0x80;
}

std::string_view leading_name(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && is_name_byte(text[n]))
        ++n;
    return text.substr(0, n);
}

std::string_view without_blanks(std::string_view text)
{
    while (text.starts_with(' '))
        text.remove_prefix(1);
    return text;
}

// Whether u has name: the first byte before the rest, where most differ.
bool has_name(const unit& u, std::string_view name)
{
    return std::any_of(std::begin(u.names), std::end(u.names), [name](std::string_view n) {
        return n.size() == name.size() && n[0] == name[0] && n.substr(1) == name.substr(1);
    });
}

// For each byte, the units (a bit each) with a name that begins with it:
// a name typed is compared with theirs alone.
constexpr std::array<std::uint16_t, 256> by_first_byte()
{
    std::array<std::uint16_t, 256> bits{};
    for (std::size_t i = 0; i < std::size(units); ++i)
        for (std::size_t k = 0; k < std::size(units[i].names); ++k)
            if (!units[i].names[k].empty())
                bits[static_cast<unsigned char>(units[i].names[k].front())] |= static_cast<std::uint16_t>(1u << i);
    return bits;
}
constexpr std::array<std::uint16_t, 256> units_by_first_byte = by_first_byte();

// Which of units has name (not empty), or std::size(units): those from next
// first, as a text that is right has its unit among them.
std::size_t unit_named_so(std::string_view name, std::size_t next)
{
    const unsigned candidates = units_by_first_byte[static_cast<unsigned char>(name[0])];
    const unsigned from_next = candidates >> next << next;
    for (const unsigned among : {from_next, candidates & ~from_next})
        for (unsigned left = among; left != 0; left &= left - 1)
            if (const auto i = static_cast<std::size_t>(std::countr_zero(left)); has_name(units[i], name))
                return i;
    return std::size(units);
}

// What reading a text found: its conversion, and the unit its refusal names.
struct reading {
    conversion c;
    std::string_view named = {};
};

reading parse_units(std::string_view text)
{
    reckoning t;
    std::uint8_t decimals = 0;
    failure::kind k = none;
    std::size_t next = 0;   // the largest unit that may come yet
    std::string_view last;  // the name of the last unit, as typed
    for (;;) {
        const decimal::run whole = decimal::leading(text);
        text.remove_prefix(whole.size);
        const bool point = text.starts_with('.');
        text.remove_prefix(point);
        const std::string_view fraction = text.substr(0, decimal::leading(text).size);
        text.remove_prefix(fraction.size());
        if (whole.size == 0 || point == fraction.empty())
            return {refused(not_a_conversion)};
        text = without_blanks(text);
        const std::string_view name = leading_name(text);
        // A number alone after a unit (1h30): minutes, to the one who wrote
        // it, and seconds to a reader that adds them; neither is taken.
        if (name.empty())
            return text.empty() && !last.empty() ? reading{refused(failure::kind::unit_missing), last}
                                                 : reading{refused(not_a_conversion)};
        text.remove_prefix(name.size());
        const std::size_t i = unit_named_so(name, next);
        if (i == std::size(units) && !has_name(years, name) && !has_name(months, name))
            return {refused(failure::kind::unknown_unit), name};
        if (i == std::size(units))
            k = worse(k, failure::kind::no_fixed_length);
        else if (i < next)
            return {refused(i + 1 == next ? failure::kind::unit_twice : failure::kind::units_out_of_order), name};
        else {
            next = i + 1;
            k = worse(k, add_part(whole, fraction, units[i], t, decimals));
        }
        last = name;
        if (text.empty())
            break;
        text = without_blanks(text);
        if (text.empty())
            return {refused(not_a_conversion)};
    }
    return {k != none ? refused(k) : split(t, decimals)};
}

// The quick way of the other forms, as programs write them: ASCII, no blank
// where none is needed, every number in range and of at most eighteen
// digits, which fit in 64 bits with no test a digit. It reads its text in
// one pass from its first byte, with no look for its end, a dash, a colon
// or a name first, and stops where the form ends, before a byte that
// cannot go on with it. Any other text, right or wrong, it leaves to the
// careful way, which also says why one is wrong: a refusal is only ever the
// careful way's.

constexpr std::ptrdiff_t most_quick_digits = 18;

// The readers of a part below are inlined wherever they are called: called,
// each would keep the reader's place in memory rather than in a register.

// The digits at p as a part of a duration, of no more than the quick
// way's digits and no more than the largest number, into value; p moved
// past them. two_first: a part that most often has two digits, as minutes
// and seconds do, where a part before them leads.
template <bool two_first = false>
[[gnu::always_inline]] inline bool take_part_quickly(const char*& p, const char* end, const char* loadable, std::int32_t& value)
{
    std::uint64_t v = 0;
    const std::ptrdiff_t n = decimal::leading_loaded<two_first>(p, end, loadable, v);
    if (n == 0 || n > most_quick_digits || v > static_cast<std::uint64_t>(duration::largest))
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

// A fraction after a point at p, its digits at most most_decimals, into c;
// p moved past them.
[[gnu::always_inline]] inline bool take_fraction_quickly(const char*& p, const char* end, const char* loadable, conversion& c)
{
    std::uint64_t f = 0;
    const std::ptrdiff_t n = decimal::leading_loaded(p, end, loadable, f);
    if (n == 0 || n > static_cast<std::ptrdiff_t>(most_decimals))
        return false;
    c.decimals = static_cast<std::uint8_t>(n);
    c.fraction = static_cast<std::uint32_t>(f);
    return true;
}

// Whether the byte at p, before end, is b.
[[gnu::always_inline]] inline bool is_quickly(const char* p, const char* end, char b) { return p < end && *p == b; }

// A byte of a shape's word (0 to 255): a digit's value, or the number
// (0 to 99) of the pair that begins there.
constexpr std::int32_t pair_at(std::uint64_t pairs, int k) { return static_cast<std::int32_t>(pairs >> (8 * k) & 0xFF); }

// The number of one or two digits at k of a shape's digit values.
constexpr std::int32_t number_at(std::uint64_t values, int k, int digits)
{
    return pair_at(digits == 2 ? words::pairs_value(values) : values, k);
}

// The last parts as most texts of two forms have them, each tested as one
// word and its numbers made from it: after a D-H:M:S's days and its dash
// and the first digit of its hours, ps's H:MM:SS; after an M:S's minutes,
// the seconds with milliseconds, :SS.fff, as a track's length is written.
// Both end before a byte that is no digit, so that a longer number is no
// such text, and is left to the loop that reads any.
constexpr words::shape elapsed_after_days = words::shape_of("9:99:99_");
constexpr words::shape seconds_and_milliseconds = words::shape_of(":99.999_");

// The same, p after their first number and before end, a dash or a colon
// there, first: where the text goes on in one of those shapes, where it
// ends (c set), or nullptr.
[[gnu::always_inline]] inline const char* shaped_quickly(const char* p, const char* end, const char* loadable,
                                                         std::int32_t first, conversion& c)
{
    if (*p == '-' && loadable - p >= 10 && end - p >= 9 && decimal::is_digit(p[1])) {
        const std::uint64_t w = words::load(p + 2);
        if (!words::has_shape(w, elapsed_after_days))
            return nullptr;
        const std::uint64_t values = w - elapsed_after_days.base;
        const std::uint64_t pairs = words::pairs_value(values);
        c = {.what = kind::other_form,
             .hours = (p[1] - '0') * 10 + static_cast<std::int32_t>(values & 0xFF),
             .minutes = pair_at(pairs, 2),
             .seconds = pair_at(pairs, 5),
             .days = first};
        p += 9;
        // ps writes no fraction; a text may.
        return !is_quickly(p, end, '.') || take_fraction_quickly(++p, end, loadable, c) ? p : nullptr;
    }
    if (loadable - p >= 8 && end - p >= 7) {
        const std::uint64_t w = words::load(p);
        if (!words::has_shape(w, seconds_and_milliseconds))
            return nullptr;
        const std::uint64_t values = w - seconds_and_milliseconds.base;
        const std::uint64_t pairs = words::pairs_value(values);
        c = {.what = kind::other_form,
             .decimals = 3,
             .minutes = first,
             .seconds = pair_at(pairs, 1),
             .fraction = static_cast<std::uint32_t>(pair_at(pairs, 4) * 10 + pair_at(values, 6))};
        return p + 7;
    }
    return nullptr;
}

// A count, M:S, H:M:S or D-H:M:S, as parse_parts reads them, its first
// number read already: the numbers parted by colons, the first by a dash
// where days lead, a fraction after a point on the last.
const char* parts_quickly(const char* p, const char* end, const char* loadable, std::int32_t first, conversion& c)
{
    // Each number is the seconds as it is read, those before it moved up to
    // the minutes and the hours: no array of them, which would be kept in
    // memory.
    c = {.seconds = first};
    std::size_t colons = 0;
    bool dashed = false;
    for (;;) {
        if (is_quickly(p, end, '-') && !dashed && colons == 0) {
            dashed = true;
            c.days = c.seconds;
        } else if (is_quickly(p, end, ':') && colons < 2) {
            ++colons;
            c.hours = c.minutes;
            c.minutes = c.seconds;
        } else
            break;
        if (!take_part_quickly<true>(++p, end, loadable, c.seconds))
            return nullptr;
    }
    if (is_quickly(p, end, '.') && !take_fraction_quickly(++p, end, loadable, c))
        return nullptr;
    if (dashed && colons != 2)
        return nullptr;
    c.what = kind_of_parts(dashed, colons, c.decimals);
    return p;
}

// Whether the byte at p, before end, is the letter upper in either case.
bool is_letter_quickly(const char* p, const char* end, char upper)
{
    return p < end && (*p == upper || *p == upper - 'A' + 'a');
}

// A time's last parts as one word of their shape: where its minutes and
// its seconds lie among the word's digit values, of how many digits, and
// how many of its bytes it takes.
struct time_shape {
    words::shape bytes;
    int minutes_at, minute_digits, seconds_at, second_digits, length;
};
// ISO 8601's time as most have it, after its T and the first digit of two
// of its hours: one digit of hours, then one or two of minutes and of
// seconds, the most common first.
constexpr time_shape time_shapes[] = {
    {words::shape_of("9H99M99S"), 2, 2, 5, 2, 8},
    {words::shape_of("9H9M99S?"), 2, 1, 4, 2, 7},
    {words::shape_of("9H99M9S?"), 2, 2, 5, 1, 7},
    {words::shape_of("9H9M9S??"), 2, 1, 4, 1, 6},
};
// Whether take<t>() holds for any t of shapes, tried in order, each known
// at compile time: its places are then constants, not loads from the table.
template <const auto& shapes, typename Take>
[[gnu::always_inline]] inline bool any_shape(Take take)
{
    return [&]<std::size_t... i>(std::index_sequence<i...>) {
        return (take.template operator()<shapes[i]>() || ...);
    }(std::make_index_sequence<std::size(shapes)>{});
}

// The fewest bytes that any of shapes takes.
template <std::size_t n>
constexpr int shortest(const time_shape (&shapes)[n])
{
    int least = shapes[0].length;
    for (const time_shape& t : shapes)
        least = std::min(least, t.length);
    return least;
}

// ISO 8601 as parse_iso reads it, of days, hours, minutes and seconds alone
// (P1DT2H3M4.5S), from after its P, its letters in either case, a fraction
// on the seconds alone: no weeks, years or months, no comma. It and the
// unit forms are out of line: inlined in read_quickly, they would cost the
// digit forms the registers they save.
[[gnu::noinline]] const char* iso_quickly(const char* p, const char* end, const char* loadable, conversion& c)
{
    c = {.what = kind::other_form};
    bool any = false;
    if (p < end && decimal::is_digit(*p)) {
        if (!take_part_quickly(p, end, loadable, c.days) || !is_letter_quickly(p, end, 'D'))
            return nullptr;
        ++p;
        any = true;
    }
    if (!is_letter_quickly(p, end, 'T'))
        return any ? p : nullptr;
    ++p;
    // All three, as most are written, of one or two digits each: after the
    // first digit of two of hours, one word of one of their shapes.
    if (loadable - p >= 9 && end - p >= shortest(time_shapes) && decimal::is_digit(*p)) {
        const char* const q = p + decimal::is_digit(p[1]);
        const std::uint64_t w = words::load(q);
        const char* to = nullptr;
        if (any_shape<time_shapes>([&]<time_shape t>() {
                if (end - q < t.length || !words::has_shape(w, t.bytes))
                    return false;
                const std::uint64_t values = w - t.bytes.base;
                c.hours = static_cast<std::int32_t>(q - p) * (*p - '0') * 10 + number_at(values, 0, 1);
                c.minutes = number_at(values, t.minutes_at, t.minute_digits);
                c.seconds = number_at(values, t.seconds_at, t.second_digits);
                to = q + t.length;
                return true;
            }))
            return to;
    }
    // Hours, minutes and seconds, each at most once and in that order:
    // next counts those that can come no more.
    int next = 0;
    while (p < end && decimal::is_digit(*p)) {
        std::int32_t value = 0;
        if (!take_part_quickly<true>(p, end, loadable, value))
            return nullptr;
        if (is_quickly(p, end, '.')) {
            if (!take_fraction_quickly(++p, end, loadable, c) || !is_letter_quickly(p, end, 'S') || next == 3)
                return nullptr;
            c.seconds = value;
            return p + 1;
        }
        if (is_letter_quickly(p, end, 'H') && next < 1)
            c.hours = value, next = 1;
        else if (is_letter_quickly(p, end, 'M') && next < 2)
            c.minutes = value, next = 2;
        else if (is_letter_quickly(p, end, 'S') && next < 3)
            c.seconds = value, next = 3;
        else
            return nullptr;
        ++p;
    }
    return next > 0 ? p : nullptr;
}

// Up to eight bytes of a name in one word, its first byte the lowest, so
// that a name is compared with another in one step; 0 for a longer one.
// (By reference: GCC 12 refuses a copy of the table's names in a constant
// expression.)
constexpr std::uint64_t packed_name(const std::string_view& name)
{
    std::uint64_t w = 0;
    for (std::size_t k = 0; k < name.size() && k < 8; ++k)
        w |= std::uint64_t{static_cast<unsigned char>(name[k])} << (8 * k);
    return name.size() <= 8 ? w : 0;
}

// The units of whole seconds, which lead the table: a week to a second.
constexpr std::size_t count_units_of_seconds()
{
    std::size_t n = 0;
    while (n < std::size(units) && units[n].nanoseconds % a_second == 0)
        ++n;
    return n;
}
constexpr std::size_t units_of_seconds = count_units_of_seconds();

// Each of them, its seconds and its names packed.
struct unit_of_seconds {
    std::uint64_t seconds;
    std::array<std::uint64_t, std::size(units[0].names)> names;
};
constexpr std::array<unit_of_seconds, units_of_seconds> pack_units()
{
    std::array<unit_of_seconds, units_of_seconds> t{};
    for (std::size_t i = 0; i < units_of_seconds; ++i) {
        t[i].seconds = static_cast<std::uint64_t>(units[i].nanoseconds / a_second);
        for (std::size_t k = 0; k < std::size(units[i].names); ++k)
            t[i].names[k] = packed_name(units[i].names[k]);
    }
    return t;
}
constexpr std::array<unit_of_seconds, units_of_seconds> packed_units = pack_units();

// The names of the units of whole seconds, each in its place of a table
// found by one multiplication: its packed name times a multiplier, the top
// bits of the product. The multiplier is the first odd one of a sequence
// spread over all 64 bits that gives no two names one place.
constexpr int name_place_bits = 6;
struct named_unit {
    std::uint64_t name;
    std::uint8_t unit;
    std::uint32_t seconds;  // its own, in the entry where they are wanted
};
using places_of_names = std::array<named_unit, std::size_t{1} << name_place_bits>;
constexpr std::size_t place_of(std::uint64_t packed, std::uint64_t multiplier)
{
    return static_cast<std::size_t>((packed * multiplier) >> (64 - name_place_bits));
}
consteval std::uint64_t parting_multiplier()
{
    for (std::uint64_t k = 1; k <= 4096; ++k) {
        const std::uint64_t multiplier = (k * 0x9E3779B97F4A7C15) | 1;
        places_of_names t{};
        bool parted = true;
        for (std::size_t i = 0; i < units_of_seconds; ++i)
            for (const std::uint64_t name : packed_units[i].names)
                if (name != 0) {
                    named_unit& e = t[place_of(name, multiplier)];
                    parted = parted && e.name == 0;
                    e.name = name;
                }
        if (parted)
            return multiplier;
    }
    no_multiplier_parts_the_names();
    return 0;
}
constexpr std::uint64_t name_multiplier = parting_multiplier();
consteval places_of_names place_names()
{
    places_of_names t{};
    for (std::size_t i = 0; i < units_of_seconds; ++i)
        for (const std::uint64_t name : packed_units[i].names)
            if (name != 0)
                t[place_of(name, name_multiplier)] = {name, static_cast<std::uint8_t>(i),
                                                      static_cast<std::uint32_t>(packed_units[i].seconds)};
    return t;
}
constexpr places_of_names units_by_name = place_names();

// The unit of whole seconds from next that has the name packed (not 0), or
// nullptr.
const named_unit* unit_of_seconds_named(std::uint64_t packed, std::size_t next)
{
    const named_unit& e = units_by_name[place_of(packed, name_multiplier)];
    return e.name == packed && e.unit >= next ? &e : nullptr;
}

// The minute among them, and what most timespans end in after a larger
// unit, from the last digit of the minutes.
constexpr std::size_t the_minute = static_cast<std::size_t>(&unit_of(duration::seconds_a_minute * a_second) - units);
constexpr time_shape timespan_shapes[] = {
    {words::shape_of("9min 99s"), 0, 1, 5, 2, 8},
    {words::shape_of("9min 9s?"), 0, 1, 5, 1, 7},
};

// After a larger unit, at p, minutes and seconds of one or two digits
// each, as a timespan has them most (" 49min 58s"): after the first digit
// of two of minutes, one word of one of their shapes, with no byte after it
// that goes on. Where they are, their seconds added, p moved past them.
[[gnu::always_inline]] inline bool timespan_ends_quickly(const char*& p, const char* end, const char* loadable,
                                                         std::uint64_t& seconds)
{
    if (loadable - p < 10 || end - p < 1 + shortest(timespan_shapes) || p[0] != ' ' || !decimal::is_digit(p[1]))
        return false;
    const char* const q = p + 1 + decimal::is_digit(p[2]);
    const std::uint64_t w = words::load(q);
    return any_shape<timespan_shapes>([&]<time_shape t>() {
        const bool ends = end - q == t.length ||
                          (end - q > t.length && !(is_name_byte(q[t.length]) || q[t.length] == ' ' ||
                                                    decimal::is_digit(q[t.length])));
        if (!ends || !words::has_shape(w, t.bytes))
            return false;
        const std::uint64_t values = w - t.bytes.base;
        const auto minutes = static_cast<std::uint64_t>(static_cast<std::int32_t>(q - p - 1) * (p[1] - '0') * 10 +
                                                        number_at(values, t.minutes_at, t.minute_digits));
        seconds += minutes * duration::seconds_a_minute +
                   static_cast<std::uint64_t>(number_at(values, t.seconds_at, t.second_digits));
        p = q + t.length;
        return true;
    });
}

bool is_ascii_letter(char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
// Every name of a unit of whole seconds is in lower case.
constexpr bool is_lower(int b) { return b >= 'a' && b <= 'z'; }

// The unit forms as parse_units reads them, of whole numbers of units from
// a week to a second with ASCII names (1h 2min 3s, 2d5h), the first number
// read already.
[[gnu::noinline]] const char* units_quickly(const char* p, const char* end, const char* loadable, std::int32_t first, conversion& c)
{
    std::uint64_t seconds = 0;
    std::size_t next = 0;
    for (std::int32_t value = first;;) {
        while (p < end && *p == ' ')
            ++p;
        std::uint64_t name = 0;
        for (unsigned shift = 0; p < end && is_lower(*p); shift += 8) {
            if (shift == 64)
                return nullptr;
            name |= std::uint64_t{static_cast<unsigned char>(*p++)} << shift;
        }
        // A name goes on past ASCII (µs) where a byte past it follows.
        if (name == 0 || (p < end && static_cast<unsigned char>(*p) >= 0x80))
            return nullptr;
        const named_unit* const u = unit_of_seconds_named(name, next);
        if (!u)
            return nullptr;
        seconds += static_cast<std::uint64_t>(value) * u->seconds;
        next = std::size_t{u->unit} + 1;
        if (next <= the_minute && timespan_ends_quickly(p, end, loadable, seconds))
            break;
        // The blanks before the next part are the text's; after the last,
        // they are not.
        const char* q = p;
        while (q < end && *q == ' ')
            ++q;
        if (q == end || !decimal::is_digit(*q))
            break;
        p = q;
        if (!take_part_quickly<true>(p, end, loadable, value))
            return nullptr;
    }
    c = split({.seconds = seconds}, 0);
    return is_conversion(c) ? p : nullptr;
}

// Full-width digits, point and colon, as a Japanese input method writes
// them, made ASCII in room where text has any, so that every form reads
// them as its own. A duration so written is short: a text longer than room
// is read as it is, and refused.
std::string_view made_ascii(std::string_view text, careful_room& room)
{
    constexpr char lead = '\xEF', second = '\xBC';  // of U+FF00 to U+FF3F
    if (text.find(lead) == std::string_view::npos || text.size() > sizeof room.bytes)
        return text;
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // U+FF01 to U+FF5E stand for ASCII '!' to '~', 0xFEE0 past them.
        const char ascii = text[i] == lead && i + 2 < text.size() && text[i + 1] == second
                               ? static_cast<char>(static_cast<unsigned char>(text[i + 2]) - 0x60)
                               : '\0';
        const bool taken = decimal::is_digit(ascii) || ascii == '.' || ascii == ':';
        room.bytes[n++] = taken ? ascii : text[i];
        i += taken ? 2 : 0;
    }
    return {room.bytes, n};
}

// Which way a text of ASCII digits is read: as the digit forms, unless it
// begins with P (ISO 8601) or has a unit's name and no colon.
reading read_made(std::string_view text)
{
    if (!text.empty() && (text[0] == 'P' || text[0] == 'p'))
        return {parse_iso(text)};
    if (text.find(':') == std::string_view::npos && std::any_of(text.begin(), text.end(), is_name_byte))
        return parse_units(text);
    return {parse_parts(text)};
}

// The same for any text, its full-width digits made ASCII; a text that ends
// in a name, as a unit form does, is read as one first, with no look for
// what would make it another.
reading read(std::string_view text, careful_room& room)
{
    if (!text.empty() && text[0] != 'P' && text[0] != 'p' && is_name_byte(text.back())) {
        const reading r = parse_units(text);
        if (is_conversion(r.c) ||
            (text.find(':') == std::string_view::npos && text.find('\xEF') == std::string_view::npos))
            return r;
    }
    return read_made(made_ascii(text, room));
}

// A number of a result, the writer's way: any that 64 bits hold, as a
// total of --sum may pass 2^63.
char* put_wide(char* p, std::uint64_t v) { return console::digits::put_count(p, v); }

char* put_text(char* p, std::string_view text) { return std::copy(text.begin(), text.end(), p); }

// value, below 10 to the power n, in exactly n digits, zeros before it.
char* put_padded(char* p, std::uint32_t value, std::uint32_t n)
{
    for (std::uint32_t k = n; k-- > 0; value /= 10)
        p[k] = static_cast<char>('0' + value % 10);
    return p + n;
}

// A fraction of more than three decimals: the digits of 10 to the power
// decimals and the fraction are a 1 and the fraction's, the zeros before it
// kept, written as one number (below 2 * 10^9, in 32 bits), whose 1 the
// point then takes the place of.
[[gnu::noinline]] char* put_long_fraction(char* p, const conversion& c)
{
    char* const end = console::digits::put_unsigned(p, powers_of_ten[c.decimals] + c.fraction);
    *p = '.';
    return end;
}

// Up to three decimals, as most fractions have, are the three places of one
// entry, the digits they lack its last: inline, where the rest is a call.
inline char* put_fraction(char* p, const conversion& c)
{
    const unsigned decimals = c.decimals;
    if (decimals == 0)
        return p;
    if (decimals > 3)
        return put_long_fraction(p, c);
    const std::uint32_t places = c.fraction * powers_of_ten[3 - decimals];
    *p = '.';
    console::digits::put_three_places(p + 1, places);
    return p + 1 + decimals;
}

// ":SS" of seconds below a minute, or ":MM" of minutes below an hour.
char* put_colon_two(char* p, std::uint64_t sixtieths)
{
    *p++ = ':';
    return console::digits::put_two_digits(p, static_cast<std::uint32_t>(sixtieths));
}

// A total's days, hours, minutes and seconds, the hours below a day.
struct parts {
    std::uint64_t days, hours, minutes, seconds;
};

parts parts_of(std::uint64_t total)
{
    const std::uint64_t rest = duration::below_a_day(total);
    return {duration::days_of(total), duration::hours_of(rest), duration::minutes_of(rest),
            duration::seconds_of(rest)};
}

// Where zero parts are left out, the seconds are kept where they or their
// fraction are more than zero, or where all is zero: a result is never
// empty, and a fraction of zeros alone keeps the decimals it came with.
bool seconds_kept(const conversion& c, std::uint64_t total)
{
    return duration::seconds_of(total) > 0 || c.fraction > 0 || total == 0;
}

// value and its unit, where it is more than zero.
char* put_part(char* p, std::uint64_t value, std::string_view unit)
{
    return value > 0 ? put_text(put_wide(p, value), unit) : p;
}

// ps's elapsed time: the days where there are any, the hours where there
// are days or hours, each but the days in two digits. It and the forms
// after it are out of line: inlined in make_other, they would cost each of
// its results, a fraction's seconds as the filter writes them among them,
// the registers they save.
[[gnu::noinline]] char* put_elapsed(char* p, const conversion& c, std::uint64_t total)
{
    const parts t = parts_of(total);
    if (t.days > 0) {
        p = put_wide(p, t.days);
        *p++ = '-';
    }
    if (t.days > 0 || t.hours > 0) {
        p = console::digits::put_two_digits(p, static_cast<std::uint32_t>(t.hours));
        *p++ = ':';
    }
    p = console::digits::put_two_digits(p, static_cast<std::uint32_t>(t.minutes));
    return put_fraction(put_colon_two(p, t.seconds), c);
}

[[gnu::noinline]] char* put_iso(char* p, const conversion& c, std::uint64_t total)
{
    const parts t = parts_of(total);
    const bool has_seconds = seconds_kept(c, total);
    p = put_part(put_text(p, "P"), t.days, "D");
    if (t.hours == 0 && t.minutes == 0 && !has_seconds)
        return p;
    p = put_part(put_part(put_text(p, "T"), t.hours, "H"), t.minutes, "M");
    return has_seconds ? put_text(put_fraction(put_wide(p, t.seconds), c), "S") : p;
}

[[gnu::noinline]] char* put_japanese(char* p, const conversion& c, std::uint64_t total)
{
    const parts t = parts_of(total);
    static constexpr std::string_view day = japanese_name(duration::seconds_a_day * a_second),
                                      hour = japanese_name(duration::seconds_an_hour * a_second),
                                      minute = japanese_name(duration::seconds_a_minute * a_second),
                                      second = japanese_name(a_second);
    p = put_part(put_part(put_part(p, t.days, day), t.hours, hour), t.minutes, minute);
    return seconds_kept(c, total) ? put_text(put_fraction(put_wide(p, t.seconds), c), second) : p;
}

// A timespan as systemd writes one: each unit that is more than zero, from
// the largest, a blank between them; below a minute, the first unit that
// the rest reaches takes all of it, a fraction after its point where the
// rest is finer than the unit, to the decimal place of the conversion's
// own fraction. Zero is 0. The week is the largest unit: systemd's own
// months and years have lengths of its choosing.
[[gnu::noinline]] char* put_timespan(char* p, const conversion& c, std::uint64_t total)
{
    const auto name = [](std::int64_t nanoseconds) consteval { return unit_of(nanoseconds).names[0]; };
    static constexpr std::pair<std::uint64_t, std::string_view> minutes_and_more[] = {
        {duration::seconds_a_week, name(duration::seconds_a_week * a_second)},
        {duration::seconds_a_day, name(duration::seconds_a_day * a_second)},
        {duration::seconds_an_hour, name(duration::seconds_an_hour * a_second)},
        {duration::seconds_a_minute, name(duration::seconds_a_minute * a_second)},
    };
    // The units below a minute, each by the decimals of a second it spans.
    static constexpr std::pair<int, std::string_view> below_a_minute[] = {
        {duration::decimals_a_second, name(a_second)},
        {duration::decimals_a_millisecond, name(duration::nanoseconds_a_millisecond)},
        {duration::decimals_a_microsecond, name(duration::nanoseconds_a_microsecond)},
        {0, name(1)},
    };
    const char* const start = p;
    const auto put_count = [start](char* q, std::uint64_t value) {
        return put_wide(q == start ? q : put_text(q, " "), value);
    };
    for (const auto& [seconds, unit] : minutes_and_more) {
        if (total >= seconds)
            p = put_text(put_count(p, total / seconds), unit);
        total %= seconds;
    }
    // The rest in nanoseconds, below a minute: within 64 bits. Its last
    // coarse digits lie past the fraction's own, zeros that are not written.
    const int coarse = most_decimals - c.decimals;
    const std::uint64_t rest =
        total * powers_of_ten[duration::decimals_a_second] + std::uint64_t{c.fraction} * powers_of_ten[coarse];
    for (const auto& [decimals, unit] : below_a_minute) {
        const std::uint64_t length = powers_of_ten[decimals];
        if (rest < length)
            continue;
        const std::uint64_t finer = rest % length;
        p = put_count(p, rest / length);
        if (finer > 0)
            p = put_padded(put_text(p, "."), static_cast<std::uint32_t>(finer / powers_of_ten[coarse]),
                           static_cast<std::uint32_t>(decimals - coarse));
        return put_text(p, unit);
    }
    return p == start ? put_text(p, "0") : p;
}

// total seconds and the fraction of c, in the form to, not natural: a
// conversion's, or a total's, whose hours may pass 32 bits.
[[gnu::noinline]] char* make_form(char* p, const conversion& c, std::uint64_t total, form to)
{
    // The longest, within longest_plain, is ja's of a total: 15 digits of
    // days and 日, 2 and 時間, 2 and 分, 2 and a point and 9 decimals and
    // 秒, 46 bytes, and the eight a number writes over after it.
    switch (to) {
    case form::seconds: return put_fraction(put_wide(p, total), c);
    case form::hms:
        p = put_colon_two(put_wide(p, duration::hours_of(total)), duration::minutes_of(total));
        return put_fraction(put_colon_two(p, duration::seconds_of(total)), c);
    case form::ms:
        p = put_wide(p, total / duration::seconds_a_minute);
        return put_fraction(put_colon_two(p, duration::seconds_of(total)), c);
    case form::dhms: return put_elapsed(p, c, total);
    case form::units: return put_timespan(p, c, total);
    case form::ja: return put_japanese(p, c, total);
    default: return put_iso(p, c, total);
    }
}

}  // namespace

namespace detail {

char* make_other(char* p, const conversion& c, form to)
{
    const auto total = static_cast<std::uint64_t>(duration::total(c.days, c.hours, c.minutes, c.seconds));
    // The filter's most common result here, the seconds of an other form
    // below 2^32, is made straight: no switch, and no call, for which
    // registers would be kept.
    if (resolved(to, c.what) == form::seconds && total <= std::numeric_limits<std::uint32_t>::max()) {
        p = console::digits::put_unsigned(p, static_cast<std::uint32_t>(total));
        return put_fraction(p, c);
    }
    return make_form(p, c, total, resolved(to, c.what));
}

}  // namespace detail

char* make_total(char* p, const total& t, form to)
{
    // Its fraction as a count's: the whole seconds are the total's own.
    const conversion fraction = {.what = kind::fractional_count, .decimals = t.decimals(), .fraction = t.fraction()};
    return make_form(p, fraction, t.seconds(), resolved(to, fraction.what));
}

const char* read_quickly(const char* p, const char* end, const char* loadable, conversion& c)
{
    if (is_letter_quickly(p, end, 'P'))
        return iso_quickly(p + 1, end, loadable, c);
    std::int32_t first = 0;
    if (!take_part_quickly(p, end, loadable, first))
        return nullptr;
    return read_rest_quickly(p, end, loadable, first, c);
}

const char* read_rest_quickly(const char* p, const char* end, const char* loadable, std::int32_t first, conversion& c)
{
    if (p < end) {
        // The byte after the first number tells the form: a dash or a
        // colon a digit form's, a unit's name or the blanks before one a
        // unit form's, and no other's.
        if (*p == '-' || *p == ':') {
            if (const char* const shaped = shaped_quickly(p, end, loadable, first, c))
                return shaped;
        } else if (is_ascii_letter(*p) || *p == ' ')
            return units_quickly(p, end, loadable, first, c);
    }
    return parts_quickly(p, end, loadable, first, c);
}

conversion detail::parse_carefully(std::string_view text)
{
    // The digit forms as they are first, the careful way's most common
    // texts, which then pay nothing for the others; but not where the text
    // ends in a name (a unit's, or ISO 8601's letter), as no digit form does.
    if (text.empty() || !is_name_byte(text.back()))
        if (const conversion c = parse_parts(text); is_conversion(c))
            return c;
    careful_room room;
    return read(text, room).c;
}

namespace {

// parse, with bytes loadable up to loadable: each form as programs write it
// read the quick way first, which judges nothing; any other text, or one it
// finds wrong, the careful way.
conversion parse_loading(std::string_view text, const char* loadable)
{
    // One conversion, read into where it is given back, and no copy of it.
    conversion c;
    const char* const end = text.data() + text.size();
    if (text.empty() || read_quickly(text.data(), end, loadable, c) != end)
        c = detail::parse_carefully(text);
    return c;
}

}  // namespace

conversion parse(std::string_view text) { return parse_loading(text, text.data() + text.size()); }

conversion parse_padded(std::string_view text)
{
    // Past the text's end a word may load only where no digit is there to
    // be taken for its own (a delimiter may be one); then no number read
    // goes past the end, and no word is loaded from past it.
    const char* const end = text.data() + text.size();
    return parse_loading(text, decimal::is_digit(*end) ? end : end + 8);
}

std::string_view named_unit(std::string_view text, careful_room& room) { return read(text, room).named; }

}  // namespace conversion_text
