// Bytes eight at a time, in a 64-bit word: plain C++ for any 64-bit machine
// (on a 32-bit one, the compiler makes each word of two), no CPU extension.
// A word's first byte is its lowest, as the machines we build for load it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace words {

constexpr std::uint64_t each_byte(unsigned char b) { return std::uint64_t{0x0101010101010101} * b; }

static_assert(std::endian::native == std::endian::little,
              "a word's first byte must be its lowest: on this machine, swap the bytes in load");

// The eight bytes from p; all eight must be readable.
inline std::uint64_t load(const char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The high bit of each byte of w that is 0; exact for the lowest such byte
// (a byte above it may be marked wrongly, by a borrow that the lowest one
// started), which is all that first_marked reads.
constexpr std::uint64_t zero_bytes(std::uint64_t w) { return (w - each_byte(1)) & ~w & each_byte(0x80); }

// Which byte of the word the lowest mark is in; marks must not be 0.
constexpr int first_marked(std::uint64_t marks) { return std::countr_zero(marks) / 8; }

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

// How many of w's bytes, from the lowest, are decimal digits (0 to 8). Less
// '0', a digit is 0 to 9: a byte whose high bit is clear, and stays so
// when 0x76 is added. Below the first byte that is no digit, no byte
// borrows or carries, so that byte's mark is exact, which is all that
// first_marked reads.
constexpr int leading_digits(std::uint64_t w)
{
    const std::uint64_t d = w - each_byte('0');
    const std::uint64_t not_digits = (d | (d + each_byte(0x76))) & each_byte(0x80);
    return not_digits ? first_marked(not_digits) : 8;
}

// The value of w's lowest n bytes (1 <= n <= 8), which must be digits. Made
// digit values, they are moved to the top of the word behind zeros, which
// change no value (the bytes above them, which a borrow may have spoilt,
// are shifted out), and then joined in three steps, each making numbers of
// twice the digits from pairs.
constexpr std::uint32_t digits_value(std::uint64_t w, int n)
{
    std::uint64_t d = (w - each_byte('0')) << (8 * (8 - n));
    d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FF;      // 2-digit numbers in alternate bytes
    d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFF;    // 4-digit numbers in alternate 16-bit halves
    return static_cast<std::uint32_t>(d * 10000 + (d >> 32));  // the 8-digit number, in the low half
}

// The same; one or two digits (a choice, minutes, seconds) are quicker
// taken as they are than joined in three steps.
constexpr std::uint32_t value_of_digits(std::uint64_t w, int n)
{
    return n == 1   ? static_cast<std::uint32_t>(w & 0xF)
           : n == 2 ? static_cast<std::uint32_t>((w & 0xF) * 10 + (w >> 8 & 0xF))
                    : digits_value(w, n);
}

}  // namespace words
