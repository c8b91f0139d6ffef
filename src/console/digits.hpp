// Numbers in decimal, written into room that the writer has made: each
// function writes from p and returns where the number ends. Inline but for
// the rare long numbers: a call would cost the menu's conversions more than
// most of their numbers take.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

namespace console {

// A number as it was read, to be written again: as its digits where they
// are its decimal text (sixteen bytes readable from them, as in a reader's
// buffer), as the number where they are empty.
struct echoed {
    std::int64_t value;
    std::string_view digits;
};

// What a text's hole takes: an integer, or one as it was read.
template <typename V>
concept hole_value = std::integral<V> || std::same_as<V, echoed>;

namespace digits {

// The most places a number takes: twenty for any 64-bit value.
constexpr std::size_t most_places = 20;

namespace detail {

// The numbers 0 to 99 in two places each, leading_zero before a single digit.
consteval std::array<char, 200> pairs_of_digits(char leading_zero)
{
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[2 * i] = i < 10 ? leading_zero : static_cast<char>('0' + i / 10);
        t[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}

// The numbers 0 to 999 in the places each needs (or in three, 0s before
// it, where padded), each in one 32-bit entry: its digits from the lowest
// byte up, the count of them in the highest.
consteval std::array<std::uint32_t, 1000> texts_of_three_digits(bool padded)
{
    std::array<std::uint32_t, 1000> t{};
    for (std::uint32_t i = 0; i < 1000; ++i) {
        const std::uint32_t count = padded ? 3 : i < 10 ? 1 : i < 100 ? 2 : 3;
        std::uint32_t entry = count << 24;
        for (std::uint32_t k = 0, rest = i; k < count; ++k, rest /= 10)
            entry |= ('0' + rest % 10) << (8 * (count - 1 - k));
        t[i] = entry;
    }
    return t;
}

inline constexpr auto three_digit_texts = texts_of_three_digits(false);
inline constexpr auto padded_three_digit_texts = texts_of_three_digits(true);
// "00" to "99", and the same with a space for the leading 0 of 0 to 9.
inline constexpr auto digit_pairs = pairs_of_digits('0');
inline constexpr auto padded_pairs = pairs_of_digits(' ');

inline char* put_entry(char* p, std::uint32_t entry)
{
    std::memcpy(p, &entry, 4);
    return p + (entry >> 24);
}

char* put_large(char* p, std::uint32_t v);
char* put_wide(char* p, std::int64_t value);
char* put_wide_count(char* p, std::uint64_t v);

}  // namespace detail

// v in decimal, in the places it needs (at most ten), eight bytes after
// them written over.
inline char* put_unsigned(char* p, std::uint32_t v)
{
    // Below 1000, the most common numbers, one entry of a table: no
    // branch on how many digits, and no arithmetic.
    if (v < 1000)
        return detail::put_entry(p, detail::three_digit_texts[v]);
    // Up to six digits, as hours are, in two entries.
    if (v < 1000000)
        return detail::put_entry(detail::put_entry(p, detail::three_digit_texts[v / 1000]),
                                 detail::padded_three_digit_texts[v % 1000]);
    return detail::put_large(p, v);
}

// v from 0 to 999 in three places, 0s before it, a byte after them written
// over.
inline char* put_three_places(char* p, std::uint32_t v)
{
    return detail::put_entry(p, detail::padded_three_digit_texts[v]);
}

// v from 0 to 99 in two places, a 0 before a single digit.
inline char* put_two_digits(char* p, std::uint32_t v)
{
    std::memcpy(p, &detail::digit_pairs[2 * v], 2);
    return p + 2;
}

// v in decimal, in the places it needs (at most twenty), eight bytes
// after them written over.
inline char* put_digits(char* p, std::int64_t value)
{
    return static_cast<std::uint64_t>(value) > std::numeric_limits<std::uint32_t>::max()
               ? detail::put_wide(p, value)
               : put_unsigned(p, static_cast<std::uint32_t>(value));
}
inline char* put_digits(char* p, std::int32_t value)
{
    return value < 0 ? detail::put_wide(p, value) : put_unsigned(p, static_cast<std::uint32_t>(value));
}

// v, any count that 64 bits hold (a total past 2^63 too), in the places
// it needs, eight bytes after them written over.
inline char* put_count(char* p, std::uint64_t v)
{
    return v > std::numeric_limits<std::uint32_t>::max() ? detail::put_wide_count(p, v)
                                                         : put_unsigned(p, static_cast<std::uint32_t>(v));
}

// value as a text's hole of that width writes it (see text): minutes and
// seconds, the most common numbers of all, take their places from a table;
// the rest are written digit by digit, in more places than any width. A
// value of 32 bits (V is std::int32_t) is tested and written in 32 bits,
// which on a 32-bit machine are one register where 64 are two.
template <typename V>
inline char* put_number(char* p, V value, int width, bool zero_padded)
{
    if (static_cast<std::make_unsigned_t<V>>(value) >= 100)  // negative ones too
        return put_digits(p, value);
    if (value < 10 && width == 1) {
        *p = static_cast<char>('0' + value);
        return p + 1;
    }
    std::memcpy(p, &(zero_padded ? detail::digit_pairs : detail::padded_pairs)[2 * static_cast<std::size_t>(value)], 2);
    return p + 2;
}

template <std::integral V>
inline char* put_value(char* p, V value, int width, bool zero_padded)
{
    using number = std::conditional_t<std::is_signed_v<V> && sizeof value <= sizeof(std::int32_t), std::int32_t,
                                      std::int64_t>;
    return put_number(p, static_cast<number>(value), width, zero_padded);
}
// Echoed digits are the number in the places it needs: a plain %d.
inline char* put_value(char* p, echoed number, int width, bool zero_padded)
{
    if (number.digits.empty() || width != 1)
        return put_number(p, number.value, width, zero_padded);
    std::memcpy(p, number.digits.data(), 16);
    return p + number.digits.size();
}

}  // namespace digits
}  // namespace console
