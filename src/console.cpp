#include "console.hpp"

#include "shown_text.hpp"
#include "words.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

namespace console {

// Writes the first size bytes of the buffer and moves the rest to its start.
void writer::write_out(std::size_t size)
{
    std::size_t done = 0;
    while (done < size && error_ == 0) {
        const std::ptrdiff_t n = dev_.write(buf_ + done, size - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else {
            // A device that takes nothing without saying why would have us loop forever.
            error_ = n < 0 ? errno : EIO;
            on_failure_(error_);
        }
    }
    std::memmove(buf_, buf_ + size, used_ - size);
    used_ -= size;
    if (held_from_ != not_held)
        held_from_ -= std::min(held_from_, size);
}

void writer::flush() { write_out(held_from_ == not_held ? used_ : held_from_); }

void writer::make_room(std::size_t size)
{
    // Held output is kept back while the rest can make the room; memory stays
    // bounded, so where it cannot, the held output goes too.
    if (held_from_ != not_held && used_ - held_from_ + size > buffer_size)
        release();
    flush();
}

void writer::close()
{
    release();
    flush();
    if (error_ == 0 && dev_.close() < 0) {
        error_ = errno;
        on_failure_(error_);
    }
}

void writer::put_long(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (used_ == buffer_size)
            make_room(1);
        const std::size_t n = std::min(bytes.size(), buffer_size - used_);
        std::memcpy(buf_ + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

namespace {

// How many decimal digits v has: from its bit length, which gives the count
// or one less, and one comparison to tell which. 0 is taken as 1, which has
// the one digit that 0 is written with; 1 changes no other count, the powers
// of ten from 10 up being even.
int digits_of(std::uint32_t v)
{
    static constexpr std::uint32_t powers[] = {1,      10,      100,      1000,      10000,
                                              100000, 1000000, 10000000, 100000000, 1000000000};
    v |= 1;
    const int guess = (std::bit_width(v) * 1233) >> 12;  // 1233 / 4096 is just over log10(2)
    return guess + (v >= powers[guess]);
}

}  // namespace

char* writer::put_wide(char* p, std::int64_t value) { return std::to_chars(p, p + most_places, value).ptr; }

char* writer::put_large(char* p, std::uint32_t v)
{
    // Eight digits at once, the last n of them kept: no branch on how many
    // there are, which no predictor could guess for numbers of every size.
    constexpr std::uint32_t eight_digits = 100000000;
    if (v >= eight_digits) {
        p = put_unsigned(p, v / eight_digits);
        const std::uint64_t text = words::eight_digit_text(v % eight_digits);
        std::memcpy(p, &text, 8);
        return p + 8;
    }
    const int n = digits_of(v);
    const std::uint64_t text = words::eight_digit_text(v) >> (8 * (8 - n));
    std::memcpy(p, &text, 8);
    return p + n;
}

bool reader::refill()
{
    if (eof_ || error_)
        return false;
    if (cut_) {
        eof_ = true;
        return false;
    }
    if (tie_)
        tie_->flush();
    std::ptrdiff_t n;
    while ((n = dev_.read(buf_, buffer_size)) < 0 && errno == EINTR) {
    }
    if (n <= 0) {
        if (n == 0)
            eof_ = true;
        else
            error_ = errno != 0 ? errno : EIO;
        return false;
    }
    before_ += end_;
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    if (ctrl_z_ends_) {
        if (const void* z = std::memchr(buf_, 0x1A, end_)) {
            end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buf_);
            cut_ = true;
        }
    }
    std::memset(buf_ + end_, 0, padding);
    return end_ > 0 || refill();
}

std::size_t failure_line(std::string_view name, std::string_view what, int error, char* buf, std::size_t size)
{
    // A file's name is at most 255 bytes; only whoever started us can give a
    // longer one (exec -a), and that is cut so that the reason stays whole.
    char shown[4 * longest_program_name];
    std::size_t taken;
    const std::string_view parts[] = {{shown, put_shown(name, longest_program_name, shown, taken)}, ": ", what, ": ",
                                      std::strerror(error)};
    std::size_t used = 0;
    assert(size > 0);
    for (const std::string_view part : parts) {
        const std::size_t n = std::min(part.size(), size - 1 - used);
        std::memcpy(buf + used, part.data(), n);
        used += n;
    }
    buf[used] = '\n';
    return used + 1;
}

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

int skip_space(reader& in) { return in.take_while(reader::is_white_space); }

}  // namespace

scan read_any_number(reader& in, std::int64_t& value)
{
    int c = skip_space(in);
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        in.skip();
        c = in.peek();
    }
    if (!is_digit(c))
        return c == end_of_input ? scan::end : scan::mismatch;

    // Below 10^18 another digit still fits in 64 unsigned bits; at or above
    // it, one more digit passes 2^63 whatever it is. A longer number is still
    // one number, so its digits are all consumed.
    constexpr std::uint64_t tenth_of_big = 1'000'000'000'000'000'000;
    constexpr std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t magnitude = 0;
    in.take_while([&magnitude](char d) {
        if (d < '0' || d > '9')
            return false;
        magnitude = magnitude < tenth_of_big ? magnitude * 10 + static_cast<std::uint64_t>(d - '0') : huge;
        return true;
    });

    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::numeric_limits<std::int64_t>::max();
    magnitude = std::min(magnitude, limit);
    value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    return scan::ok;
}

scan skip_token(reader& in)
{
    int c = skip_space(in);
    if (c == end_of_input)
        return scan::end;
    // A NUL is part of a word like any other byte, unless it is the one after
    // the buffered bytes.
    while (in.take_while([](char b) { return b != '\0' && !reader::is_white_space(b); }) == '\0')
        in.skip();
    return scan::ok;
}

}  // namespace console
