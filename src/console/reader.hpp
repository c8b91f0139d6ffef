// Buffered input with the rules of a text-mode console, and the scans of a
// number and a word over it.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "duration/decimal.hpp"
#include "console/device.hpp"
#include "duration/words.hpp"
#include "console/writer.hpp"

namespace console {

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
    // writer::copy_from_buffer).
    std::string_view buffered() const { return {buf_ + pos_, end_ - pos_}; }
    void consume(std::size_t n) { pos_ += n; }
    // Reads on until the bytes not yet consumed hold b, fill the buffer, or
    // the input ends; where b is among them, or nullptr. A line the buffer
    // can hold is then in it whole, however its input was cut into reads.
    const char* fill_through(char b);

    // Where the reader stands in its buffer, and back to there: a caller
    // that takes several numbers from the buffer gives them all back where
    // one of them is not what it wants. Only what lies in the buffer may be
    // taken in between, never a refill.
    std::size_t mark() const { return pos_; }
    void rewind(std::size_t mark) { pos_ = mark; }

    // Takes white space and a number of at most 16 digits with no sign
    // (which the careful read_any_number is left), that lie whole in the
    // buffer before another byte, in one pass; false, taking nothing, for
    // any other. The digits are read eight at a time: the NUL after the
    // buffered bytes is no digit, so a second word is read only where it
    // still starts before that NUL. Where the digits have no leading 0, they
    // are the number's decimal text, and text is given them, to be written
    // again as they are; otherwise it is made empty.
    bool take_short_number(std::int64_t& value, std::string_view* text = nullptr)
    {
        const char* p = buf_ + pos_;
        while (is_white_space(*p))
            ++p;
        std::uint64_t magnitude = 0;
        const int n = decimal::leading_padded(p, std::numeric_limits<std::ptrdiff_t>::max(), magnitude);
        if (n == 0 || n > 16)
            return false;
        if (text)
            *text = *p == '0' && n > 1 ? std::string_view() : std::string_view(p, n);
        p += n;
        // A number that meets the NUL after the buffered bytes may go on.
        if (*p == '\0' && p == buf_ + end_)
            return false;
        pos_ = static_cast<std::size_t>(p - buf_);
        value = static_cast<std::int64_t>(magnitude);
        return true;
    }

    // Takes a line of the digit given that the line feed ending the line
    // before it begins, as batch input gives a choice of the menu, testing
    // the three bytes in one comparison; false, taking nothing, for any
    // other. A line feed read lies in the buffer: the bytes after it are NULs.
    bool take_digit_line(char digit)
    {
        std::uint32_t w;
        std::memcpy(&w, buf_ + pos_, sizeof w);
        if ((w & 0xFFFFFF) != ('\n' | static_cast<std::uint32_t>(digit) << 8 | '\n' << 16))
            return false;
        pos_ += 3;
        return true;
    }

    // Takes two lines of one or two digits each, that the line feed ending
    // the line before them begins, as batch input gives minutes and
    // seconds: read in machine words, the line feed after them left
    // unread, as after a number; false, taking nothing, for any other. The
    // second line's three bytes at most lie in the word read for the first
    // where it is 64 bits; a 32-bit one is read again.
    bool take_two_short_lines(std::int32_t& first, std::int32_t& second)
    {
        const char* const p = buf_ + pos_;
        const words::word w = words::load<words::word>(p);
        const int n = words::leading_digits(w >> 8);
        if ((w & 0xFF) != '\n' || n == 0 || n > 2 || (w >> (8 * (n + 1)) & 0xFF) != '\n')
            return false;
        const words::word rest = words::word_bytes >= 8 ? w >> (8 * (n + 2)) : words::load<words::word>(p + n + 2);
        const int m = words::leading_digits(rest);
        if (m == 0 || m > 2 || (rest >> (8 * m) & 0xFF) != '\n')
            return false;
        first = static_cast<std::int32_t>(words::value_of_digits(w >> 8, n));
        second = static_cast<std::int32_t>(words::value_of_digits(rest, m));
        pos_ += static_cast<std::size_t>(n + m + 2);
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
    // Reads after the bytes not yet consumed, which move to the buffer's
    // start; whether any came.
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

// The same, the common case first: a short number in the buffer. Callers
// that meet that case in a loop take it themselves, with take_short_number.
scan read_number(reader& in, std::int64_t& value);

// Consumes white space and then one run of other bytes; end if input ran out
// before the run began.
scan skip_token(reader& in);

}  // namespace console
