// The standard streams on Windows.
#include "console/streams.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace console {
namespace {

class fd_device final : public device {
public:
    // Binary mode: the CRT would otherwise add a second CR to each of our CR
    // LFs. Standard error stays in text mode, where the failure line, which
    // ends in LF on every platform, ends in CR LF as a Windows program's does.
    fd_device(int fd, bool binary) : fd_(fd)
    {
        if (binary)
            _setmode(fd_, _O_BINARY);
    }

    std::ptrdiff_t read(char* buf, std::size_t size) override
    {
        return _read(fd_, buf, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
    }

    std::ptrdiff_t write(const char* buf, std::size_t size) override
    {
        const int n = _write(fd_, buf, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
        // Said plainly, a pipe whose reader has gone, which the CRT may call EINVAL.
        if (n < 0 && pipe_is_gone(GetLastError()))
            errno = EPIPE;
        return n;
    }

    int close() override { return _close(fd_); }

private:
    static bool pipe_is_gone(DWORD error)
    {
        return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED;
    }

    int fd_;
};

// _isatty also says yes to the NUL device; only a console has a console mode.
bool is_console(DWORD which)
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// In text mode: the failure line's LF is written as CR LF.
void write_error(std::string_view line) { _write(2, line.data(), static_cast<unsigned>(line.size())); }

void ignore_failure(int) {}

}  // namespace

const char* program_name() { return "hmsconv"; }

streams standard_streams(translator translated)
{
    static fd_device input{0, true}, output{1, true}, error{2, false};
    static const failure_rules rules{translated, line_end::lf, write_error, _exit, 0};
    static writer out{output, is_console(STD_OUTPUT_HANDLE), [](int why) { give_up(why, rules); }};
    static writer err{error, true, ignore_failure};
    err.tie(&out);
    // Ctrl+Z ends the input everywhere here: on a console it is the end-of-input key.
    static reader in{input, &out, true};
    return {in, out, err};
}

}  // namespace console
