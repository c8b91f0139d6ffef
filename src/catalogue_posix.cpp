#include "catalogue.hpp"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <libintl.h>
#include <string>
#include <unistd.h>

namespace catalogue {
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

}  // namespace

const char* look_up(const char* english)
{
    start();
    return ::gettext(english);
}

const char* reason(int error)
{
    start();
    return std::strerror(error);
}

}  // namespace catalogue
