/*
 * Refills a buffered reader from its device and scans numbers and words out of the buffer. The
 * scans consume bytes through peek, skip and take_while, which call refill when the buffered bytes
 * run out. A refill moves the unread bytes to the buffer's start, so a pointer or mark taken
 * before it no longer holds.
 */
#include "console/reader.hpp"

#include <cerrno>
#include <cstring>
#include <limits>

namespace console {

bool reader::refill()
{
    if (eof_ || error_)
        return false;
    // The cut becomes the end of input only once more is asked for, after the bytes before it were
    // offered.
    if (cut_) {
        eof_ = true;
        return false;
    }
    if (tie_)
        tie_->flush();
    if (pos_ > 0) {
        std::memmove(buf_, buf_ + pos_, end_ - pos_);
        before_ += pos_;
        end_ -= pos_;
        pos_ = 0;
    }
    const std::size_t from = end_;
    std::ptrdiff_t n;
    while ((n = dev_.read(buf_ + from, buffer_size - from)) < 0 && errno == EINTR) {
    }
    if (n > 0)
        end_ += static_cast<std::size_t>(n);
    else if (n == 0)
        eof_ = true;
    else
        error_ = errno != 0 ? errno : EIO;
    if (ctrl_z_ends_ && n > 0) {
        if (const void* z = std::memchr(buf_ + from, 0x1A, end_ - from)) {
            end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buf_);
            cut_ = true;
        }
    }
    std::memset(buf_ + end_, 0, padding);
    // Where Ctrl+Z is the first byte read, nothing was added: the second call finds cut_ set, sets
    // eof_ and returns false.
    return n > 0 && (end_ > from || refill());
}

const char* reader::fill_through(char b)
{
    std::size_t seen = 0;  // of the bytes from pos_, those looked at
    for (;;) {
        if (const void* found = std::memchr(buf_ + pos_ + seen, b, end_ - pos_ - seen))
            return static_cast<const char*>(found);
        seen = end_ - pos_;
        // A full buffer must stop here: a read with no room may return 0, which refill takes for
        // the end of input.
        if (seen == buffer_size || !refill())
            return nullptr;
    }
}

namespace {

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
    // value is left as it was when there is no digit.
    if (!decimal::is_digit(c))
        return c == end_of_input ? scan::end : scan::mismatch;

    // A longer number is still one number, so its digits are all consumed.
    std::uint64_t magnitude = 0;
    in.take_while([&magnitude](char d) {
        if (!decimal::is_digit(d))
            return false;
        magnitude = decimal::append(magnitude, d);
        return true;
    });

    // A negative number may reach 2^63, one more than a positive one; 0 - 2^63 is again 2^63 in
    // unsigned arithmetic, and the cast makes it the lowest int64_t.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::numeric_limits<std::int64_t>::max();
    magnitude = std::min(magnitude, limit);
    value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    return scan::ok;
}

scan read_number(reader& in, std::int64_t& value)
{
    return in.take_short_number(value) ? scan::ok : read_any_number(in, value);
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
