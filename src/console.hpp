// Console streams: buffered standard input and output with the rules of a
// text-mode console, over whatever device the platform gives.
#pragma once

#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace console {

// Where bytes come from or go to: a file descriptor, or a test's double.
// Both return the count moved (0 from read at the end of input), or -1 with
// errno set.
class device {
public:
    virtual std::ptrdiff_t read(char* buf, std::size_t size) = 0;
    virtual std::ptrdiff_t write(const char* buf, std::size_t size) = 0;

protected:
    ~device() = default;
};

// How the program's lines end: in CR LF, as a text-mode console writes them,
// or in LF alone, as on Linux.
enum class line_end { crlf, lf };

// A program text, made at compile time: each LF already written as the line
// end, and holes for integers, where "%d" takes the places the number needs
// and "%2d" at least two, with a space on the left. No other width is made:
// every number that is not written in 32 bits takes two places anyway.
struct text {
    static constexpr std::size_t capacity = 128, max_holes = 8;
    // Bytes are copied in blocks of this size: every text leaves room for the
    // last block to run over its end.
    static constexpr std::size_t block = 16;
    struct hole {
        std::size_t at;
        int width;
    };

    template <std::size_t N>
    consteval text(const char (&s)[N], line_end end = line_end::crlf)
    {
        for (std::size_t i = 0; i + 1 < N; ++i) {
            if (s[i] == '%') {
                int width = 1;
                if (s[i + 1] == '2')
                    width = s[++i] - '0';
                if (s[++i] != 'd' || holes_size == max_holes)
                    not_a_text_of_ours();
                holes[holes_size++] = {size, width};
                continue;
            }
            if (s[i] == '\n' && end == line_end::crlf)
                append('\r');
            append(s[i]);
        }
    }

    char bytes[capacity] = {};
    std::size_t size = 0;
    hole holes[max_holes] = {};
    std::size_t holes_size = 0;

private:
    consteval void append(char c)
    {
        if (size == capacity - block)
            not_a_text_of_ours();
        bytes[size++] = c;
    }
    // Not constexpr: reaching it makes the text fail to compile.
    static void not_a_text_of_ours();
};

// Holds output until its buffer is full, input is awaited or flush is called;
// on a terminal, shows every print at once. The first failed write goes to
// the failure handler; output after it is dropped.
class writer {
public:
    using failure_handler = void (*)(int error);
    static constexpr std::size_t buffer_size = 64 * 1024;

    writer(device& dev, bool show_each_print, failure_handler on_failure)
        : dev_(dev), show_each_print_(show_each_print), on_failure_(on_failure)
    {
    }

    // Writes t with its holes filled by values, in order.
    template <std::integral... I>
    void print(const text& t, I... values)
    {
        assert(sizeof...(values) == t.holes_size);
        const std::int64_t v[] = {static_cast<std::int64_t>(values)..., 0};
        std::size_t from = 0;
        for (std::size_t i = 0; i < sizeof...(values); ++i) {
            put(t.bytes + from, t.holes[i].at - from);
            put_integer(v[i], t.holes[i].width);
            from = t.holes[i].at;
        }
        put(t.bytes + from, t.size - from);
        if (show_each_print_)
            flush();
    }

    // Writes bytes as they are, with no line end made of their LFs.
    void write(std::string_view bytes);

    void flush();
    // errno of the first failed write, or 0.
    int error() const { return error_; }

private:
    // Takes a run of a text's bytes, as whole blocks: what lands past the
    // run is overwritten by what comes next, or never written out.
    void put(const char* bytes, std::size_t size)
    {
        if (size > buffer_size - used_)
            flush();
        for (std::size_t i = 0; i < size; i += text::block)
            std::memcpy(buf_ + used_ + i, bytes + i, text::block);
        used_ += size;
    }
    // Minutes and seconds, the most common numbers of all, take two places
    // from a table; the rest are written digit by digit.
    void put_integer(std::int64_t value, int width)
    {
        if (value >= 10 && value < 100 && used_ <= buffer_size - 2) {
            std::memcpy(buf_ + used_, &digit_pairs[2 * static_cast<std::size_t>(value)], 2);
            used_ += 2;
        } else {
            put_digits(value, width);
        }
    }
    void put_digits(std::int64_t value, int width);

    // "00" to "99".
    static constexpr auto digit_pairs = [] {
        std::array<char, 200> t{};
        for (int i = 0; i < 100; ++i) {
            t[2 * i] = static_cast<char>('0' + i / 10);
            t[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
        return t;
    }();

    device& dev_;
    bool show_each_print_;
    failure_handler on_failure_;
    int error_ = 0;
    std::size_t used_ = 0;  // at most buffer_size
    char buf_[buffer_size + text::capacity];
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

    bool eof() const { return eof_; }
    bool error() const { return error_; }
    // Bytes consumed so far.
    std::uint64_t consumed() const { return before_ + pos_; }

private:
    bool refill();

    device& dev_;
    writer* tie_;
    bool ctrl_z_ends_;
    bool cut_ = false;  // the buffer ends at a Ctrl+Z
    bool eof_ = false;
    bool error_ = false;
    std::uint64_t before_ = 0;  // bytes in the buffers before this one
    std::size_t pos_ = 0, end_ = 0;
    // The bytes read, then a NUL: a scan need not test for the end of the
    // bytes until it meets a byte it does not take.
    char buf_[buffer_size + 1] = {};
};

enum class scan { ok, mismatch, end };

// Reads an optionally signed decimal number of any length after white space,
// held at the 64-bit limits; the byte after it stays unread. With no digit,
// a sign is still consumed, and the result is end only at the end of input.
scan read_number(reader& in, std::int64_t& value);

// Consumes white space and then one run of other bytes; end if input ran out
// before the run began.
scan skip_token(reader& in);

// The name the program was started by, for its messages.
const char* program_name();

// Writes into buf (of size bytes) the line in which the program of that name
// tells why output failed with the error; returns its length.
std::size_t failure_line(std::string_view name, int error, char* buf, std::size_t size);

// The standard streams. Standard error, where there is a command line to
// complain of, shows each print at once and ignores failures.
extern writer out;
extern writer err;
extern reader in;

}  // namespace console
