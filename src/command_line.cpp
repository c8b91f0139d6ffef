#include "command_line.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "console.hpp"
#include "conversion_console.hpp"
#include "conversion_text.hpp"
#include "filter.hpp"
#include "messages.hpp"

namespace command_line {
namespace {

// Each text for people is English here and goes through messages::translated
// at the moment it is shown.
constexpr const char* usage = messages::english(
    "Usage: hmsconv [--plain] [SECONDS | H:M:S]...\n"
    "  or:  hmsconv --filter [OPTION]...\n"
    "Converts a duration between a count of seconds and hours, minutes and seconds.\n"
    "\n"
    "With no argument, shows a menu and reads its answers from standard input:\n"
    "  1  seconds to hours:minutes:seconds\n"
    "  2  hours, minutes and seconds, entered one by one, to seconds\n"
    "  0  quit\n"
    "Each SECONDS argument is written as H:M:S, and each H:M:S argument as seconds,\n"
    "in turn. Every number is decimal digits alone, from 0 to 2147483647.\n"
    "\n"
    "  --plain         write each result alone on its line: SECONDS as H:MM:SS,\n"
    "                    H:M:S as its total in seconds\n"
    "  --filter        convert each line of standard input, as --plain writes it\n"
    "  --field=N       with --filter, convert the Nth field of each line alone and\n"
    "                    write the rest of the line as it came\n"
    "  --delimiter=C   fields are separated by each byte C, not by runs of blanks\n"
    "  --header[=N]    pass the first N lines (1) through as they came\n"
    "  --invalid=MODE  for a line that holds no conversion: abort (the default)\n"
    "                    stops before it; fail writes it as it came and ends with\n"
    "                    status 2; warn writes it as it came; ignore does the same\n"
    "                    without a message\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and licence and exit\n"
    "\n"
    "Examples:\n"
    "  hmsconv --plain 3661 1:02:03       writes 1:01:01 and 3723\n"
    "  hmsconv --filter --field=3 --delimiter=$'\\t' --header < table.tsv\n"
    "\n"
    "Exit status: 0 when done; 1 when standard input ended before 0 was chosen;\n"
    "2 for a wrong argument or line, or when standard output could not be written.\n");

constexpr std::string_view version_and_copyright =
    "hmsconv " HMSCONV_VERSION "\n"
    "Copyright (C) 2026 The hmsconv developers.\n";
constexpr const char* licence = messages::english(
    "License MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n");

// What one argument is: an option, a conversion, or wrong and why.
enum class kind {
    help, version, end_of_options, plain, filter, field, delimiter, header, invalid,
    conversion, unknown_option, wrong_value, not_a_conversion, too_large
};

struct argument {
    kind what;
    conversion_text::conversion conversion = {conversion_text::kind::count};
    filter::options value = {};  // of --field, --delimiter, --header or --invalid
};

// Decimal digits alone, held at the largest 64-bit value.
bool count(std::string_view digits, std::uint64_t& value)
{
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    return !digits.empty();
}

// The option name= with its value, as value_of finds it good, or wrong.
template <typename Value>
bool option_with_value(std::string_view arg, std::string_view name, argument& a, kind what, Value value_of)
{
    if (!arg.starts_with(name))
        return false;
    a.what = value_of(arg.substr(name.size()), a.value) ? what : kind::wrong_value;
    return true;
}

argument parse(std::string_view arg, bool options_ended)
{
    using conversion_text::kind;
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
        const auto c = conversion_text::parse(arg);
        const bool right = c.what == kind::count || c.what == kind::hms;
        return {right ? command_line::kind::conversion
                : c.what == kind::too_large ? command_line::kind::too_large
                                            : command_line::kind::not_a_conversion,
                c};
    }
    for (const auto& [name, what] : {std::pair{"--help", command_line::kind::help},
                                     {"--version", command_line::kind::version},
                                     {"--", command_line::kind::end_of_options},
                                     {"--plain", command_line::kind::plain},
                                     {"--filter", command_line::kind::filter},
                                     {"--header", command_line::kind::header}}) {
        if (arg == name)
            return {what, {}, {.header = 1}};
    }
    argument a = {command_line::kind::unknown_option};
    option_with_value(arg, "--field=", a, command_line::kind::field, [](std::string_view v, filter::options& o) {
        return count(v, o.field) && o.field > 0;
    }) || option_with_value(arg, "--delimiter=", a, command_line::kind::delimiter,
                            [](std::string_view v, filter::options& o) {
                                o.delimiter = v.empty() ? -1 : static_cast<unsigned char>(v[0]);
                                return v.size() == 1;
                            }) ||
        option_with_value(arg, "--header=", a, command_line::kind::header,
                          [](std::string_view v, filter::options& o) { return count(v, o.header); }) ||
        option_with_value(arg, "--invalid=", a, command_line::kind::invalid,
                          [](std::string_view v, filter::options& o) {
                              using filter::on_invalid;
                              for (const auto& [name, mode] :
                                   {std::pair{"abort", on_invalid::abort}, {"fail", on_invalid::fail},
                                    {"warn", on_invalid::warn}, {"ignore", on_invalid::ignore}}) {
                                  if (v == name)
                                      o.invalid = mode;
                              }
                              return v == "abort" || v == "fail" || v == "warn" || v == "ignore";
                          });
    return a;
}

bool is_wrong(kind k)
{
    return k == kind::unknown_option || k == kind::wrong_value || k == kind::not_a_conversion ||
           k == kind::too_large;
}
bool is_filter_option(kind k) { return k == kind::field || k == kind::delimiter || k == kind::header || k == kind::invalid; }

// Says what is wrong with the argument, in the one line that ends
// "; see NAME --help", and gives the status of a usage error.
int complain(std::string_view arg, kind why)
{
    using messages::english;
    const char* const name = console::program_name();
    const messages::quoted shown(arg);
    const char* format = english("%s: %s is not a count of seconds or H:M:S; see %s --help\n");
    // TRANSLATORS: the first and last %s are the program's name, the second
    // the argument, quoted already.
    if (why == kind::unknown_option)
        format = english("%s: unknown option %s; see %s --help\n");
    else if (why == kind::too_large)
        format = english("%s: %s holds a number larger than 2147483647; see %s --help\n");
    else if (why == kind::wrong_value && arg.starts_with("--field="))
        format = english("%s: %s: the field is a number from 1; see %s --help\n");
    else if (why == kind::wrong_value && arg.starts_with("--delimiter="))
        format = english("%s: %s: the delimiter is one byte; see %s --help\n");
    else if (why == kind::wrong_value && arg.starts_with("--header="))
        format = english("%s: %s: the header is a count of lines; see %s --help\n");
    else if (why == kind::wrong_value)
        format = english("%s: %s: the mode is abort, fail, warn or ignore; see %s --help\n");
    else if (is_filter_option(why))
        format = english("%s: %s is an option of --filter; see %s --help\n");
    else if (why == kind::conversion)
        format = english("%s: with --filter the conversions come from standard input, not %s; see %s --help\n");
    else if (why == kind::plain)
        format = english("%s: %s needs a conversion to make; see %s --help\n");
    messages::say(format, name, shown.text, name);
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
        messages::say("%s: cannot read standard input: %s\n", console::program_name(), std::strerror(error));
    return status;
}

int run(int argc, char** argv)
{
    // Every argument is checked before any is acted on: with one wrong
    // argument, nothing is converted. The first of --help and --version wins;
    // of the filter's options, the last of each kind.
    const char *wrong = nullptr, *plain = nullptr, *filter_option = nullptr, *conversion = nullptr;
    kind why = kind::conversion, asked = kind::conversion, first_filter_option = kind::conversion;
    bool filtering = false;
    filter::options o;
    each_argument(argc, argv, [&](const char* arg, const argument& a) {
        if (is_wrong(a.what) && !wrong) {
            wrong = arg;
            why = a.what;
        }
        if ((a.what == kind::help || a.what == kind::version) && asked == kind::conversion)
            asked = a.what;
        if (a.what == kind::conversion && !conversion)
            conversion = arg;
        if (a.what == kind::plain)
            plain = arg;
        filtering = filtering || a.what == kind::filter;
        if (is_filter_option(a.what) && !filter_option) {
            filter_option = arg;
            first_filter_option = a.what;
        }
        if (a.what == kind::field)
            o.field = a.value.field;
        else if (a.what == kind::delimiter)
            o.delimiter = a.value.delimiter;
        else if (a.what == kind::header)
            o.header = a.value.header;
        else if (a.what == kind::invalid)
            o.invalid = a.value.invalid;
    });
    if (wrong)
        return complain(wrong, why);
    if (asked == kind::help)
        console::out.write(messages::translated(usage));
    if (asked == kind::version) {
        console::out.write(version_and_copyright);
        console::out.write(messages::translated(licence));
    }
    if (asked != kind::conversion)
        return 0;
    if (filter_option && !filtering)
        return complain(filter_option, first_filter_option);
    if (filtering && conversion)
        return complain(conversion, kind::conversion);
    if (filtering)
        return filter::run(o);
    if (plain && !conversion)
        return complain(plain, kind::plain);
    each_argument(argc, argv, [plain](const char*, const argument& a) {
        if (a.what != kind::conversion)
            return;
        if (plain) {
            conversion_text::put_plain(a.conversion);
            console::out.put('\n');
            console::out.shown();
        } else if (a.conversion.what == conversion_text::kind::count) {
            conversion_console::write_hms_of(a.conversion.seconds);
        } else {
            conversion_console::write_total_of(a.conversion.hours, a.conversion.minutes, a.conversion.seconds);
        }
    });
    return 0;
}

}  // namespace command_line
