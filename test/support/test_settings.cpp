/*
 * Parses the test binary's arguments into settings that the tests read later. Each setting lives
 * in a function-local static, created on first use and handed out by reference, so the parser
 * writes through the same accessors the tests read. Until parsing has run, readers see the
 * defaults.
 */
#include "support/test_settings.hpp"

#include <algorithm>
#include <cstdlib>
#include <random>

void take_test_settings(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        // With no '=', find gives npos, the minimum is the last index, and the value is empty; for
        // "--version=1.2" it is min(9, 12) + 1 = 10, giving "1.2".
        const std::string_view value = arg.substr(std::min(arg.find('='), arg.size() - 1) + 1);
        if (arg.starts_with("--encoding="))
            text_encoding() = value;
        if (arg.starts_with("--line-end="))
            crlf_line_ends() = value == "CRLF";
        if (arg.starts_with("--version="))
            project_version() = value;
        if (arg.starts_with("--features=")) {
            for (std::string_view rest = value; !rest.empty();) {
                const std::size_t comma = std::min(rest.find(','), rest.size());
                program_features().emplace_back(rest.substr(0, comma));
                // The clamp ends the loop: "A,B" drops two characters, then "B" drops min(2, 1) =
                // 1.
                rest.remove_prefix(std::min(comma + 1, rest.size()));
            }
        }
        if (arg == "--") {
            // Stops here so that the program's own options are not taken as settings.
            program_command().assign(argv + i + 1, argv + argc);
            break;
        }
    }
}

std::vector<std::string>& program_command()
{
    static std::vector<std::string> command;
    return command;
}

bool program_is_windows()
{
    const auto& c = program_command();
    return !c.empty() && c.back().ends_with(".exe");
}

std::string& text_encoding()
{
    static std::string name = "UTF-8";
    return name;
}

bool& crlf_line_ends()
{
    static bool crlf = false;
    return crlf;
}

std::vector<std::string>& program_features()
{
    static std::vector<std::string> features;
    return features;
}

bool program_has(std::string_view feature)
{
    const auto& f = program_features();
    return std::find(f.begin(), f.end(), feature) != f.end();
}

std::string& project_version()
{
    static std::string version;
    return version;
}

// Needs a non-empty command, as front() has no element otherwise.
std::string program_name()
{
    // Under Wine the program is the .exe after wine, and names itself without ".exe".
    const std::string& path = program_is_windows() ? program_command().back() : program_command().front();
    // Without a slash, npos + 1 wraps to 0 and keeps the whole path.
    const std::string name = path.substr(path.rfind('/') + 1);
    return program_is_windows() ? name.substr(0, name.size() - 4) : name;
}

std::uint64_t test_seed()
{
    const char* const given = std::getenv("HMSCONV_TEST_SEED");
    return given ? std::strtoull(given, nullptr, 10) : std::random_device{}();
}

std::string seed_said(std::uint64_t seed)
{
    return "seed " + std::to_string(seed) + " (HMSCONV_TEST_SEED=" + std::to_string(seed) + " repeats it)";
}
