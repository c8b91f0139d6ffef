#include "console/writer.hpp"

#include <cerrno>
#include <cstring>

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

void writer::flush()
{
    if (tie_)
        tie_->flush();
    write_out(held_from_ == not_held ? used_ : held_from_);
}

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

}  // namespace console
