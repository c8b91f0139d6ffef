#include "catalogue.hpp"

#include <clocale>
#include <cstring>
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
