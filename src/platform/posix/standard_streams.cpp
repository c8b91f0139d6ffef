// The standard streams on a POSIX system.
#include "console/streams.hpp"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace console {
namespace {

class fd_device final : public device {
public:
    explicit fd_device(int fd) : fd_(fd) {}

    std::ptrdiff_t read(char* buf, std::size_t size) override
    {
        std::ptrdiff_t n;
        while ((n = ::read(fd_, buf, size)) < 0 && would_block(POLLIN)) {
        }
        return n;
    }

    std::ptrdiff_t write(const char* buf, std::size_t size) override
    {
        std::ptrdiff_t n;
        while ((n = ::write(fd_, buf, size)) < 0 && would_block(POLLOUT)) {
        }
        return n;
    }

    int close() override { return ::close(fd_); }

private:
    // A descriptor left non-blocking by whoever shared it with us is waited
    // on rather than taken for broken.
    bool would_block(short events) const
    {
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        pollfd p = {fd_, events, 0};
        return ::poll(&p, 1, -1) >= 0 || errno == EINTR;
    }

    int fd_;
};

void write_error(std::string_view line)
{
    [[maybe_unused]] const auto ignored = ::write(STDERR_FILENO, line.data(), line.size());
}

void ignore_failure(int) {}

}  // namespace

// Empty where argv[0] was empty or ended in '/', and null where there was none.
const char* program_name()
{
    const char* const name = program_invocation_short_name;
    return name && *name ? name : "hmsconv";
}

streams standard_streams(translator translated)
{
    static fd_device input{STDIN_FILENO}, output{STDOUT_FILENO}, error{STDERR_FILENO};
    // A reader that has gone ends the run by SIGPIPE before any EPIPE is
    // seen, unless whoever started us ignores it: then it is told like any
    // failure.
    static const failure_rules rules{translated, line_end::lf, write_error, _exit, 0};
    static writer out{output, ::isatty(STDOUT_FILENO) == 1, [](int why) { give_up(why, rules); }};
    static writer err{error, true, ignore_failure};
    err.tie(&out);
    // A terminal has its own end-of-input key; there Ctrl+Z is just a byte.
    static reader in{input, &out, ::isatty(STDIN_FILENO) != 1};
    return {in, out, err};
}

}  // namespace console
