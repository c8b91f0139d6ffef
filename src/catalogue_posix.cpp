#include "catalogue.hpp"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <libintl.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Whether the compiled catalogue bytes is whole: gettext trusts the offsets
// a catalogue gives, and from one cut short it hands back texts read past
// the file's end, empty where they still lie in its last page.
bool is_whole(std::string_view bytes)
{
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

// Whether the catalogue at path, from the folder dir, is whole, looked at
// where it lies, as gettext maps it too, in no memory of the program's.
bool is_whole_at(int dir, const char* path)
{
    const int fd = ::openat(dir, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;  // none at all: gettext finds none either
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0 && st.st_size > 0;
    const std::size_t size = known ? static_cast<std::size_t>(st.st_size) : 0;
    void* const bytes = known ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (bytes == MAP_FAILED)
        return false;
    const bool whole = is_whole({static_cast<const char*>(bytes), size});
    ::munmap(bytes, size);
    return whole;
}

// Whether every catalogue of hmsconv's in dir is whole: a damaged one, which
// gettext would read past its end, leaves every message in English.
bool all_whole(const char* dir)
{
    DIR* const d = ::opendir(dir);
    if (!d)
        return true;
    constexpr std::string_view file = "/LC_MESSAGES/hmsconv.mo";
    // A language's folder, then the catalogue in it.
    char path[sizeof dirent::d_name + file.size()];
    bool whole = true;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        *std::copy(file.begin(), file.end(), ::stpcpy(path, e->d_name)) = '\0';
        whole = whole && is_whole_at(::dirfd(d), path);
    }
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
    catalogues_path path;
    const char* const dir = catalogues(path);
    if (!all_whole(dir)) {
        std::setlocale(LC_MESSAGES, "C");  // the C library's reasons in English too
        return;
    }
    ::bindtextdomain("hmsconv", dir);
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
