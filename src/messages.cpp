#include "messages.hpp"

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <libintl.h>
#include <string>
#include <unistd.h>

#include "console.hpp"

namespace messages {
namespace {

// The catalogues lie where they were installed beside the program
// (HMSCONV_LOCALEDIR, a path relative to the program's own folder), so that a
// copy installed under another prefix, or still in its build folder, finds
// its own; HMSCONV_INSTALLED_LOCALEDIR is for a system with no /proc.
std::string catalogues()
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof self)
        return HMSCONV_INSTALLED_LOCALEDIR;
    std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + HMSCONV_LOCALEDIR;
}

// Reads the language of messages, the first time it is called.
void start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    std::setlocale(LC_MESSAGES, "");
    ::bindtextdomain("hmsconv", catalogues().c_str());
    ::bind_textdomain_codeset("hmsconv", "UTF-8");
    // The reasons the C library gives for a failure (strerror) too.
    ::bind_textdomain_codeset("libc", "UTF-8");
    ::textdomain("hmsconv");
}

}  // namespace

const char* translated(const char* english)
{
    start();
    return ::gettext(english);
}

const char* reason(int error)
{
    start();
    return std::strerror(error);
}

void say(const char* format, ...)
{
    char line[1024];
    std::va_list strings;
    va_start(strings, format);
    const int n = std::vsnprintf(line, sizeof line, translated(format), strings);
    va_end(strings);
    if (n < 0)
        return;
    std::size_t size = static_cast<std::size_t>(n);
    if (size >= sizeof line) {
        size = sizeof line - 1;
        line[size - 1] = '\n';
    }
    console::err.write({line, size});
}

namespace {

// The length of the character that begins s, if it is UTF-8 that a terminal
// shows as it is: not a control (C0, DEL or C1), not an invalid, overlong or
// cut sequence; 0 for any other.
std::size_t printable_length(std::string_view s)
{
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    if (b < 0x80)
        return b >= 0x20 && b != 0x7F ? 1 : 0;
    // The length the lead byte announces, and the range of the byte after it,
    // which rules out overlong forms, surrogates and code points past U+10FFFF.
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        length = 2, low = b == 0xC2 ? 0xA0 : 0x80;  // U+0080 to U+009F are C1 controls
    else if (b >= 0xE0 && b <= 0xEF)
        length = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
    else if (b >= 0xF0 && b <= 0xF4)
        length = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
    else
        return 0;
    if (s.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

}  // namespace

quoted::quoted(std::string_view arg, bool cut)
{
    char* p = text;
    *p++ = '\'';
    std::size_t i = 0;
    while (i < arg.size()) {
        const std::string_view rest = arg.substr(i);
        const std::size_t length = printable_length(rest);
        if (i + std::max<std::size_t>(length, 1) > most_shown)
            break;
        if (length > 0 && rest[0] != '\\' && rest[0] != '\'') {
            p = std::copy_n(rest.data(), length, p);
            i += length;
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(rest[0]);
        *p++ = '\\';
        if (b == '\\' || b == '\'')
            *p++ = static_cast<char>(b);
        else if (b == '\n' || b == '\t' || b == '\r')
            *p++ = b == '\n' ? 'n' : b == '\t' ? 't' : 'r';
        else {
            *p++ = 'x';
            *p++ = "0123456789abcdef"[b >> 4];
            *p++ = "0123456789abcdef"[b & 15];
        }
        ++i;
    }
    *p++ = '\'';
    if (cut || i < arg.size())
        p = std::copy_n("...", 3, p);
    *p = '\0';
}

}  // namespace messages
