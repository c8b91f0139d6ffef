#include "command_line.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console.hpp"
#include "conversion_console.hpp"
#include "messages.hpp"

namespace command_line {
namespace {

// Each text for people is English here and goes through messages::translated
// at the moment it is shown.
constexpr const char* usage = messages::english(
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
    "2 for a wrong argument or when standard output could not be written.\n");

constexpr std::string_view version_and_copyright =
    "hmsconv " HMSCONV_VERSION "\n"
    "Copyright (C) 2026 The hmsconv developers.\n";
constexpr const char* licence = messages::english(
    "License MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n");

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

// A message on standard error, from a printf format in English and
// arguments that are strings, in one write: messages of programs that share
// the stream stay whole lines. One too long for its buffer is cut, and still
// ends its line.
template <typename... Strings>
void say(const char* format, Strings... strings)
{
    char line[1024];
    const int n = std::snprintf(line, sizeof line, messages::translated(format), strings...);
    if (n < 0)
        return;
    std::size_t size = static_cast<std::size_t>(n);
    if (size >= sizeof line) {
        size = sizeof line - 1;
        line[size - 1] = '\n';
    }
    console::err.write({line, size});
}

// How much of an argument a message shows, in bytes.
constexpr std::size_t most_shown = 64;

// The length of the character that begins s, if it is UTF-8 that a terminal
// shows as it is: not a control (C0, DEL or C1), not an invalid, overlong or
// cut sequence; 0 for any other.
std::size_t printable_length(std::string_view s)
{
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    if (b < 0x80)
        return b >= 0x20 && b != 0x7F ? 1 : 0;
    // The length the lead byte announces, and the range of the byte after it,
    // which rules out overlong forms, surrogates and code points past U+10FFFF.
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        length = 2, low = b == 0xC2 ? 0xA0 : 0x80;  // U+0080 to U+009F are C1 controls
    else if (b >= 0xE0 && b <= 0xEF)
        length = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
    else if (b >= 0xF0 && b <= 0xF4)
        length = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
    else
        return 0;
    if (s.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// arg in single quotes as a message shows it: it can neither end the line
// nor reach the terminal as a control. Controls and bytes that are no UTF-8
// character are written as C escapes (\n, \t, \r, \xHH), a backslash or a
// quote with a backslash before it; past most_shown bytes it is cut, and
// "..." after the closing quote says so.
struct quoted {
    explicit quoted(std::string_view arg)
    {
        char* p = text;
        *p++ = '\'';
        std::size_t i = 0;
        while (i < arg.size()) {
            const std::string_view rest = arg.substr(i);
            const std::size_t length = printable_length(rest);
            if (i + std::max<std::size_t>(length, 1) > most_shown)
                break;
            if (length > 0 && rest[0] != '\\' && rest[0] != '\'') {
                p = std::copy_n(rest.data(), length, p);
                i += length;
                continue;
            }
            const unsigned char b = static_cast<unsigned char>(rest[0]);
            *p++ = '\\';
            if (b == '\\' || b == '\'')
                *p++ = static_cast<char>(b);
            else if (b == '\n' || b == '\t' || b == '\r')
                *p++ = b == '\n' ? 'n' : b == '\t' ? 't' : 'r';
            else {
                *p++ = 'x';
                *p++ = "0123456789abcdef"[b >> 4];
                *p++ = "0123456789abcdef"[b & 15];
            }
            ++i;
        }
        *p++ = '\'';
        if (i < arg.size())
            p = std::copy_n("...", 3, p);
        *p = '\0';
    }
    // Quotes, each byte shown as at most four, and the mark of a cut.
    char text[2 + 4 * most_shown + 3 + 1];
};

int complain(std::string_view arg, kind why)
{
    const char* const name = console::program_name();
    using messages::english;
    // TRANSLATORS: the first and last %s are the program's name, the second
    // the argument, quoted already.
    const char* const format =
        why == kind::unknown_option ? english("%s: unknown option %s; see %s --help\n")
        : why == kind::too_large    ? english("%s: %s holds a number larger than 2147483647; see %s --help\n")
                                    : english("%s: %s is not a count of seconds or H:M:S; see %s --help\n");
    say(format, name, quoted(arg).text, name);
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
    // A program started with no argv at all is asked nothing either.
    return argc <= 1 || (argc == 2 && std::string_view(argv[1]) == "--");
}

int run_menu()
{
    const int status = conversion_console::run_menu();
    if (const int error = console::in.error())
        say("%s: cannot read standard input: %s\n", console::program_name(), std::strerror(error));
    return status;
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
    if (asked == kind::help)
        console::out.write(messages::translated(usage));
    if (asked == kind::version) {
        console::out.write(version_and_copyright);
        console::out.write(messages::translated(licence));
    }
    if (asked != kind::count)
        return 0;
    each_argument(argc, argv, [](const char*, const argument& a) {
        if (a.what == kind::count)
            conversion_console::write_hms_of(a.seconds);
        else if (a.what == kind::hms)
            conversion_console::write_total_of(a.hours, a.minutes, a.seconds);
    });
    return 0;
}

}  // namespace command_line
