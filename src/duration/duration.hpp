// What a duration is to every part of hmsconv: each of its numbers from 0 to
// largest, a count of seconds split into days, hours, minutes and seconds,
// and those totalled in 64 bits, where four largest numbers fit.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

namespace duration {

// The largest count, hour, minute or second taken: each is 32 bits, signed.
// The texts that say it spell it out.
constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();

constexpr bool in_range(std::int64_t value) { return value >= 0 && value <= largest; }

struct hms {
    std::int32_t hours, minutes, seconds;
};

// The units of time, in seconds, for every form a duration is written in: a
// week and a day have fixed lengths, where a month and a year have none.
constexpr std::int32_t seconds_a_minute = 60, seconds_an_hour = 60 * seconds_a_minute,
                       seconds_a_day = 24 * seconds_an_hour, seconds_a_week = 7 * seconds_a_day;

// Below a second, the finest a fraction is kept in, nine decimals: how many
// nanoseconds each unit is, and so how many decimals of a second it spans.
constexpr std::int64_t nanoseconds_a_microsecond = 1000, nanoseconds_a_millisecond = 1000 * nanoseconds_a_microsecond,
                       nanoseconds_a_second = 1000 * nanoseconds_a_millisecond;
constexpr int decimals_of(std::int64_t nanoseconds) { return nanoseconds < 10 ? 0 : 1 + decimals_of(nanoseconds / 10); }
constexpr int decimals_a_second = decimals_of(nanoseconds_a_second),
              decimals_a_millisecond = decimals_of(nanoseconds_a_millisecond),
              decimals_a_microsecond = decimals_of(nanoseconds_a_microsecond);
static_assert(decimals_a_second == 9 && decimals_a_millisecond == 6 && decimals_a_microsecond == 3);

// The parts of a count of seconds, each alone, so that a writer can make
// each where it writes it: the hours unbounded, or as many as a day holds
// below its whole days. Unsigned, in 32 bits for a count of 0..largest and
// in 64 for a total, each division by a constant is a multiplication.
template <std::unsigned_integral U>
constexpr U days_of(U count) { return count / seconds_a_day; }
template <std::unsigned_integral U>
constexpr U below_a_day(U count) { return count % seconds_a_day; }
template <std::unsigned_integral U>
constexpr U hours_of(U count) { return count / seconds_an_hour; }
template <std::unsigned_integral U>
constexpr U minutes_of(U count) { return count / seconds_a_minute % (seconds_an_hour / seconds_a_minute); }
template <std::unsigned_integral U>
constexpr U seconds_of(U count) { return count % seconds_a_minute; }

constexpr hms split(std::int32_t count)
{
    const auto c = static_cast<std::uint32_t>(count);
    return {static_cast<std::int32_t>(hours_of(c)), static_cast<std::int32_t>(minutes_of(c)),
            static_cast<std::int32_t>(seconds_of(c))};
}

constexpr std::int64_t total(std::int32_t hours, std::int32_t minutes, std::int32_t seconds)
{
    return std::int64_t{hours} * seconds_an_hour + std::int64_t{minutes} * seconds_a_minute + seconds;
}
constexpr std::int64_t total(std::int32_t days, std::int32_t hours, std::int32_t minutes, std::int32_t seconds)
{
    return std::int64_t{days} * seconds_a_day + total(hours, minutes, seconds);
}

static_assert(total(largest, largest, largest, largest) == 193404524732467, "four largest numbers fit");

}  // namespace duration
