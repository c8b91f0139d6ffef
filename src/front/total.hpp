// The total of conversions that --sum writes: exact, as the texts were, the
// whole seconds in 64 bits and the fraction kept to the finest decimal place
// any of them came with, so that 0.5 and 0.25 make 0.75, never 0.7500000001.
#pragma once

#include <cstdint>

#include "duration/duration.hpp"
#include "front/conversion_text.hpp"

namespace conversion_text {

class total {
public:
    // Adds c, a conversion; false, adding nothing, where the total would
    // pass what 64 bits of seconds hold.
    constexpr bool add(const conversion& c)
    {
        const auto whole = static_cast<std::uint64_t>(duration::total(c.days, c.hours, c.minutes, c.seconds));
        std::uint64_t seconds = 0;
        // Whole seconds, the most common conversions, cost an addition.
        if (c.decimals == 0) {
            if (__builtin_add_overflow(seconds_, whole, &seconds))
                return false;
            seconds_ = seconds;
            return true;
        }
        std::uint64_t nanoseconds = nanoseconds_ + std::uint64_t{c.fraction} * scale(c.decimals);
        if (__builtin_add_overflow(seconds_, whole, &seconds) ||
            __builtin_add_overflow(seconds, nanoseconds / nanoseconds_a_second, &seconds))
            return false;
        seconds_ = seconds;
        nanoseconds_ = static_cast<std::uint32_t>(nanoseconds % nanoseconds_a_second);
        decimals_ = c.decimals > decimals_ ? c.decimals : decimals_;
        return true;
    }
    // Whether add(c) would add it.
    constexpr bool fits(const conversion& c) const
    {
        total t = *this;
        return t.add(c);
    }

    constexpr std::uint64_t seconds() const { return seconds_; }
    // The digits of fraction the total is written with, and their value.
    constexpr std::uint8_t decimals() const { return decimals_; }
    constexpr std::uint32_t fraction() const { return nanoseconds_ / scale(decimals_); }

private:
    static constexpr auto nanoseconds_a_second = static_cast<std::uint64_t>(duration::nanoseconds_a_second);
    // What a fraction's last digit is worth in nanoseconds, of n digits.
    static constexpr std::uint32_t scale(std::uint8_t n)
    {
        std::uint32_t s = 1;
        for (int i = n; i < duration::decimals_a_second; ++i)
            s *= 10;
        return s;
    }

    std::uint64_t seconds_ = 0;
    std::uint32_t nanoseconds_ = 0;  // below a second
    std::uint8_t decimals_ = 0;
};

// The total written as a result, at p, in the form to (natural: as a count
// of seconds is, H:MM:SS), its hours as many as 64 bits of seconds make;
// returns where it ends, at most longest_plain bytes on.
char* make_total(char* p, const total& t, form to);

}  // namespace conversion_text
