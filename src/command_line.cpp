#include "command_line.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <getopt.h>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "streams.hpp"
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
    "      --plain         write each result alone on its line: SECONDS as H:MM:SS,\n"
    "                        H:M:S as its total in seconds; with no SECONDS or\n"
    "                        H:M:S, convert standard input as --filter does\n"
    "      --filter        convert each line of standard input as --plain does\n"
    "      --field=N       with --filter, convert the Nth field of each line alone\n"
    "                        and write the rest of the line as it came\n"
    "  -d, --delimiter=C   each byte C separates fields, not runs of blanks\n"
    "      --header[=N]    pass the first N lines (1) through as they came\n"
    "      --invalid=MODE  for a line that holds no conversion: abort (the default)\n"
    "                        stops before it; fail writes it as it came and ends\n"
    "                        with status 2; warn writes it as it came; ignore does\n"
    "                        the same without a message\n"
    "      --help          show this help and exit\n"
    "      --version       show the version and licence and exit\n"
    "\n"
    "A value follows its option after '=' or as the next argument (--field 2); an\n"
    "option may be shortened to any start that is its alone (--fil); '--' ends the\n"
    "options.\n"
    "\n"
    "Examples:\n"
    "  hmsconv --plain 3661 1:02:03       writes 1:01:01 and 3723\n"
    "  ps -o etimes= -p 1 | hmsconv --plain\n"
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
// wrong and why. An option's kind is what getopt_long returns for it.
enum class kind {
    help = 256, version, plain, filter, field, delimiter, header, invalid,
    conversion, unknown_option, ambiguous_option, needs_value, takes_no_value, wrong_value, not_a_conversion,
    too_large
};

// The options as getopt_long takes them: --NAME=VALUE or --NAME VALUE, any
// unique prefix of NAME, and -d C for --delimiter C.
constexpr ::option long_options[] = {
    {"help", no_argument, nullptr, static_cast<int>(kind::help)},
    {"version", no_argument, nullptr, static_cast<int>(kind::version)},
    {"plain", no_argument, nullptr, static_cast<int>(kind::plain)},
    {"filter", no_argument, nullptr, static_cast<int>(kind::filter)},
    {"field", required_argument, nullptr, static_cast<int>(kind::field)},
    {"delimiter", required_argument, nullptr, static_cast<int>(kind::delimiter)},
    {"header", optional_argument, nullptr, static_cast<int>(kind::header)},
    {"invalid", required_argument, nullptr, static_cast<int>(kind::invalid)},
    {nullptr, 0, nullptr, 0},
};
// '+': getopt_long stops at an argument that is no option and leaves argv as
// it is (run hands it each option alone); ':': a missing value is told
// apart from an unknown option.
constexpr const char* short_options = "+:d:";

const char* long_name(kind k)
{
    for (const ::option& o : long_options)
        if (o.name && o.val == static_cast<int>(k))
            return o.name;
    return "";
}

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

// Puts the value of an option in o; false where the value is wrong. value is
// null for --header alone and for the options that take none.
bool take_value(kind k, const char* value, filter::options& o)
{
    const std::string_view v = value ? value : "";
    switch (k) {
    case kind::field:
        return count(v, o.field) && o.field > 0;
    case kind::delimiter:
        o.delimiter = v.empty() ? -1 : static_cast<unsigned char>(v[0]);
        return v.size() == 1;
    case kind::header:
        o.header = 1;
        return !value || count(v, o.header);
    case kind::invalid:
        using filter::on_invalid;
        for (const auto& [name, mode] : {std::pair{"abort", on_invalid::abort}, {"fail", on_invalid::fail},
                                         {"warn", on_invalid::warn}, {"ignore", on_invalid::ignore}}) {
            if (v == name) {
                o.invalid = mode;
                return true;
            }
        }
        return false;
    default:
        return true;
    }
}

// The long options that a long option's argument names, up to any '=': the
// one whose whole name it is, or each whose name it begins.
struct named_options {
    int count = 0;
    const ::option* first = nullptr;
    std::string quoted;  // 'NAME' for each, between spaces
};
named_options named_by(std::string_view arg)
{
    const std::string_view name = arg.substr(2, arg.find('=') - 2);
    named_options named;
    for (const ::option& o : long_options) {
        if (!o.name || !std::string_view(o.name).starts_with(name))
            continue;
        if (name == o.name)
            return {1, &o, "'--" + std::string(o.name) + "'"};
        if (named.count++ == 0)
            named.first = &o;
        named.quoted += (named.quoted.empty() ? "'--" : " '--") + std::string(o.name) + "'";
    }
    return named;
}

// Why getopt_long refused arg: an option that is unknown, that begins the
// names of more than one, that needs a value and has none, or that takes
// none and was given one. Told from arg alone, as each C library tells them
// apart in its own way.
kind refused(std::string_view arg)
{
    if (arg == "-d")
        return kind::needs_value;
    if (!arg.starts_with("--") || arg.size() == 2 || arg[2] == '=')
        return kind::unknown_option;
    const named_options named = named_by(arg);
    if (named.count != 1)
        return named.count == 0 ? kind::unknown_option : kind::ambiguous_option;
    return named.first->has_arg == no_argument ? kind::takes_no_value : kind::needs_value;
}

// What an argument that is no option is: a conversion, or why it is none.
kind operand_kind(const conversion_text::conversion& c)
{
    using conversion_text::kind;
    return c.what == kind::count || c.what == kind::hms ? command_line::kind::conversion
           : c.what == kind::too_large                  ? command_line::kind::too_large
                                                        : command_line::kind::not_a_conversion;
}

bool is_wrong(kind k) { return k > kind::conversion; }
bool is_filter_option(kind k) { return k == kind::field || k == kind::delimiter || k == kind::header || k == kind::invalid; }

// Says what is wrong with the argument and gives the status of a usage
// error. of is the option whose value is wrong.
int complain(console::writer& err, std::string_view arg, kind why, kind of = kind::conversion)
{
    using messages::wrong;
    const auto said = [&] {
        switch (why) {
        case kind::unknown_option: return wrong::unknown_option;
        case kind::ambiguous_option: return wrong::ambiguous_option;
        case kind::needs_value: return wrong::needs_value;
        case kind::takes_no_value: return wrong::takes_no_value;
        case kind::too_large: return wrong::too_large;
        case kind::conversion: return wrong::conversion_with_filter;
        case kind::wrong_value:
            return of == kind::field       ? wrong::wrong_field
                   : of == kind::delimiter ? wrong::wrong_delimiter
                   : of == kind::header    ? wrong::wrong_header
                                           : wrong::wrong_mode;
        default: return is_filter_option(why) ? wrong::filter_option : wrong::not_a_conversion;
        }
    }();
    messages::usage_error(err, said, arg, why == kind::ambiguous_option ? named_by(arg).quoted.c_str() : "");
    return 2;
}

// An argument that is no option: any after "--", "-" alone, and any that
// does not begin with '-'.
bool is_operand(const char* arg, bool options_ended) { return options_ended || arg[0] != '-' || arg[1] == '\0'; }

void write_result(console::writer& out, const conversion_text::conversion& c, bool plain)
{
    if (plain) {
        conversion_text::put_plain(out, c);
        messages::end_line(out);
    } else if (c.what == conversion_text::kind::count) {
        conversion_console::write_hms_of(out, c.seconds);
    } else {
        conversion_console::write_total_of(out, c.hours, c.minutes, c.seconds);
    }
}

}  // namespace

bool asks_nothing(int argc, char** argv)
{
    // A program started with no argv at all is asked nothing either.
    return argc <= 1 || (argc == 2 && std::string_view(argv[1]) == "--");
}

int run_menu(const console::streams& s)
{
    const int status = conversion_console::run_menu(s);
    if (const int error = s.in.error())
        messages::cannot_read(s.err, error);
    return status;
}

int run(int argc, char** argv, const console::streams& s)
{
    // Every argument is checked before any is acted on: with one wrong
    // argument, nothing is converted, and the first wrong one is named. The
    // first of --help and --version wins; of the filter's options, the last
    // of each kind. Options may come anywhere, as in GNU programs, but argv
    // is not permuted, which would move each option over the conversions
    // before it, work that grows as their count squared: one walk in order
    // hands getopt_long each option alone and parses each conversion at
    // once, however many there are, kept until every argument is known
    // right: 16 bytes each, where each argument takes 9 at least already
    // (its pointer and its NUL).
    const std::unique_ptr<conversion_text::conversion[]> conversions(
        new (std::nothrow) conversion_text::conversion[static_cast<std::size_t>(argc)]);
    if (!conversions) {
        messages::memory_exhausted(s.err);
        return 2;
    }
    std::size_t converted = 0;
    kind asked = kind::conversion, first_filter_option = kind::conversion;
    const char* conversion = nullptr;
    int filter_option_at = 0;
    bool plain = false, filtering = false, ended = false;
    filter::options o;
    ::opterr = 0;  // its messages are getopt_long's, not the program's
    for (int i = 1; i < argc;) {
        if (is_operand(argv[i], ended)) {
            const auto c = conversion_text::parse_argument(argv[i]);
            if (const kind k = operand_kind(c); is_wrong(k))
                return complain(s.err, argv[i], k);
            conversion = conversion ? conversion : argv[i];
            conversions[converted++] = c;
            ++i;
            continue;
        }
        ::optind = i;
        const int got = ::getopt_long(argc, argv, short_options, long_options, nullptr);
        const int at = i;
        i = ::optind;
        if (got == -1) {  // "--"
            ended = true;
            continue;
        }
        const kind option = got == 'd' ? kind::delimiter : static_cast<kind>(got);
        if (got == '?' || got == ':') {
            const std::string_view typed = argv[at];
            const kind why = refused(typed);
            return complain(s.err, why == kind::takes_no_value ? typed.substr(0, typed.find('=')) : typed, why);
        }
        if (!take_value(option, ::optarg, o))
            // Named as --NAME=VALUE, however it was written.
            return complain(s.err, std::string("--") + long_name(option) + "=" + ::optarg, kind::wrong_value, option);
        if ((option == kind::help || option == kind::version) && asked == kind::conversion)
            asked = option;
        plain = plain || option == kind::plain;
        filtering = filtering || option == kind::filter;
        if (is_filter_option(option) && !filter_option_at) {
            filter_option_at = at;
            first_filter_option = option;
        }
    }

    if (asked == kind::help)
        messages::write_lines(s.out, messages::translated(usage));
    if (asked == kind::version) {
        messages::write_lines(s.out, version_and_copyright);
        messages::write_lines(s.out, messages::translated(licence));
    }
    if (asked != kind::conversion)
        return 0;
    if (filter_option_at && !filtering)
        return complain(s.err, argv[filter_option_at], first_filter_option);
    if (filtering && conversion)
        return complain(s.err, conversion, kind::conversion);
    // --plain with nothing to convert converts standard input, as --filter.
    if (filtering || (plain && !conversion))
        return filter::run(o, s);
    for (std::size_t i = 0; i < converted; ++i)
        write_result(s.out, conversions[i], plain);
    return 0;
}

}  // namespace command_line
