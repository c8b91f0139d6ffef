#include "front/catalogue.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <windows.h>

namespace catalogue {
namespace {

struct translation {
    const char* english;
    const char* text;
};

// The Japanese catalogue, built into the program from po/ja.po, so that
// the download stays one program.
constexpr translation japanese[] = {
#include "catalogue_ja.inc"
};

// What the C library would say of the errors our streams report, in Japanese.
constexpr struct {
    int error;
    const char* text;
} japanese_reasons[] = {
    {ENOSPC, "デバイスに空き領域がありません"},
    {EACCES, "アクセスが拒否されました"},
    {EBADF, "ファイル記述子が不正です"},
    {EIO, "入出力エラーです"},
};

std::string_view variable(const char* name)
{
    const char* const value = std::getenv(name);
    return value ? value : "";
}

bool is_japanese(std::string_view language) { return language.starts_with("ja"); }

// Whether messages are Japanese: as LANGUAGE, LC_ALL, LC_MESSAGES or LANG
// say where one is set, as gettext reads them (LANGUAGE only where the
// locale is not C, even C.UTF-8, and there its first language that has a
// catalogue); and
// where none is, as the user's language in Windows is.
bool japanese_wanted()
{
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale.empty())
            locale = variable(name);
    if (locale.empty())
        return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
    if (locale == "C" || locale == "POSIX")
        return false;
    std::string_view languages = variable("LANGUAGE");
    if (languages.empty())
        return is_japanese(locale);
    for (std::size_t at = 0; at <= languages.size();) {
        const std::size_t end = std::min(languages.find(':', at), languages.size());
        if (is_japanese(languages.substr(at, end - at)))
            return true;
        at = end + 1;
    }
    return false;
}

// Read by the first call, not at start: a run with nothing to say never
// reads the environment.
bool in_japanese()
{
    static const bool japanese = japanese_wanted();
    return japanese;
}

}  // namespace

const char* look_up(const char* english)
{
    if (in_japanese())
        for (const translation& t : japanese)
            if (std::strcmp(t.english, english) == 0)
                return t.text;
    return english;
}

const char* reason(int error)
{
    if (in_japanese())
        for (const auto& r : japanese_reasons)
            if (r.error == error)
                return r.text;
    return std::strerror(error);
}

}  // namespace catalogue
