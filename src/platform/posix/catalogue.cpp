#include "front/catalogue.hpp"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libintl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "front/catalogue_file.hpp"

namespace catalogue {
namespace {

// The longest path of the program that /proc tells, with room for the
// catalogues' folder after its own.
constexpr std::size_t longest_program_path = 4096;
using catalogues_path = char[longest_program_path + sizeof HMSCONV_LOCALEDIR];

// The catalogues lie where they were installed beside the program
// (HMSCONV_LOCALEDIR, a path relative to the program's own folder), so that a
// copy installed under another prefix, or still in its build folder, finds
// its own; HMSCONV_INSTALLED_LOCALEDIR is for a system with no /proc. The
// path is made in path.
const char* catalogues(catalogues_path& path)
{
    const ssize_t n = ::readlink("/proc/self/exe", path, longest_program_path);
    if (n <= 0 || static_cast<std::size_t>(n) == longest_program_path)
        return HMSCONV_INSTALLED_LOCALEDIR;
    const std::size_t folder = std::string_view(path, static_cast<std::size_t>(n)).rfind('/') + 1;
    std::memcpy(path + folder, HMSCONV_LOCALEDIR, sizeof HMSCONV_LOCALEDIR);
    return path;
}

// Ours is some ten kilobytes; a file much larger is no catalogue of ours.
constexpr std::size_t largest_catalogue = 1 << 20;

enum class found { none, damaged, whole };

// The catalogue at path, read into memory of the program's own, where no
// other process can change it under a look-up: none where there is no such
// file, damaged where it is no regular file, cannot be read whole or is no
// whole catalogue. A FIFO or a device is never waited on.
found read_catalogue(const char* path, compiled& c)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? found::none : found::damaged;
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                         static_cast<std::uint64_t>(st.st_size) <= largest_catalogue;
    const std::size_t size = regular ? static_cast<std::size_t>(st.st_size) : 0;
    // Kept for the rest of the run: the translations are read from it.
    char* const bytes = regular ? static_cast<char*>(std::malloc(size)) : nullptr;
    std::size_t got = 0;
    while (bytes && got < size) {
        const ssize_t n = ::read(fd, bytes + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (bytes && got == size && compiled::check({bytes, size}, c))
        return found::whole;
    std::free(bytes);
    return found::damaged;
}

// The names a language is looked for by, as gettext looks, from
// language_territory.codeset@modifier: the most precise first, then each part
// left out in turn, the codeset first and the modifier last. Calls
// try_name(name) for each until it says that it found the catalogue.
template <typename Try>
void each_name(std::string_view language, Try try_name)
{
    const auto part = [&language](char mark) {
        const std::size_t at = std::min(language.find(mark), language.size());
        return language.substr(at, language.find_first_of("_.@", at + 1) - at);
    };
    const std::string_view parts[] = {language.substr(0, language.find_first_of("_.@")), part('_'), part('.'),
                                      part('@')};
    // The bits of mask, from the highest: the modifier, the territory, the codeset.
    for (int mask = 7; mask >= 0; --mask) {
        if (((mask & 4) && parts[3].empty()) || ((mask & 2) && parts[1].empty()) || ((mask & 1) && parts[2].empty()))
            continue;
        char name[256];
        std::size_t size = 0;
        for (const auto& [piece, bit] : {std::pair{parts[0], 0}, {parts[1], 2}, {parts[2], 1}, {parts[3], 4}}) {
            if (bit && !(mask & bit))
                continue;
            if (size + piece.size() >= sizeof name)
                return;
            std::memcpy(name + size, piece.data(), piece.size());
            size += piece.size();
        }
        name[size] = '\0';
        if (try_name(name))
            return;
    }
}

// The catalogue of the user's language in the folder dir: of the languages
// LANGUAGE lists, where the locale is not C, or else of the locale's, the
// first that has one, as gettext takes it. A name that could lead the path
// elsewhere than to a language's folder (with a '/', or no language before
// its territory, codeset or modifier) is no language.
found find_catalogue(const char* dir, const char* locale, compiled& c)
{
    const char* const listed = std::getenv("LANGUAGE");
    std::string_view languages = listed && *listed ? listed : locale;
    found result = found::none;
    for (;;) {
        const std::size_t end = languages.find(':');
        const std::string_view language = languages.substr(0, end);
        if (language == "C" || language == "POSIX")
            return found::none;
        if (!language.empty() && language.find('/') == std::string_view::npos &&
            language.find_first_of("_.@") != 0) {
            each_name(language, [&](const char* name) {
                char path[sizeof(catalogues_path) + 256 + sizeof "/LC_MESSAGES/hmsconv.mo"];
                ::stpcpy(::stpcpy(::stpcpy(::stpcpy(path, dir), "/"), name), "/LC_MESSAGES/hmsconv.mo");
                result = read_catalogue(path, c);
                return result != found::none;
            });
            if (result != found::none)
                return result;
        }
        if (end == std::string_view::npos)
            return found::none;
        languages.remove_prefix(end + 1);
    }
}

compiled ours;
bool translated = false;

// Reads the language of messages and its catalogue, the first time it is
// called.
void start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    const char* const locale = std::setlocale(LC_MESSAGES, "");
    if (!locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0)
        return;
    catalogues_path path;
    switch (find_catalogue(catalogues(path), locale, ours)) {
    case found::damaged:
        std::setlocale(LC_MESSAGES, "C");  // the C library's reasons in English too
        return;
    case found::whole:
        translated = true;
        break;
    case found::none:
        break;
    }
    // The reasons the C library gives for a failure (strerror), in UTF-8.
    ::bind_textdomain_codeset("libc", "UTF-8");
}

}  // namespace

const char* look_up(const char* english)
{
    start();
    const char* const translation = translated ? ours.find(english) : nullptr;
    return translation ? translation : english;
}

const char* reason(int error)
{
    start();
    return std::strerror(error);
}

}  // namespace catalogue
