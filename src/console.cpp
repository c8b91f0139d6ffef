#include "console.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

namespace console {

void writer::flush()
{
    std::size_t done = 0;
    while (done < used_ && error_ == 0) {
        const std::ptrdiff_t n = dev_.write(buf_ + done, used_ - done);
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
    used_ = 0;
}

void writer::close()
{
    flush();
    if (error_ == 0 && dev_.close() < 0) {
        error_ = errno;
        on_failure_(error_);
    }
}

void writer::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (used_ == buffer_size)
            flush();
        const std::size_t n = std::min(bytes.size(), buffer_size - used_);
        std::memcpy(buf_ + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
    if (show_each_print_)
        flush();
}

char* writer::put_digits(char* p, std::int64_t value)
{
    if (static_cast<std::uint64_t>(value) > std::numeric_limits<std::uint32_t>::max())
        return std::to_chars(p, p + most_places, value).ptr;
    // Two digits a step from the right, then the block copied whole.
    char* const end = digits_ + block;
    char* d = end;
    auto v = static_cast<std::uint32_t>(value);
    for (; v >= 100; v /= 100) {
        d -= 2;
        std::memcpy(d, &digit_pairs[2 * (v % 100)], 2);
    }
    if (v >= 10) {
        d -= 2;
        std::memcpy(d, &digit_pairs[2 * v], 2);
    } else {
        *--d = static_cast<char>('0' + v);
    }
    std::memcpy(p, d, block);
    return p + (end - d);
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
    buf_[end_] = '\0';
    return end_ > 0 || refill();
}

std::size_t failure_line(std::string_view name, std::string_view what, int error, char* buf, std::size_t size)
{
    // A file's name is at most 255 bytes; only whoever started us can give a
    // longer one (exec -a), and that is cut so that the reason stays whole.
    const std::string_view parts[] = {name.substr(0, longest_program_name), ": ", what, ": ", std::strerror(error)};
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

bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

int skip_space(reader& in)
{
    return in.take_while([](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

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
    while (in.take_while([](char b) { return b != '\0' && !is_space(static_cast<unsigned char>(b)); }) == '\0')
        in.skip();
    return scan::ok;
}

}  // namespace console
