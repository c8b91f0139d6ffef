// What a duration is to every part of hmsconv: each of its numbers from 0 to
// largest, a count of seconds split into hours, minutes and seconds, and
// hours, minutes and seconds totalled in 64 bits, where three largest
// numbers fit.
#pragma once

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

// The parts of a count in 0..largest, each alone, so that a writer can make
// each where it writes it. Unsigned, each division by a constant is a
// multiplication.
constexpr std::uint32_t hours_of(std::uint32_t count) { return count / 3600; }
constexpr std::uint32_t minutes_of(std::uint32_t count) { return count / 60 % 60; }
constexpr std::uint32_t seconds_of(std::uint32_t count) { return count % 60; }

constexpr hms split(std::int32_t count)
{
    const auto c = static_cast<std::uint32_t>(count);
    return {static_cast<std::int32_t>(hours_of(c)), static_cast<std::int32_t>(minutes_of(c)),
            static_cast<std::int32_t>(seconds_of(c))};
}

constexpr std::int64_t total(std::int32_t hours, std::int32_t minutes, std::int32_t seconds)
{
    return std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60 + seconds;
}

static_assert(total(largest, largest, largest) == 7861937631667, "three largest numbers fit");

}  // namespace duration
