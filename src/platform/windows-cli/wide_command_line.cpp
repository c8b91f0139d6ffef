#include "platform/windows-cli/wide_command_line.hpp"

#include <string>
#include <vector>
#include <windows.h>

namespace wide_command_line {
namespace {

// A lone surrogate, which no character is, becomes U+FFFD.
std::string utf8_of(const wchar_t* wide)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.pop_back();  // the NUL, which the string keeps after its end anyway
    return text;
}

std::vector<std::string> texts;
std::vector<char*> pointers = {nullptr};

}  // namespace

arguments take(int argc, wchar_t** argv)
{
    texts.clear();
    for (int i = 0; i < argc; ++i)
        texts.push_back(utf8_of(argv[i]));
    pointers.clear();
    for (std::string& t : texts)
        pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return taken();
}

arguments taken() { return {static_cast<int>(texts.size()), pointers.data()}; }

}  // namespace wide_command_line
