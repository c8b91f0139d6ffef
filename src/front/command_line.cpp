#include "front/command_line.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <getopt.h>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include "console/streams.hpp"
#include "menu/menu.hpp"
#include "front/conversion_text.hpp"
#include "duration/decimal.hpp"
#include "front/failure.hpp"
#include "front/filter.hpp"
#include "front/messages.hpp"

namespace command_line {
namespace {

// Each text for people is English here and goes through messages::translated
// at the moment it is shown.
constexpr const char* usage = messages::english(
    "Usage: hmsconv [--plain] [--to=FORM] [DURATION]...\n"
    "  or:  hmsconv --filter [OPTION]...\n"
    "Converts a duration between a count of seconds and hours, minutes and seconds.\n"
    "\n"
    "With no argument, shows a menu and reads its answers from standard input:\n"
    "  1  seconds to hours:minutes:seconds\n"
    "  2  hours, minutes and seconds, entered one by one, to seconds\n"
    "  0  quit\n"
    "Each DURATION argument is converted in turn: a count of seconds is written as\n"
    "H:MM:SS, any other form as its total in seconds. A DURATION is one of\n"
    "  3723                   seconds\n"
    "  3:45                   M:S, minutes and seconds\n"
    "  1:02:03                H:M:S\n"
    "  2-03:04:05             D-H:M:S, as ps writes elapsed times\n"
    "  P2DT3H4M5S  PT1M       ISO 8601, days, hours, minutes and seconds, any left\n"
    "                           out, in either case (years and months are refused:\n"
    "                           they have no fixed length)\n"
    "and its last number may have a fraction of up to 9 digits (3723.25,\n"
    "1:02:03.250, PT0.5S), kept exactly: a result has as many decimals as its\n"
    "input. Every number is decimal digits alone, from 0 to 2147483647.\n"
    "\n"
    "      --plain         write each result alone on its line; with no DURATION,\n"
    "                        convert standard input as --filter does\n"
    "      --to=FORM       write each result as FORM: seconds; hms (H:MM:SS);\n"
    "                        dhms (D-HH:MM:SS, the days only where there are\n"
    "                        any); iso (P1DT2H3M4S, PT0S for zero)\n"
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
    "  hmsconv --plain 3:45 PT1H2M3.5S    writes 225 and 3723.5\n"
    "  hmsconv --plain --to=iso 90061     writes P1DT1H1M1S\n"
    "  ps -eo pid,etime | hmsconv --filter --field=2 --header --to=seconds\n"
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

// Each option by what getopt_long returns for it.
enum class option { help = 256, version, plain, to, filter, field, delimiter, header, invalid };

// What the arguments ask for: the conversions they give (or the filter's),
// or the first of --help and --version, which does nothing else.
enum class request { conversions, help, version };

// The options as getopt_long takes them: --NAME=VALUE or --NAME VALUE, any
// unique prefix of NAME, and -d C for --delimiter C.
constexpr ::option long_options[] = {
    {"help", no_argument, nullptr, static_cast<int>(option::help)},
    {"version", no_argument, nullptr, static_cast<int>(option::version)},
    {"plain", no_argument, nullptr, static_cast<int>(option::plain)},
    {"to", required_argument, nullptr, static_cast<int>(option::to)},
    {"filter", no_argument, nullptr, static_cast<int>(option::filter)},
    {"field", required_argument, nullptr, static_cast<int>(option::field)},
    {"delimiter", required_argument, nullptr, static_cast<int>(option::delimiter)},
    {"header", optional_argument, nullptr, static_cast<int>(option::header)},
    {"invalid", required_argument, nullptr, static_cast<int>(option::invalid)},
    {nullptr, 0, nullptr, 0},
};
// '+': getopt_long stops at an argument that is no option and leaves argv as
// it is (run hands it each option alone); ':': a missing value is told
// apart from an unknown option.
constexpr const char* short_options = "+:d:";

const char* long_name(option k)
{
    for (const ::option& o : long_options)
        if (o.name && o.val == static_cast<int>(k))
            return o.name;
    return "";
}

// Decimal digits alone, held at the largest 64-bit value.
bool count(std::string_view digits, std::uint64_t& value)
{
    const decimal::run r = decimal::leading(digits);
    value = r.value;
    return !digits.empty() && r.size == digits.size();
}

// The value that name names among choices, put in value; false where it
// names none.
template <typename T>
bool named(std::string_view name, std::initializer_list<std::pair<const char*, T>> choices, T& value)
{
    for (const auto& [n, v] : choices) {
        if (name == n) {
            value = v;
            return true;
        }
    }
    return false;
}

// Puts the value of an option in o; says what is wrong with the value, if
// anything. value is null for --header alone and for the options that take
// none.
failure::kind take_value(option k, const char* value, filter::options& o)
{
    using conversion_text::form;
    using failure::kind;
    using filter::on_invalid;
    const auto unless = [](bool right, kind why) { return right ? kind::none : why; };
    const std::string_view v = value ? value : "";
    switch (k) {
    case option::to:
        return unless(named(v, {{"seconds", form::seconds}, {"hms", form::hms}, {"dhms", form::dhms},
                                {"iso", form::iso}},
                            o.to),
                      kind::wrong_form);
    case option::field: {
        std::uint64_t field = 0;
        if (!count(v, field) || field == 0)
            return kind::wrong_field;
        o.fields = filter::field_set::only(field);
        return kind::none;
    }
    case option::delimiter:
        o.delimiter = v.empty() ? -1 : static_cast<unsigned char>(v[0]);
        return unless(v.size() == 1, kind::wrong_delimiter);
    case option::header:
        o.header = 1;
        return unless(!value || count(v, o.header), kind::wrong_header);
    case option::invalid:
        return unless(named(v, {{"abort", on_invalid::abort}, {"fail", on_invalid::fail},
                                {"warn", on_invalid::warn}, {"ignore", on_invalid::ignore}},
                            o.invalid),
                      kind::wrong_mode);
    default:
        return kind::none;
    }
}

// Room for every long option quoted as an ambiguous one's possibilities are
// said, '--NAME' and a space for each, and the NUL: an argument begins the
// names of all of them at most.
constexpr std::size_t possibilities_size = [] {
    std::size_t size = 1;
    for (const ::option& o : long_options)
        size += o.name ? std::string_view(o.name).size() + 5 : 0;
    return size;
}();

// The long options that a long option's argument names, up to any '=': the
// one whose whole name it is, or each whose name it begins.
struct named_options {
    int count = 0;
    const ::option* first = nullptr;
    char quoted[possibilities_size] = {};  // '--NAME' for each, between spaces
    std::size_t size = 0;

    void add(const ::option& o)
    {
        if (count++ == 0)
            first = &o;
        else
            quoted[size++] = ' ';
        const std::string_view name = o.name;
        char* const end = std::copy(name.begin(), name.end(), std::copy_n("'--", 3, quoted + size));
        *end = '\'';
        size = static_cast<std::size_t>(end + 1 - quoted);
    }
};
named_options named_by(std::string_view arg)
{
    arg.remove_prefix(2);  // "--"
    const std::string_view name = arg.substr(0, arg.find('='));
    named_options named;
    for (const ::option& o : long_options) {
        if (!o.name || !std::string_view(o.name).starts_with(name))
            continue;
        if (name == o.name) {
            named_options whole;
            whole.add(o);
            return whole;
        }
        named.add(o);
    }
    return named;
}

// An option with its value as a message names it, --NAME=VALUE however it
// was written, as far as that decides what the message shows: a value
// however long is shown as it is.
using option_text = char[messages::most_looked_at];
std::string_view with_value(option k, const char* value, option_text& text)
{
    const std::string_view name = long_name(k);
    char* p = std::copy(name.begin(), name.end(), std::copy_n("--", 2, text));
    *p++ = '=';
    while (*value && p != std::end(text))
        *p++ = *value++;
    return {text, static_cast<std::size_t>(p - text)};
}

// Why getopt_long refused arg: an option that is unknown, that begins the
// names of more than one, that needs a value and has none, or that takes
// none and was given one. Told from arg alone, as each C library tells them
// apart in its own way.
failure::kind refused(std::string_view arg)
{
    using failure::kind;
    if (arg == "-d")
        return kind::needs_value;
    if (!arg.starts_with("--") || arg.size() == 2 || arg[2] == '=')
        return kind::unknown_option;
    const named_options named = named_by(arg);
    if (named.count != 1)
        return named.count == 0 ? kind::unknown_option : kind::ambiguous_option;
    return named.first->has_arg == no_argument ? kind::takes_no_value : kind::needs_value;
}

bool is_filter_option(option k)
{
    return k == option::field || k == option::delimiter || k == option::header || k == option::invalid;
}

// Says what is wrong with the argument and gives the status of a usage
// error.
int complain(console::writer& err, std::string_view arg, failure::kind why)
{
    messages::usage_error(err, why, arg, why == failure::kind::ambiguous_option ? named_by(arg).quoted : "");
    return 2;
}

// An argument that is no option: any after "--", "-" alone, and any that
// does not begin with '-'.
bool is_operand(const char* arg, bool options_ended) { return options_ended || arg[0] != '-' || arg[1] == '\0'; }

// The result of c, given as the text given, in the form to: alone on its
// line where plain, else as a sentence, the menu's own for the forms the
// menu has.
void write_result(console::writer& out, const conversion_text::conversion& c, const char* given, bool plain,
                  conversion_text::form to)
{
    using conversion_text::form;
    using conversion_text::kind;
    const bool menus = to == form::natural;
    if (plain) {
        conversion_text::put_plain(out, c, to);
        messages::end_line(out);
    } else if (menus && c.what == kind::count) {
        menu::write_hms_of(out, c.seconds);
    } else if (menus && c.what == kind::hms) {
        menu::write_total_of(out, c.hours, c.minutes, c.seconds);
    } else {
        const bool in_seconds = conversion_text::resolved(to, c.what) == form::seconds;
        menu::put_given(out, given, conversion_text::is_count(c.what));
        conversion_text::put_plain(out, c, to);
        menu::end_result(out, in_seconds);
    }
}

// Gives back what calloc gave.
struct freed {
    void operator()(void* p) const { std::free(p); }
};

}  // namespace

bool asks_nothing(int argc, char** argv)
{
    // A program started with no argv at all is asked nothing either.
    return argc <= 1 || (argc == 2 && std::string_view(argv[1]) == "--");
}

int run_menu(const console::streams& s)
{
    const int status = menu::run_menu(s);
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
    // right, with the text given for a sentence: 32 bytes each, where each
    // argument takes 9 at least already (its pointer and its NUL); calloc
    // gives none where their count times their size overflows.
    struct given_conversion {
        conversion_text::conversion c;
        const char* given;
    };
    const std::unique_ptr<given_conversion[], freed> conversions(
        static_cast<given_conversion*>(std::calloc(static_cast<std::size_t>(argc), sizeof(given_conversion))));
    if (!conversions) {
        messages::memory_exhausted(s.err);
        return 2;
    }
    std::size_t converted = 0;
    request asked = request::conversions;
    int filter_option_at = 0;
    bool plain = false, formed = false, filtering = false, ended = false;
    filter::options o;
    option_text text;
    ::opterr = 0;  // its messages are getopt_long's, not the program's
    for (int i = 1; i < argc;) {
        if (is_operand(argv[i], ended)) {
            given_conversion& c = conversions[converted++];
            conversion_text::parse_argument(argv[i], c.c);
            if (!conversion_text::is_conversion(c.c))
                return complain(s.err, argv[i], c.c.wrong);
            c.given = argv[i];
            ++i;
            continue;
        }
        // Each option from the start of its own argument: optind 0 makes
        // getopt_long forget where it was in a cluster of short options of
        // an argv it was given before.
        ::optind = 0;
        const int got = ::getopt_long(argc - i + 1, argv + i - 1, short_options, long_options, nullptr);
        const int at = i;
        i += ::optind - 1;
        if (got == -1) {  // "--"
            ended = true;
            continue;
        }
        const option k = got == 'd' ? option::delimiter : static_cast<option>(got);
        if (got == '?' || got == ':') {
            const std::string_view typed = argv[at];
            const failure::kind why = refused(typed);
            return complain(s.err,
                            why == failure::kind::takes_no_value ? typed.substr(0, typed.find('=')) : typed, why);
        }
        if (const failure::kind why = take_value(k, ::optarg, o); why != failure::kind::none)
            // Named as --NAME=VALUE, however it was written.
            return complain(s.err, with_value(k, ::optarg, text), why);
        if (asked == request::conversions)
            asked = k == option::help ? request::help : k == option::version ? request::version : asked;
        plain = plain || k == option::plain;
        formed = formed || k == option::to;
        filtering = filtering || k == option::filter;
        if (is_filter_option(k) && !filter_option_at)
            filter_option_at = at;
    }

    if (asked == request::help)
        messages::write_lines(s.out, messages::translated(usage));
    if (asked == request::version) {
        messages::write_lines(s.out, version_and_copyright);
        messages::write_lines(s.out, messages::translated(licence));
    }
    if (asked != request::conversions)
        return 0;
    const char* const conversion = converted > 0 ? conversions[0].given : nullptr;
    if (filter_option_at && !filtering)
        return complain(s.err, argv[filter_option_at], failure::kind::filter_option);
    if (filtering && conversion)
        return complain(s.err, conversion, failure::kind::conversion_with_filter);
    // --plain or --to with nothing to convert converts standard input, as
    // --filter: results were asked for, and only standard input can give them.
    if (filtering || ((plain || formed) && !conversion))
        return filter::run(o, s);
    for (std::size_t i = 0; i < converted; ++i)
        write_result(s.out, conversions[i].c, conversions[i].given, plain, o.to);
    return 0;
}

}  // namespace command_line
