/*
 * Plays the device from its public fields: reads use up the queue of pieces, writes append to
 * output, and both first ask interrupted whether to fail, before anything is logged or consumed.
 */
#include "support/memory_device.hpp"

#include <algorithm>
#include <cerrno>

std::ptrdiff_t memory_device::read(char* buf, std::size_t size)
{
    if (interrupted())
        return -1;
    log += 'r';
    if (pieces.empty()) {
        errno = read_error;
        return read_error ? -1 : 0;
    }
    const std::string& piece = pieces.front();
    std::size_t n = std::min(size, piece.size() - at_);
    if (!read_sizes.empty())
        n = std::min(n, read_sizes[reads_++ % read_sizes.size()]);
    piece.copy(buf, n, at_);
    at_ += n;
    // An empty piece gets here at once with n at 0, which the caller sees as the end of input.
    if (at_ == piece.size()) {
        if (looping)
            pieces.push_back(std::move(pieces.front()));
        pieces.pop_front();
        at_ = 0;
    }
    return static_cast<std::ptrdiff_t>(n);
}

std::ptrdiff_t memory_device::write(const char* buf, std::size_t size)
{
    if (interrupted())
        return -1;
    log += 'w';
    if (write_error) {
        errno = write_error;
        return -1;
    }
    if (write_nothing)
        return 0;
    const std::size_t n = std::min(size, write_chunk);
    if (!drop_output)
        output.append(buf, n);
    return static_cast<std::ptrdiff_t>(n);
}

bool memory_device::interrupted()
{
    // skip_ starts true, so the first call is interrupted, the second goes through, and so on.
    if (!interrupt_every_other || (skip_ = !skip_))
        return false;
    errno = EINTR;
    return true;
}
