#include "messages.hpp"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <libintl.h>
#include <string>
#include <unistd.h>

#include "console.hpp"
#include "shown_text.hpp"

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

// Whether the compiled catalogue in file is whole: gettext trusts the
// offsets a catalogue gives, and from one cut short it hands back texts
// read past the file's end, empty where they still lie in its last page.
bool is_whole(const std::string& file)
{
    std::FILE* const f = std::fopen(file.c_str(), "rb");
    if (!f)
        return true;  // none at all: gettext finds none either
    std::string bytes;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.append(chunk, n);
    std::fclose(f);
    const auto word = [&bytes](std::uint64_t at, bool swapped) -> std::uint64_t {
        if (at + 4 > bytes.size())
            return UINT32_MAX;
        std::uint32_t w;
        std::memcpy(&w, bytes.data() + at, 4);
        return swapped ? __builtin_bswap32(w) : w;
    };
    const bool swapped = word(0, false) != 0x950412de;
    if (word(0, swapped) != 0x950412de)
        return false;
    const std::uint64_t count = word(8, swapped), originals = word(12, swapped), translations = word(16, swapped);
    const std::uint64_t hash_size = word(20, swapped), hash_at = word(24, swapped);
    if (hash_at + 4 * hash_size > bytes.size() || originals + 8 * count > bytes.size() ||
        translations + 8 * count > bytes.size())
        return false;
    for (const std::uint64_t table : {originals, translations}) {
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t length = word(table + 8 * i, swapped), at = word(table + 8 * i + 4, swapped);
            if (length == UINT32_MAX || at + length >= bytes.size() || bytes[at + length] != '\0')
                return false;
        }
    }
    return true;
}

// Whether every catalogue of hmsconv's in dir is whole: a damaged one, which
// gettext would read past its end, leaves every message in English.
bool all_whole(const std::string& dir)
{
    DIR* const d = ::opendir(dir.c_str());
    if (!d)
        return true;
    bool whole = true;
    while (const dirent* e = ::readdir(d))
        whole = whole && (e->d_name[0] == '.' || is_whole(dir + "/" + e->d_name + "/LC_MESSAGES/hmsconv.mo"));
    ::closedir(d);
    return whole;
}

// Reads the language of messages, the first time it is called.
void start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    std::setlocale(LC_MESSAGES, "");
    const std::string dir = catalogues();
    if (!all_whole(dir)) {
        std::setlocale(LC_MESSAGES, "C");  // the C library's reasons in English too
        return;
    }
    ::bindtextdomain("hmsconv", dir.c_str());
    ::bind_textdomain_codeset("hmsconv", "UTF-8");
    // The reasons the C library gives for a failure (strerror) too.
    ::bind_textdomain_codeset("libc", "UTF-8");
    ::textdomain("hmsconv");
}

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
    start();
    const char* const translation = ::gettext(english);
    return translation == english || fits(translation, english) ? translation : english;
}

const char* reason(int error)
{
    start();
    return std::strerror(error);
}

const char* program()
{
    static char shown[4 * console::longest_program_name + 1];
    if (!*shown) {
        std::size_t taken;
        *console::put_shown(console::program_name(), console::longest_program_name, shown, taken) = '\0';
    }
    return shown;
}

void say(const char* format, ...)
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
    console::err.write({line, size});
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
