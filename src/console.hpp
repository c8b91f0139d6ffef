// Console streams: buffered standard input and output with the rules of a
// text-mode console, over whatever device the platform gives.
#pragma once

#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "words.hpp"

namespace console {

// Where bytes come from or go to: a file descriptor, or a test's double.
// Both return the count moved (0 from read at the end of input), or -1 with
// errno set.
class device {
public:
    virtual std::ptrdiff_t read(char* buf, std::size_t size) = 0;
    virtual std::ptrdiff_t write(const char* buf, std::size_t size) = 0;
    // Done with the device for good: 0, or -1 with errno set where some file
    // systems report only now that earlier output was lost.
    virtual int close() { return 0; }

protected:
    ~device() = default;
};

// How the program's lines end: in CR LF, as a text-mode console writes them,
// or in LF alone, as on Linux.
enum class line_end { crlf, lf };

// A program text, made at compile time: each LF already written as the line
// end, and holes for integers, where "%d" takes the places the number needs,
// "%2d" at least two with a space on the left and "%02d" at least two with a
// 0 on the left. No other width is made.
struct text {
    static constexpr std::size_t capacity = 256, max_holes = 8;
    struct hole {
        std::size_t at;
        int width;
        bool zero_padded;
    };

    template <std::size_t N>
    consteval text(const char (&s)[N], line_end end)
    {
        for (std::size_t i = 0; i + 1 < N; ++i) {
            if (s[i] == '%') {
                int width = 1;
                const bool zero_padded = s[i + 1] == '0';
                i += zero_padded;
                if (s[i + 1] == '2')
                    width = s[++i] - '0';
                if (s[++i] != 'd' || holes_size == max_holes || (zero_padded && width != 2))
                    not_a_text_of_ours();
                holes[holes_size++] = {size, width, zero_padded};
                continue;
            }
            if (s[i] == '\n' && end == line_end::crlf)
                append('\r');
            append(s[i]);
        }
    }

    // This text, then next: the two as one print, which makes its room and
    // is shown on a terminal once.
    consteval text then(const text& next) const
    {
        text both = *this;
        for (std::size_t i = 0; i < next.holes_size; ++i) {
            if (both.holes_size == max_holes)
                not_a_text_of_ours();
            both.holes[both.holes_size++] = {size + next.holes[i].at, next.holes[i].width, next.holes[i].zero_padded};
        }
        for (std::size_t i = 0; i < next.size; ++i)
            both.append(next.bytes[i]);
        return both;
    }

    // Where the run of bytes before hole i (or, for holes_size, the last run)
    // begins and ends.
    constexpr std::size_t run_from(std::size_t i) const { return i == 0 ? 0 : holes[i - 1].at; }
    constexpr std::size_t run_to(std::size_t i) const { return i == holes_size ? size : holes[i].at; }

    char bytes[capacity] = {};
    std::size_t size = 0;
    hole holes[max_holes] = {};
    std::size_t holes_size = 0;

private:
    consteval text() = default;
    consteval void append(char c)
    {
        if (size == capacity)
            not_a_text_of_ours();
        bytes[size++] = c;
    }
    // Not constexpr: reaching it makes the text fail to compile.
    static void not_a_text_of_ours();
};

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
    template <text t, std::integral... I>
    void print(I... values)
    {
        put<t>(values...);
        if (show_each_print_)
            flush();
    }

    // The same, as part of a print that is not yet whole: shown on a
    // terminal only by the next print, write or shown().
    template <text t, std::integral... I>
    void put(I... values)
    {
        static_assert(sizeof...(I) == t.holes_size, "one value for each hole");
        char* p = room(t.size + sizeof...(I) * most_places);
        [&]<std::size_t... i>(std::index_sequence<i...>) {
            ((p = copy(p, t.bytes + t.run_from(i), t.run_to(i) - t.run_from(i)),
              p = put_number(p, static_cast<std::int64_t>(values), t.holes[i].width, t.holes[i].zero_padded)),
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
    // The same, for bytes after which sixteen can be read: the few bytes
    // most puts are go in one copy of sixteen, of a size known to the
    // compiler, the bytes after them written over.
    void put_from_buffer(std::string_view bytes)
    {
        if (bytes.size() <= 16 && buffer_size - used_ >= 16) {
            std::memcpy(buf_ + used_, bytes.data(), 16);
            used_ += bytes.size();
        } else {
            put(bytes);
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
    char* put_digits(char* p, std::int64_t value)
    {
        return static_cast<std::uint64_t>(value) > std::numeric_limits<std::uint32_t>::max()
                   ? put_wide(p, value)
                   : put_unsigned(p, static_cast<std::uint32_t>(value));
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

constexpr int end_of_input = -1;

// Reads through a buffer with one byte of lookahead. The end of input is
// sticky: once seen, the device is not asked again, as a console's user who
// typed the end-of-input key once means it. So is a read error. Held output
// of the tied writer goes out before the device is asked for more, so that a
// prompt always stands before the wait for its answer.
class reader {
public:
    static constexpr std::size_t buffer_size = 64 * 1024;

    // With ctrl_z_ends, a Ctrl+Z byte (0x1A) ends the input where it stands,
    // as it does in a redirected text-mode stream.
    reader(device& dev, writer* tie, bool ctrl_z_ends)
        : dev_(dev), tie_(tie), ctrl_z_ends_(ctrl_z_ends)
    {
        // Only what follows the buffered bytes (none yet) needs a value: the
        // rest is written by each read before it is looked at, and left
        // alone the 64 KiB are not even touched by a run that reads little.
        std::memset(buf_, 0, padding);
    }

    // Whether a Ctrl+Z ends the input: said before the first read, by a
    // program for which it is data.
    void set_ctrl_z_ends(bool ends)
    {
        assert(before_ == 0 && end_ == 0);
        ctrl_z_ends_ = ends;
    }

    int peek() { return pos_ < end_ || refill() ? static_cast<unsigned char>(buf_[pos_]) : end_of_input; }
    void skip() { ++pos_; }  // only after peek gave a byte

    // Consumes the bytes for which take says yes, a buffer's run at a time;
    // returns the first for which it says no, left unread, or end_of_input.
    // The NUL after the buffered bytes ends every run: take must say no to
    // a NUL.
    template <typename Take>
    int take_while(Take take)
    {
        do {
            const char* p = buf_ + pos_;
            while (take(*p))
                ++p;
            pos_ = static_cast<std::size_t>(p - buf_);
            if (pos_ < end_)
                return static_cast<unsigned char>(*p);
        } while (refill());
        return end_of_input;
    }

    // The same, each byte taken also put to out.
    template <typename Take>
    int copy_while(writer& out, Take take)
    {
        do {
            const char* const from = buf_ + pos_;
            const char* p = from;
            while (take(*p))
                ++p;
            out.put(std::string_view(from, static_cast<std::size_t>(p - from)));
            pos_ = static_cast<std::size_t>(p - buf_);
            if (pos_ < end_)
                return static_cast<unsigned char>(*p);
        } while (refill());
        return end_of_input;
    }

    // The bytes in the buffer not yet consumed, for a caller that takes
    // them whole, and consume(n) to take the first n of them. Sixteen bytes
    // can be read from any of them (words::find_byte, eight at a time, and
    // writer::put_from_buffer).
    std::string_view buffered() const { return {buf_ + pos_, end_ - pos_}; }
    void consume(std::size_t n) { pos_ += n; }

    // Takes white space and a number of at most 16 digits, with its sign,
    // that lie whole in the buffer before another byte, in one pass; false,
    // taking nothing, for any other. The digits are read eight at a time:
    // the NUL after the buffered bytes is no digit, so a second word is read
    // only where it still starts before that NUL.
    bool take_short_number(std::int64_t& value)
    {
        const char* p = buf_ + pos_;
        while (is_white_space(*p))
            ++p;
        const bool negative = *p == '-';
        p += negative || *p == '+';
        // The NUL after the buffered bytes ends the digits.
        std::uint64_t magnitude = 0;
        const int n = words::leading_number(p, std::numeric_limits<std::ptrdiff_t>::max(), magnitude);
        if (n == 0 || n > 16)
            return false;
        p += n;
        // A number that meets the NUL after the buffered bytes may go on.
        if (*p == '\0' && p == buf_ + end_)
            return false;
        pos_ = static_cast<std::size_t>(p - buf_);
        value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
        return true;
    }

    // Space, tab, LF, VT, FF or CR: a bit each in one word, so that a byte
    // is tested with one comparison and one shift.
    static bool is_white_space(char c)
    {
        constexpr std::uint64_t white = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\v' | 1ull << '\f' |
                                        1ull << '\r';
        const auto b = static_cast<unsigned char>(c);
        return b <= ' ' && (white >> b & 1);
    }

    bool eof() const { return eof_; }
    // errno of the read that failed, or 0.
    int error() const { return error_; }
    // Bytes consumed so far.
    std::uint64_t consumed() const { return before_ + pos_; }

private:
    bool refill();

    device& dev_;
    writer* tie_;
    bool ctrl_z_ends_;
    bool cut_ = false;  // the buffer ends at a Ctrl+Z
    bool eof_ = false;
    int error_ = 0;
    std::uint64_t before_ = 0;  // bytes in the buffers before this one
    std::size_t pos_ = 0, end_ = 0;
    // The bytes read, then a NUL: a scan need not test for the end of the
    // bytes until it meets a byte it does not take. Then fifteen bytes more,
    // so that sixteen can be read from any byte read; all sixteen are 0.
    static constexpr std::size_t padding = 16;
    char buf_[buffer_size + padding];
};

enum class scan { ok, mismatch, end };

// Reads an optionally signed decimal number of any length after white space,
// held at the 64-bit limits; the byte after it stays unread. With no digit,
// a sign is still consumed, and the result is end only at the end of input.
scan read_any_number(reader& in, std::int64_t& value);

// The same, with the common case inline: a short number in the buffer.
inline scan read_number(reader& in, std::int64_t& value)
{
    return in.take_short_number(value) ? scan::ok : read_any_number(in, value);
}

// Consumes white space and then one run of other bytes; end if input ran out
// before the run began.
scan skip_token(reader& in);

// The name the program was started by, for its messages; "hmsconv" where it
// was started by none.
const char* program_name();

// What the line that tells why output failed says between the program's
// name and the reason, asked for only once output has failed. A program
// that speaks its user's language gives them in that language here, and
// readies strerror to give the reason in it too.
inline const char* (*cannot_write_words)() = [] { return "cannot write standard output"; };

// Writes into buf (of size bytes) the line "NAME: WHAT: REASON" in which the
// program of that name tells why output failed with the error; returns its
// length. The name is shown as put_shown shows a text from outside, its
// first longest_program_name bytes at most; failure_line_size bytes hold any
// such line whole, the name at its longest shown.
constexpr std::size_t longest_program_name = 255, failure_line_size = 4 * longest_program_name + 512;
std::size_t failure_line(std::string_view name, std::string_view what, int error, char* buf, std::size_t size);

// The standard streams. Standard error, where there is a command line to
// complain of, shows each print at once and ignores failures.
extern writer out;
extern writer err;
extern reader in;

// Closes standard output and gives back status; where output is lost even
// then, the program ends as on any failed write.
inline int finish(int status)
{
    out.close();
    return status;
}

}  // namespace console
