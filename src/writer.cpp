#include "writer.hpp"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "words.hpp"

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

}  // namespace console
