#include "command_line.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "console.hpp"
#include "conversion_console.hpp"

namespace command_line {
namespace {

constexpr std::string_view usage =
    "Usage: hmsconv [SECONDS | H:M:S]...\n"
    "Converts a duration between a count of seconds and hours, minutes and seconds.\n"
    "\n"
    "With no argument, shows a menu and reads its answers from standard input:\n"
    "  1  seconds to hours:minutes:seconds\n"
    "  2  hours, minutes and seconds, entered one by one, to seconds\n"
    "  0  quit\n"
    "Each SECONDS argument is written as H:M:S, and each H:M:S argument as seconds,\n"
    "in turn. Every number is decimal digits alone, from 0 to 2147483647.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and licence and exit\n"
    "\n"
    "Exit status: 0 when done; 1 when standard input ended before 0 was chosen;\n"
    "2 for a wrong argument or when standard output could not be written.\n";

constexpr std::string_view version =
    "hmsconv " HMSCONV_VERSION "\n"
    "Copyright (c) 2026 The hmsconv developers. MIT License: free to use, copy, change\n"
    "and pass on, with no warranty.\n";

constexpr std::int32_t max_value = 2147483647;

// What one argument is; the first three are what they say, and wrong
// arguments say why.
enum class kind { help, version, end_of_options, count, hms, unknown_option, not_a_conversion, too_large };

struct argument {
    kind what;
    std::int32_t hours = 0, minutes = 0, seconds = 0;
};

// Decimal digits alone, 0 to 2147483647; leading zeros are allowed.
kind number(std::string_view digits, std::int32_t& value)
{
    if (digits.empty())
        return kind::not_a_conversion;
    std::int64_t v = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return kind::not_a_conversion;
        // Held just past the limit, so that any length of digits stays in range.
        v = std::min<std::int64_t>(v * 10 + (c - '0'), std::int64_t{max_value} + 1);
    }
    if (v > max_value)
        return kind::too_large;
    value = static_cast<std::int32_t>(v);
    return kind::count;
}

// A count of seconds, or H:M:S with all three parts.
argument conversion(std::string_view arg)
{
    argument a = {kind::count};
    const std::size_t first = arg.find(':');
    if (first == std::string_view::npos) {
        a.what = number(arg, a.seconds);
        return a;
    }
    const std::size_t second = arg.find(':', first + 1);
    if (second == std::string_view::npos)
        return {kind::not_a_conversion};
    const char* const p = arg.data();
    const std::string_view parts[] = {{p, first}, {p + first + 1, second - first - 1},
                                      {p + second + 1, arg.size() - second - 1}};
    std::int32_t* const values[] = {&a.hours, &a.minutes, &a.seconds};
    a.what = kind::hms;
    for (int i = 0; i < 3; ++i) {
        // A part that is no number at all says more than one that is too large.
        if (const kind k = number(parts[i], *values[i]); k != kind::count && a.what != kind::not_a_conversion)
            a.what = k;
    }
    return a;
}

argument parse(std::string_view arg, bool options_ended)
{
    if (options_ended || arg.size() < 2 || arg[0] != '-')
        return conversion(arg);
    if (arg == "--help")
        return {kind::help};
    if (arg == "--version")
        return {kind::version};
    if (arg == "--")
        return {kind::end_of_options};
    return {kind::unknown_option};
}

bool is_wrong(kind k) { return k == kind::unknown_option || k == kind::not_a_conversion || k == kind::too_large; }

int complain(std::string_view arg, kind why)
{
    using console::err;
    const std::string_view name = console::program_name();
    err.write(name);
    err.write(why == kind::unknown_option ? ": unknown option '" : ": '");
    err.write(arg);
    err.write(why == kind::unknown_option ? "'"
              : why == kind::too_large    ? "' holds a number larger than 2147483647"
                                          : "' is not a count of seconds or H:M:S");
    err.write("; see ");
    err.write(name);
    err.write(" --help\n");
    return 2;
}

// Calls act with every argument, parsed, and the argument as given.
template <typename Act>
void each_argument(int argc, char** argv, Act act)
{
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const argument a = parse(argv[i], options_ended);
        options_ended = options_ended || a.what == kind::end_of_options;
        act(argv[i], a);
    }
}

}  // namespace

bool asks_nothing(int argc, char** argv)
{
    return argc == 1 || (argc == 2 && std::string_view(argv[1]) == "--");
}

int run(int argc, char** argv)
{
    // Every argument is checked before any is acted on: with one wrong
    // argument, nothing is converted. The first of --help and --version wins.
    const char* wrong = nullptr;
    kind why = kind::count, asked = kind::count;
    each_argument(argc, argv, [&](const char* arg, const argument& a) {
        if (is_wrong(a.what) && !wrong) {
            wrong = arg;
            why = a.what;
        }
        if ((a.what == kind::help || a.what == kind::version) && asked == kind::count)
            asked = a.what;
    });
    if (wrong)
        return complain(wrong, why);
    if (asked != kind::count) {
        console::out.write(asked == kind::help ? usage : version);
        return 0;
    }
    each_argument(argc, argv, [](const char*, const argument& a) {
        if (a.what == kind::count)
            conversion_console::write_hms_of(a.seconds);
        else if (a.what == kind::hms)
            conversion_console::write_total_of(a.hours, a.minutes, a.seconds);
    });
    return 0;
}

}  // namespace command_line
