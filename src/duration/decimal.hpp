// Decimal digits, read one way wherever hmsconv reads a number: the digits
// that begin a text, and their value, held at the largest 64-bit value once
// it passes it. The common case, a short run in a buffer that can be read
// past, a word at a time; any other a digit at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "duration/words.hpp"

namespace decimal {

constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }

// value with one more digit after it, held at the largest 64-bit value.
constexpr std::uint64_t append(std::uint64_t value, int digit)
{
    constexpr std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    const auto d = static_cast<std::uint64_t>(digit - '0');
    return value > (huge - d) / 10 ? huge : value * 10 + d;
}

// The digits that begin text: how many, and their value.
struct run {
    std::size_t size;
    std::uint64_t value;
};
constexpr run leading(std::string_view text)
{
    run r = {0, 0};
    while (r.size < text.size() && is_digit(text[r.size]))
        r.value = append(r.value, text[r.size++]);
    return r;
}

// The decimal digits from p, at most `most` of them, up to sixteen read in
// two runs of eight (all sixteen bytes from p readable): how many there are
// (0 to 16), with their value in value; 17 where there are more than
// sixteen, value then left alone. Each run's value is 32 bits, and they are
// joined in one multiplication of two 32-bit numbers.
inline int leading_padded(const char* p, std::ptrdiff_t most, std::uint64_t& value)
{
    static constexpr std::uint32_t powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    std::uint32_t first = 0;
    const int n = words::leading_eight(p, most, first);
    if (n < 8 || most == 8) {
        if (n > 0)
            value = first;
        return n;
    }
    std::uint32_t second = 0;
    const int m = words::leading_eight(p + 8, most - 8, second);
    if (m == 8)
        return 17;
    value = first;
    if (m > 0)
        value = std::uint64_t{first} * powers_of_ten[m] + second;
    return 8 + m;
}

// The decimal digits at p, before end, into value, p moved past them: how
// many. Up to seven, as most numbers are, in one word where the eight bytes
// from p lie before loadable (which is end where nothing after the text can
// be loaded, or past it where the byte at end is no digit); any other a
// digit a step, with no test of overflow: the value is right where there
// are no more than nineteen, which the caller must see to. Where two_first
// says that most are two digits (minutes and seconds after a colon), two
// are told first by one test.
template <bool two_first = false>
inline std::ptrdiff_t leading_loaded(const char*& p, const char* end, const char* loadable, std::uint64_t& value)
{
    if (loadable - p >= 8) {
        const std::uint64_t w = words::load(p);
        if (two_first && words::leads_two_digits(w)) {
            value = words::value_of_digits(w, 2);
            p += 2;
            return 2;
        }
        if (const int n = words::leading_digits(w); n < 8) {
            value = n > 0 ? words::value_of_digits(w, n) : 0;
            p += n;
            return n;
        }
    }
    const char* const from = p;
    std::uint64_t v = 0;
    for (unsigned d; p < end && (d = static_cast<unsigned char>(*p) - '0') <= 9; ++p)
        v = v * 10 + d;
    value = v;
    return p - from;
}

// The decimal digits that begin a NUL-terminated text, which cannot be read
// past, a digit a step: how many (0 to 16), with their value in value; 17
// where there are more than sixteen, value then left alone.
inline int leading_terminated(const char* p, std::uint64_t& value)
{
    std::uint64_t v = 0;
    int n = 0;
    for (; is_digit(p[n]); ++n) {
        if (n == 16)
            return 17;
        v = v * 10 + static_cast<std::uint64_t>(p[n] - '0');
    }
    value = v;
    return n;
}

}  // namespace decimal
