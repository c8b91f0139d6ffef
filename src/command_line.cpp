#include "command_line.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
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

// What one argument is: an option, a conversion (a count or H:M:S), or
// wrong and why.
enum class kind {
    help, version, end_of_options, plain, filter, field, delimiter, header, invalid,
    conversion, unknown_option, wrong_value, not_a_conversion, too_large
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

// An option that is not a conversion's, with its value put in o: its kind,
// wrong_value where the value is wrong, unknown_option where there is no
// such option.
kind option(std::string_view arg, filter::options& o)
{
    for (const auto& [name, what] : {std::pair{"--help", kind::help}, {"--version", kind::version},
                                     {"--", kind::end_of_options}, {"--plain", kind::plain},
                                     {"--filter", kind::filter}}) {
        if (arg == name)
            return what;
    }
    if (arg == "--header") {
        o.header = 1;
        return kind::header;
    }
    const auto value_of = [&arg](std::string_view name) {
        return arg.starts_with(name) ? std::optional(arg.substr(name.size())) : std::nullopt;
    };
    if (const auto v = value_of("--field="))
        return count(*v, o.field) && o.field > 0 ? kind::field : kind::wrong_value;
    if (const auto v = value_of("--delimiter=")) {
        o.delimiter = v->empty() ? -1 : static_cast<unsigned char>((*v)[0]);
        return v->size() == 1 ? kind::delimiter : kind::wrong_value;
    }
    if (const auto v = value_of("--header="))
        return count(*v, o.header) ? kind::header : kind::wrong_value;
    if (const auto v = value_of("--invalid=")) {
        using filter::on_invalid;
        for (const auto& [name, mode] : {std::pair{"abort", on_invalid::abort}, {"fail", on_invalid::fail},
                                         {"warn", on_invalid::warn}, {"ignore", on_invalid::ignore}}) {
            if (*v == name) {
                o.invalid = mode;
                return kind::invalid;
            }
        }
        return kind::wrong_value;
    }
    return kind::unknown_option;
}

// What an argument that is no option is: a conversion, or why it is none.
kind operand_kind(const conversion_text::conversion& c)
{
    using conversion_text::kind;
    return c.what == kind::count || c.what == kind::hms ? command_line::kind::conversion
           : c.what == kind::too_large                  ? command_line::kind::too_large
                                                        : command_line::kind::not_a_conversion;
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
    const char* const name = messages::program();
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

// An argument that is no option: any after "--", "-" alone, and any that
// does not begin with '-'.
bool is_operand(const char* arg, bool options_ended) { return options_ended || arg[0] != '-' || arg[1] == '\0'; }

// Calls act with the index of each argument that is no option.
template <typename Act>
void each_operand(int argc, char** argv, Act act)
{
    bool ended = false;
    for (int i = 1; i < argc; ++i) {
        if (is_operand(argv[i], ended))
            act(i);
        else
            ended = std::string_view(argv[i]) == "--";
    }
}

void write_result(const conversion_text::conversion& c, bool plain)
{
    if (plain) {
        conversion_text::put_plain(c);
        console::out.put('\n');
        console::out.shown();
    } else if (c.what == conversion_text::kind::count) {
        conversion_console::write_hms_of(c.seconds);
    } else {
        conversion_console::write_total_of(c.hours, c.minutes, c.seconds);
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
        messages::say("%s: cannot read standard input: %s\n", messages::program(), messages::reason(error));
    return status;
}

int run(int argc, char** argv)
{
    // Every argument is checked before any is acted on: with one wrong
    // argument, nothing is converted, and the first wrong one is named. The
    // first of --help and --version wins; of the filter's options, the last
    // of each kind. The options come first, as they say how the conversions
    // are written: a quick look at each argument finds them.
    int wrong_at = argc;
    kind why = kind::conversion, asked = kind::conversion, first_filter_option = kind::conversion;
    const char *plain = nullptr, *filter_option = nullptr, *conversion = nullptr;
    bool filtering = false, ended = false;
    filter::options o;
    for (int i = 1; i < argc; ++i) {
        if (is_operand(argv[i], ended))
            continue;
        const kind k = option(argv[i], o);
        ended = k == kind::end_of_options;
        if (is_wrong(k) && wrong_at == argc) {
            wrong_at = i;
            why = k;
        }
        if ((k == kind::help || k == kind::version) && asked == kind::conversion)
            asked = k;
        if (k == kind::plain)
            plain = argv[i];
        filtering = filtering || k == kind::filter;
        if (is_filter_option(k) && !filter_option) {
            filter_option = argv[i];
            first_filter_option = k;
        }
    }

    // Then the conversions, each parsed once and kept until every argument
    // is known right, however many there are: 16 bytes each, where each
    // argument takes 9 at least already (its pointer and its NUL).
    const std::unique_ptr<conversion_text::conversion[]> conversions(
        new (std::nothrow) conversion_text::conversion[static_cast<std::size_t>(argc)]);
    if (!conversions) {
        messages::say("%s: memory exhausted\n", messages::program());
        return 2;
    }
    std::size_t converted = 0;
    each_operand(argc, argv, [&](int i) {
        if (i > wrong_at)
            return;
        const auto c = conversion_text::parse_argument(argv[i]);
        if (const kind k = operand_kind(c); is_wrong(k)) {
            wrong_at = i;
            why = k;
            return;
        }
        conversion = conversion ? conversion : argv[i];
        conversions[converted++] = c;
    });

    if (wrong_at < argc)
        return complain(argv[wrong_at], why);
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
    for (std::size_t i = 0; i < converted; ++i)
        write_result(conversions[i], plain);
    return 0;
}

}  // namespace command_line
