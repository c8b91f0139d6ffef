// Bytes several at a time, in a word: plain C++ for any machine, no CPU
// extension. A word's first byte is its lowest, as the machines we build for
// load it.
#pragma once

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace words {

// The machine's word, in which the digits of a number are read: 64 bits on
// x86-64, 32 on i686 (hmsconv.exe), where a 64-bit word would be a pair of
// registers, each step on it two instructions or three and its count of
// trailing zeros a call. The searches of a line's bytes keep their 64-bit
// words (each_byte and load unless told), as their callers' marks take them.
using word = std::uintptr_t;
constexpr int word_bytes = sizeof(word);

template <std::unsigned_integral W = std::uint64_t>
constexpr W each_byte(unsigned char b)
{
    return static_cast<W>(~W{0} / 0xFF * b);
}

static_assert(std::endian::native == std::endian::little,
              "a word's first byte must be its lowest: on this machine, swap the bytes in load");

// The word of bytes from p; all of them must be readable.
template <std::unsigned_integral W = std::uint64_t>
inline W load(const char* p)
{
    W w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The high bit of each byte of w that is 0; exact for the lowest such byte
// (a byte above it may be marked wrongly, by a borrow that the lowest one
// started), which is all that first_marked reads.
template <std::unsigned_integral W>
constexpr W zero_bytes(W w) { return (w - each_byte<W>(1)) & ~w & each_byte<W>(0x80); }

// The high bit of each byte of w below n (at most 0x80), as exact as
// zero_bytes is.
template <std::unsigned_integral W>
constexpr W bytes_below(W w, unsigned char n) { return (w - each_byte<W>(n)) & ~w & each_byte<W>(0x80); }

// Which byte of the word the lowest mark is in; marks must not be 0.
template <std::unsigned_integral W>
constexpr int first_marked(W marks) { return std::countr_zero(marks) / 8; }

// The first byte at or after p and before end that marks (a word's bytes'
// high bits from a word, right for its lowest mark at least) marks, or end.
// The eight bytes from any point before end must be readable: a buffer
// searched this way has seven bytes to spare after end.
template <typename Marks>
const char* find_marked(const char* p, const char* end, Marks marks)
{
    for (; p < end; p += 8) {
        if (const std::uint64_t m = marks(load(p))) {
            const char* const found = p + first_marked(m);
            return found < end ? found : end;
        }
    }
    return end;
}

// The first byte c at or after p and before end, or end, as find_marked.
inline const char* find_byte(const char* p, const char* end, char c)
{
    const std::uint64_t cs = each_byte(static_cast<unsigned char>(c));
    return find_marked(p, end, [cs](std::uint64_t w) { return zero_bytes(w ^ cs); });
}

// The high bit of each of w's bytes that is no decimal digit. Less '0', a
// digit is 0 to 9: a byte whose high bit is clear, and stays so when 0x76
// is added. Below the first byte that is no digit, no byte borrows or
// carries, so that the marks are exact up to that byte's, which is all that
// is read of them.
template <std::unsigned_integral W>
constexpr W not_digit_marks(W w)
{
    const W d = w - each_byte<W>('0');
    return (d | (d + each_byte<W>(0x76))) & each_byte<W>(0x80);
}

// How many of w's bytes, from the lowest, are decimal digits (0 to all of
// them).
template <std::unsigned_integral W>
constexpr int leading_digits(W w)
{
    const W not_digits = not_digit_marks(w);
    return not_digits ? first_marked(not_digits) : static_cast<int>(sizeof w);
}

// Whether w's two lowest bytes, and not the third, are decimal digits.
template <std::unsigned_integral W>
constexpr bool leads_two_digits(W w)
{
    return (not_digit_marks(w) & 0xFFFFFF) == 0x800000;
}

// A fixed run of eight bytes, as programs write a duration's last parts
// (":34.567" and the byte after it): '9' a decimal digit, any other byte
// itself, and last, where it ends before the word does, '_', a byte that
// is no digit, or '?', any byte. Less base, a word of that shape is 0 to 9
// in each byte of a digit and 0 in each of a byte itself: a byte past
// those has its high bit set once step is added, one below them has it
// already. Where every byte below the '_' holds, none borrows or carries,
// so that the marks are exact up to it, and the '_' is marked exactly
// where it is no digit; the marks of a '?' are not looked at.
struct shape {
    std::uint64_t base, step, marked, looked_at;
};

// Not constexpr, nor defined: a '_' before a shape's last byte, whose
// borrow would spoil the bytes above it, or a '?' before one looked at,
// fails to compile.
void no_byte_after_the_last_of_a_shape();

consteval shape shape_of(const char (&bytes)[9])
{
    shape s = {0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
        const char b = bytes[k];
        if ((b == '_' && k != 7) || (b != '?' && k > 0 && bytes[k - 1] == '?'))
            no_byte_after_the_last_of_a_shape();
        if (b == '?')
            continue;
        const bool digit = b == '9' || b == '_';
        s.base |= std::uint64_t{static_cast<unsigned char>(digit ? '0' : b)} << (8 * k);
        s.step |= std::uint64_t{digit ? 0x76u : 0x7Fu} << (8 * k);
        s.marked |= std::uint64_t{b == '_' ? 0x80u : 0u} << (8 * k);
        s.looked_at |= std::uint64_t{0x80} << (8 * k);
    }
    return s;
}

// Whether w has that shape; where it has, w - s.base is each digit's value.
constexpr bool has_shape(std::uint64_t w, shape s)
{
    const std::uint64_t d = w - s.base;
    return ((d | (d + s.step)) & s.looked_at) == s.marked;
}

// The two-digit numbers of a shape's digit values (a word less its base),
// each in the byte of its first digit: values >> 8k & 0xFF for the pair at
// k. Every pair of digits is 99 at most and carries into no other.
constexpr std::uint64_t pairs_value(std::uint64_t values) { return values * 10 + (values >> 8); }

// The value of w's lowest n bytes (1 <= n <= its bytes), which must be
// digits. Made digit values, they are moved to the top of the word behind
// zeros, which change no value (the bytes above them, which a borrow may
// have spoilt, are shifted out), and then joined in steps, each making
// numbers of twice the digits from pairs: two steps in a 32-bit word, three
// in a 64-bit one, the number left in the low half.
template <std::unsigned_integral W>
constexpr std::uint32_t digits_value(W w, int n)
{
    W d = (w - each_byte<W>('0')) << (8 * (static_cast<int>(sizeof w) - n));
    d = (d * 10 + (d >> 8)) & (~W{0} / 0x101);        // 2-digit numbers in alternate bytes
    d = (d * 100 + (d >> 16)) & (~W{0} / 0x10001);    // 4-digit numbers in alternate 16-bit halves
    if constexpr (sizeof w == 8)
        d = d * 10000 + (d >> 32);                    // the 8-digit number
    return static_cast<std::uint32_t>(d);
}

// The same; one or two digits (a choice, minutes, seconds) are quicker
// taken as they are than joined in steps.
template <std::unsigned_integral W>
constexpr std::uint32_t value_of_digits(W w, int n)
{
    return n == 1   ? static_cast<std::uint32_t>(w & 0xF)
           : n == 2 ? static_cast<std::uint32_t>((w & 0xF) * 10 + (w >> 8 & 0xF))
                    : digits_value(w, n);
}

// The decimal digits that begin the eight bytes from p (all of them
// readable), at most `most` of them: how many (0 to 8), with their value in
// value where there are any. In machine words: one word of a 64-bit
// machine, or two of a 32-bit one, the second read only where the first is
// all digits.
inline int leading_eight(const char* p, std::ptrdiff_t most, std::uint32_t& value)
{
    static constexpr std::uint32_t powers_of_ten[] = {1, 10, 100, 1000, 10000};
    const word w = load<word>(p);
    const int n = static_cast<int>(std::min<std::ptrdiff_t>(leading_digits(w), most));
    if (n < word_bytes) {
        if (n > 0)
            value = value_of_digits(w, n);
        return n;
    }
    value = value_of_digits(w, word_bytes);
    if constexpr (word_bytes < 8) {
        const word second = load<word>(p + word_bytes);
        const int m = static_cast<int>(std::min<std::ptrdiff_t>(leading_digits(second), most - word_bytes));
        if (m > 0)
            value = value * powers_of_ten[m] + value_of_digits(second, m);
        return word_bytes + m;
    }
    return n;
}

}  // namespace words
