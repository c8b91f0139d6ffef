// The standard streams of hmsconv-cli.exe. Its texts are UTF-8 inside; on a
// console they are written and read as characters, so that they read right
// whatever the console's code page and what the filter writes back is what
// was typed; to and from a file or a pipe they are UTF-8 bytes, as they are.
#include "console/streams.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <windows.h>

#include "platform/windows-cli/wide_command_line.hpp"

namespace console {
namespace {

bool pipe_is_gone(DWORD error)
{
    return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED;
}

// The errno that says what a Windows error does, for the failure line.
int errno_of(DWORD error)
{
    if (pipe_is_gone(error))
        return EPIPE;
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_INVALID_HANDLE: return EBADF;
    default: return EIO;
    }
}

std::ptrdiff_t failed()
{
    errno = errno_of(GetLastError());
    return -1;
}

// How many bytes at the end of bytes begin a UTF-8 character that goes on
// past them: 0 to 3.
std::size_t unfinished_tail(const char* bytes, std::size_t size)
{
    for (std::size_t back = 1; back <= std::min<std::size_t>(size, 3); ++back) {
        const auto b = static_cast<unsigned char>(bytes[size - back]);
        if ((b & 0xC0) == 0x80)
            continue;  // a continuation: the lead is further back
        const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

class handle_device final : public device {
public:
    explicit handle_device(DWORD which) : handle_(GetStdHandle(which))
    {
        DWORD mode;
        console_ = GetConsoleMode(handle_, &mode) != 0;
    }

    bool is_console() const { return console_; }

    std::ptrdiff_t read(char* buf, std::size_t size) override
    {
        if (console_)
            return read_console(buf, size);
        DWORD got;
        if (ReadFile(handle_, buf, static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30)), &got, nullptr))
            return got;
        // A pipe whose writer has gone has given all it will.
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : failed();
    }

    std::ptrdiff_t write(const char* buf, std::size_t size) override
    {
        if (console_)
            return write_console(buf, size);
        DWORD put;
        if (!WriteFile(handle_, buf, static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30)), &put, nullptr))
            return failed();
        return put;
    }

    // A character cut off by the end of the output is shown as U+FFFD.
    int close() override
    {
        if (console_ && unfinished_ > 0) {
            const std::size_t n = unfinished_;
            unfinished_ = 0;
            if (!show(held_, n))
                return static_cast<int>(failed());
        }
        return 0;
    }

private:
    // Up to a line of what was typed, as UTF-8. Ctrl+Z ends the input where
    // it stands, and Enter gives it: the console's end-of-input key.
    std::ptrdiff_t read_console(char* buf, std::size_t size)
    {
        if (ended_)
            return 0;
        // Three bytes of UTF-8 at most for each UTF-16 unit, a pair's four
        // for its two; a high surrogate kept from the last read comes first.
        wchar_t typed[4096];
        DWORD got = 0;
        const std::size_t kept = high_surrogate_ != 0;
        typed[0] = high_surrogate_;
        const DWORD room = static_cast<DWORD>(std::min<std::size_t>(size / 3, std::size(typed)) - kept);
        if (!ReadConsoleW(handle_, typed + kept, room, &got, nullptr))
            return failed();
        std::size_t n = kept + got;
        high_surrogate_ = 0;
        if (const wchar_t* z = std::find(typed, typed + n, L'\x1a'); z != typed + n) {
            ended_ = true;
            n = static_cast<std::size_t>(z - typed);
        } else if (n > 0 && typed[n - 1] >= 0xD800 && typed[n - 1] < 0xDC00 && got > 0) {
            high_surrogate_ = typed[--n];
        }
        if (n == 0)
            return ended_ || got == 0 ? 0 : read_console(buf, size);
        return WideCharToMultiByte(CP_UTF8, 0, typed, static_cast<int>(n), buf, static_cast<int>(size), nullptr,
                                   nullptr);
    }

    // Writes UTF-8 as characters, a character cut between two writes held
    // until its end comes.
    std::ptrdiff_t write_console(const char* buf, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size) {
            char bytes[4096];
            std::copy_n(held_, unfinished_, bytes);
            const std::size_t taken = std::min(size - done, sizeof bytes - unfinished_);
            std::copy_n(buf + done, taken, bytes + unfinished_);
            const std::size_t n = unfinished_ + taken, tail = unfinished_tail(bytes, n);
            unfinished_ = 0;
            if (!show(bytes, n - tail))
                return done > 0 ? static_cast<std::ptrdiff_t>(done) : failed();
            std::copy_n(bytes + n - tail, tail, held_);
            unfinished_ = tail;
            done += taken;
        }
        return static_cast<std::ptrdiff_t>(size);
    }

    bool show(const char* bytes, std::size_t size)
    {
        wchar_t wide[4096];
        const int n = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(size), wide, std::size(wide));
        for (int at = 0; at < n;) {
            DWORD put;
            if (!WriteConsoleW(handle_, wide + at, static_cast<DWORD>(n - at), &put, nullptr) || put == 0)
                return false;
            at += static_cast<int>(put);
        }
        return true;
    }

    HANDLE handle_;
    bool console_;
    bool ended_ = false;
    wchar_t high_surrogate_ = 0;
    char held_[4];
    std::size_t unfinished_ = 0;
};

// 128 + SIGPIPE's 13: how a POSIX shell reports a filter that its reader
// left early (Select-Object -First 1), and how hmsconv on Linux ends then.
constexpr int reader_gone = 141;

void exit_now(int status) { ExitProcess(static_cast<UINT>(status)); }

void ignore_failure(int) {}

}  // namespace

// argv[0] without its folder or ".exe", as a user types the program's name.
const char* program_name()
{
    static std::string name = [] {
        const wide_command_line::arguments a = wide_command_line::taken();
        std::string path = a.argc > 0 ? a.argv[0] : "";
        path.erase(0, path.find_last_of("\\/") + 1);
        if (path.size() > 4 && _stricmp(path.c_str() + path.size() - 4, ".exe") == 0)
            path.resize(path.size() - 4);
        return path.empty() ? std::string("hmsconv") : path;
    }();
    return name.c_str();
}

streams standard_streams(translator translated)
{
    static handle_device input{STD_INPUT_HANDLE}, output{STD_OUTPUT_HANDLE}, error{STD_ERROR_HANDLE};
    static writer err{error, true, ignore_failure};
    // The failure line is a line of our own: in CR LF, as characters on a console.
    static const failure_rules rules{translated, line_end::crlf, [](std::string_view line) { err.write(line); },
                                     exit_now, reader_gone};
    static writer out{output, output.is_console(), [](int why) { give_up(why, rules); }};
    err.tie(&out);
    // As hmsconv's on Linux: in a file or a pipe, the menu's input ends at a
    // Ctrl+Z (the filter's does not); a console has its own end-of-input key.
    static reader in{input, &out, !input.is_console()};
    return {in, out, err};
}

}  // namespace console
