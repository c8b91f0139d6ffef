// Buffered output with the rules of a text-mode console.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "console/device.hpp"
#include "console/text.hpp"

namespace console {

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

}  // namespace detail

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

// Holds output until its buffer is full, input is awaited or flush is called;
// on a terminal, shows every print at once. The first failed write goes to
// the failure handler; output after it is dropped. Output after hold() is
// kept back from every flush but the one that makes room in a full buffer,
// until release() lets it go or drop_held() takes it back.
class writer {
public:
    using failure_handler = void (*)(int error);
    static constexpr std::size_t buffer_size = 64 * 1024;

    writer(device& dev, bool show_each_print, failure_handler on_failure)
        : dev_(dev), show_each_print_(show_each_print), on_failure_(on_failure)
    {
    }

    // Writes t with its holes filled by values, in order. The text is known
    // here, so each of its runs is a copy of a size known to the compiler,
    // and room for the whole print is made once.
    template <text t, hole_value... I>
    void print(I... values)
    {
        put<t>(values...);
        if (show_each_print_)
            flush();
    }

    // The same, as part of a print that is not yet whole: shown on a
    // terminal only by the next print, write or shown().
    template <text t, hole_value... I>
    void put(I... values)
    {
        static_assert(sizeof...(I) == t.holes_size, "one value for each hole");
        char* p = room(t.size + sizeof...(I) * most_places);
        [&]<std::size_t... i>(std::index_sequence<i...>) {
            ((p = copy(p, t.bytes + t.run_from(i), t.run_to(i) - t.run_from(i)),
              p = put_value(p, values, t.holes[i].width, t.holes[i].zero_padded)),
             ...);
        }(std::make_index_sequence<sizeof...(I)>());
        constexpr std::size_t last = t.holes_size;
        p = copy(p, t.bytes + t.run_from(last), t.run_to(last) - t.run_from(last));
        used_ = static_cast<std::size_t>(p - buf_);
    }

    // Writes bytes as they are, with no line end made of their LFs.
    void write(std::string_view bytes)
    {
        put(bytes);
        if (show_each_print_)
            flush();
    }

    // The same, as part of a print that is not yet whole.
    void put(std::string_view bytes)
    {
        if (bytes.size() <= buffer_size - used_) {
            std::memcpy(buf_ + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        } else {
            put_long(bytes);
        }
    }
    void put(char byte)
    {
        *room(1) = byte;
        ++used_;
    }

    // At most size bytes made in place, as part of a print: make(p) writes
    // them from p and returns where they end.
    template <typename Make>
    void put_made(std::size_t size, Make make)
    {
        used_ = static_cast<std::size_t>(make(room(size)) - buf_);
    }
    // For make: v in decimal, in the places it needs (at most ten), eight
    // bytes after them written over; v from 0 to 99 in two places, a 0
    // before a single digit.
    static char* put_unsigned(char* p, std::uint32_t v)
    {
        // Below 1000, the most common numbers, one entry of a table: no
        // branch on how many digits, and no arithmetic.
        if (v < 1000)
            return put_entry(p, three_digit_texts[v]);
        // Up to six digits, as hours are, in two entries.
        if (v < 1000000)
            return put_entry(put_entry(p, three_digit_texts[v / 1000]), padded_three_digit_texts[v % 1000]);
        return put_large(p, v);
    }
    static char* put_two_digits(char* p, std::uint32_t v) { return copy(p, &digit_pairs[2 * v], 2); }
    // v in decimal, in the places it needs (at most twenty), eight bytes
    // after them written over.
    static char* put_digits(char* p, std::int64_t value)
    {
        return static_cast<std::uint64_t>(value) > std::numeric_limits<std::uint32_t>::max()
                   ? put_wide(p, value)
                   : put_unsigned(p, static_cast<std::uint32_t>(value));
    }
    // bytes, after which sixteen can be read (as in a reader's buffer), the
    // sixteen bytes after them written over: the few bytes most copies are
    // go in one copy of sixteen, of a size known to the compiler.
    static char* copy_from_buffer(char* p, std::string_view bytes)
    {
        if (bytes.size() <= 16)
            std::memcpy(p, bytes.data(), 16);
        else
            std::memcpy(p, bytes.data(), bytes.size());
        return p + bytes.size();
    }

    // Whether each print is shown as it is made, as on a terminal.
    bool shows_each_print() const { return show_each_print_; }

    // The print made of the puts before is whole: a terminal shows it now.
    void shown()
    {
        if (show_each_print_)
            flush();
    }

    void hold() { held_from_ = used_; }
    void release() { held_from_ = not_held; }
    // Takes back what was put since hold(), where no flush has had to write it.
    void drop_held()
    {
        if (held_from_ != not_held)
            used_ = held_from_;
        release();
    }

    void flush();
    // Flushes and closes the device, a failing close counting as a failed
    // write: the last output may be lost there and nowhere before.
    void close();
    // errno of the first failed write, or 0.
    int error() const { return error_; }

private:
    // The most places a number takes: twenty for any 64-bit value.
    static constexpr std::size_t most_places = 20;

    // Where size bytes can be written, after making room if they do not fit.
    char* room(std::size_t size)
    {
        if (size > buffer_size - used_)
            make_room(size);
        return buf_ + used_;
    }
    // Flushes what is not held; where the held output fills the buffer, that too.
    void make_room(std::size_t size);
    void put_long(std::string_view bytes);
    void write_out(std::size_t size);
    static char* copy(char* p, const char* bytes, std::size_t size)
    {
        std::memcpy(p, bytes, size);
        return p + size;
    }
    char* put_value(char* p, std::integral auto value, int width, bool zero_padded)
    {
        return put_number(p, static_cast<std::int64_t>(value), width, zero_padded);
    }
    // Echoed digits are the number in the places it needs: a plain %d.
    char* put_value(char* p, echoed number, int width, bool zero_padded)
    {
        if (number.digits.empty() || width != 1)
            return put_number(p, number.value, width, zero_padded);
        std::memcpy(p, number.digits.data(), 16);
        return p + number.digits.size();
    }
    // Minutes and seconds, the most common numbers of all, take their places
    // from a table; the rest are written digit by digit, in more places than
    // any width.
    char* put_number(char* p, std::int64_t value, int width, bool zero_padded)
    {
        if (static_cast<std::uint64_t>(value) >= 100)  // negative ones too
            return put_digits(p, value);
        if (value < 10 && width == 1) {
            *p = static_cast<char>('0' + value);
            return p + 1;
        }
        return copy(p, &(zero_padded ? digit_pairs : padded_pairs)[2 * static_cast<std::size_t>(value)], 2);
    }
    static char* put_wide(char* p, std::int64_t value);

    static char* put_large(char* p, std::uint32_t v);
    static char* put_entry(char* p, std::uint32_t entry)
    {
        std::memcpy(p, &entry, 4);
        return p + (entry >> 24);
    }

    static constexpr auto three_digit_texts = detail::texts_of_three_digits(false);
    static constexpr auto padded_three_digit_texts = detail::texts_of_three_digits(true);
    // "00" to "99", and the same with a space for the leading 0 of 0 to 9.
    static constexpr auto digit_pairs = detail::pairs_of_digits('0');
    static constexpr auto padded_pairs = detail::pairs_of_digits(' ');

    device& dev_;
    bool show_each_print_;
    failure_handler on_failure_;
    int error_ = 0;
    std::size_t used_ = 0;  // at most buffer_size
    static constexpr std::size_t not_held = static_cast<std::size_t>(-1);
    std::size_t held_from_ = not_held;  // at most used_, where held
    char buf_[buffer_size];
};

}  // namespace console
