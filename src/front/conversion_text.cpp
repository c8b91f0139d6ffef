#include "front/conversion_text.hpp"

#include <algorithm>
#include <utility>

#include "duration/decimal.hpp"
#include "duration/duration.hpp"
#include "console/text.hpp"
#include "console/writer.hpp"

namespace conversion_text {
namespace {

constexpr int most_decimals = 9;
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
    std::int32_t* const all[] = {&c.hours, &c.minutes, &c.seconds};
    std::int32_t* const* const values = all + (2 - colons);
    for (std::size_t i = 0; i <= colons; ++i) {
        const bool last = i == colons;
        k = worse(k, take_number(text, last, false, *values[i], c));
        if (k == not_a_conversion || text.empty() != last || (!last && text[0] != ':'))
            return refused(not_a_conversion);
        text.remove_prefix(!last);
    }
    if (k != none)
        return refused(k);
    c.days = days;
    const bool dashed = dash != std::string_view::npos;
    const bool whole = c.decimals == 0;
    c.what = dashed                  ? kind::other_form
             : colons == 0           ? (whole ? kind::count : kind::fractional_count)
             : colons == 2 && whole  ? kind::hms
                                     : kind::other_form;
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
        {'D', false, duration::seconds_a_day, &conversion::days},
        {'H', true, duration::seconds_an_hour, &conversion::hours},
        {'M', true, duration::seconds_a_minute, &conversion::minutes},
        {'S', true, 1, &conversion::seconds},
    };
    const auto upper = [](char b) { return b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : b; };
    conversion c = {.what = kind::other_form};
    failure::kind k = none;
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
        if (c.decimals != had)
            fractional = &u;
    }
    if (!any || (in_time && !time_any))
        return refused(not_a_conversion);
    if (k != none)
        return refused(k);
    if (fractional && fractional->seconds > 1) {
        // A fraction of a larger part is a whole number of seconds and a
        // fraction of one in as many digits: the part's seconds are whole.
        const std::uint64_t scaled = std::uint64_t{c.fraction} * static_cast<std::uint64_t>(fractional->seconds);
        c.seconds = static_cast<std::int32_t>(scaled / powers_of_ten[c.decimals]);
        c.fraction = static_cast<std::uint32_t>(scaled % powers_of_ten[c.decimals]);
    }
    return c;
}


using console::writer;

// A number of a result, the writer's way; every one is below 2^63 (the
// largest, a total, below 2^48).
char* put_wide(char* p, std::uint64_t v) { return writer::put_digits(p, static_cast<std::int64_t>(v)); }

char* put_text(char* p, std::string_view text) { return std::copy(text.begin(), text.end(), p); }

// value, below 10 to the power n, in exactly n digits, zeros before it.
char* put_padded(char* p, std::uint32_t value, std::uint32_t n)
{
    for (std::uint32_t k = n; k-- > 0; value /= 10)
        p[k] = static_cast<char>('0' + value % 10);
    return p + n;
}

char* put_fraction(char* p, const conversion& c)
{
    if (c.decimals == 0)
        return p;
    *p++ = '.';
    return put_padded(p, c.fraction, c.decimals);
}

// ":SS" of seconds below a minute, or ":MM" of minutes below an hour.
char* put_colon_two(char* p, std::uint64_t sixtieths)
{
    *p++ = ':';
    return writer::put_two_digits(p, static_cast<std::uint32_t>(sixtieths));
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
        p = writer::put_two_digits(p, static_cast<std::uint32_t>(t.hours));
        *p++ = ':';
    }
    p = writer::put_two_digits(p, static_cast<std::uint32_t>(t.minutes));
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
    p = put_part(put_part(put_part(p, t.days, "日"), t.hours, "時間"), t.minutes, "分");
    return seconds_kept(c, total) ? put_text(put_fraction(put_wide(p, t.seconds), c), "秒") : p;
}

// A timespan as systemd writes one: each unit that is more than zero, from
// the largest, a blank between them; below a minute, the first unit that
// the rest reaches takes all of it, a fraction after its point where the
// rest is finer than the unit, to the decimal place of the conversion's
// own fraction. Zero is 0. The week is the largest unit: systemd's own
// months and years have lengths of its choosing.
[[gnu::noinline]] char* put_timespan(char* p, const conversion& c, std::uint64_t total)
{
    static constexpr std::pair<std::uint64_t, std::string_view> minutes_and_more[] = {
        {duration::seconds_a_week, "w"},
        {duration::seconds_a_day, "d"},
        {duration::seconds_an_hour, "h"},
        {duration::seconds_a_minute, "min"},
    };
    // The units below a minute, each by the decimals of a second it spans.
    static constexpr std::pair<int, std::string_view> below_a_minute[] = {
        {duration::decimals_a_second, "s"},
        {duration::decimals_a_millisecond, "ms"},
        {duration::decimals_a_microsecond, "us"},
        {0, "ns"},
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

}  // namespace

namespace detail {

char* make_other(char* p, const conversion& c, form to)
{
    to = resolved(to, c.what);
    const auto total = static_cast<std::uint64_t>(duration::total(c.days, c.hours, c.minutes, c.seconds));
    // The longest, within longest_plain, is ja's: 10 digits of days and
    // 日, 2 and 時間, 2 and 分, 2 and a point and 9 decimals and 秒, 41
    // bytes, and the eight a number writes over after it.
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

}  // namespace detail

conversion parse(std::string_view text)
{
    if (!text.empty() && (text[0] == 'P' || text[0] == 'p'))
        return parse_iso(text);
    return parse_parts(text);
}

}  // namespace conversion_text
