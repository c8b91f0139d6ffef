#include "messages.hpp"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "catalogue.hpp"
#include "shown_text.hpp"
#include "streams.hpp"

namespace messages {
namespace {

// The conversion that begins at the % at p, or none past the end, and p
// moved past it.
std::string_view next_conversion(const char*& p)
{
    while (*p && *p != '%')
        ++p;
    const char* const start = p;
    if (*p)
        for (++p; *p && !std::isalpha(static_cast<unsigned char>(*p)) && *p != '%'; ++p) {
        }
    p += *p != '\0';
    return {start, static_cast<std::size_t>(p - start)};
}

// Whether a translation can stand for its English: a damaged catalogue can
// give an empty text, or one whose conversions no longer fit the arguments;
// a message must never be lost or garbled by one, nor lose its line end.
bool fits(const char* translation, const char* english)
{
    const std::size_t size = std::strlen(translation), english_size = std::strlen(english);
    if (size == 0 || (english[english_size - 1] == '\n') != (translation[size - 1] == '\n'))
        return false;
    for (const char *t = translation, *e = english;;) {
        const std::string_view a = next_conversion(t), b = next_conversion(e);
        if (a != b)
            return false;
        if (a.empty())
            return true;
    }
}

}  // namespace

const char* translated(const char* english)
{
    const char* const translation = catalogue::look_up(english);
    return translation == english || fits(translation, english) ? translation : english;
}

const char* reason(int error) { return catalogue::reason(error); }

const char* program()
{
    static char shown[4 * console::longest_program_name + 1];
    if (!*shown) {
        std::size_t taken;
        *console::put_shown(console::program_name(), console::longest_program_name, shown, taken) = '\0';
    }
    return shown;
}

void say(console::writer& err, const char* format, ...)
{
    // Room for the longest message whole: the program's name twice at its
    // longest shown, a quoted text and the longest format, translated.
    char line[2 * 4 * console::longest_program_name + sizeof quoted::text + 1024];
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
    err.write({line, size});
}

quoted::quoted(std::string_view arg, bool cut)
{
    char* p = text;
    *p++ = '\'';
    std::size_t taken;
    p = console::put_shown(arg, most_shown, p, taken);
    *p++ = '\'';
    if (cut || taken < arg.size())
        p = std::copy_n("...", 3, p);
    *p = '\0';
}

}  // namespace messages
