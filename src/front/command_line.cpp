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
#include "front/total.hpp"

namespace command_line {
namespace {

// Each text for people is English here and goes through messages::translated
// at the moment it is shown.
// The help: usage, then the examples of the program's platform, then the
// exit statuses.
constexpr const char* usage = messages::english(
    // TRANSLATORS: each %s is the name the program was started by.
    "Usage: %s [--plain] [--to=FORM] [DURATION]...\n"
    "  or:  %s --filter [OPTION]...\n"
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
    "  1:02:03  1: 2: 3       H:M:S, also as the menu writes it\n"
    "  2-03:04:05             D-H:M:S, as ps writes elapsed times\n"
    "  P2DT3H4M5S  PT1M  P2W  ISO 8601: weeks, days, hours, minutes and seconds,\n"
    "                           any left out, in either case\n"
    "  1h 30min  2d5h  100ms  units: w, d, h, m or min, s, ms, us, ns (and their\n"
    "                           names), each once, from the largest\n"
    "  1時間30分              Japanese units: 週, 日, 時間, 分, 秒, ミリ秒\n"
    "Years and months are refused: they have no fixed length. Digits may be\n"
    "full-width. The last number, or any part of units, may have a fraction of up\n"
    "to 9 digits (3723.25, 1:02:03.250, PT0.5S, 1.5h), kept exactly: a result has\n"
    "as many decimals as its input. Every number is from 0 to 2147483647.\n"
    "\n"
    "      --plain         write each result alone on its line; with no DURATION,\n"
    "                        convert standard input as --filter does\n"
    "      --to=FORM       write each result as FORM: seconds; hms (H:MM:SS);\n"
    "                        dhms ([[DD-]hh:]mm:ss, as ps writes it); ms (M:SS,\n"
    "                        the minutes unbounded); iso (P1DT2H3M4S, zero parts\n"
    "                        left out); units (1d 2h 3min 4s); ja (1日2時間3分4秒);\n"
    "                        with no DURATION, convert standard input\n"
    "      --sum           write only the total of the durations (with no\n"
    "                        DURATION, of standard input's lines), at the end,\n"
    "                        in the --to form (H:MM:SS where none is asked) with\n"
    "                        the decimals of the finest, at most\n"
    "                        18446744073709551615 seconds; with --filter, after\n"
    "                        the lines, as a line of one total a field of LIST,\n"
    "                        separated by C (a blank for blanks); no total where\n"
    "                        a wrong line aborts the run\n"
    "      --filter        convert each line of standard input as --plain does\n"
    "      --field=LIST    with --filter, convert the fields of LIST in each line\n"
    "                        (N, N,M, N-M, N-, -M or -: 1,3- is the first and\n"
    "                        the third on) and write the rest as it came\n"
    "  -d, --delimiter=C   each byte C separates fields, not runs of blanks\n"
    "      --header[=N]    pass the first N lines (1) through as they came\n"
    "  -z, --zero-terminated  lines end in NUL, not LF\n"
    "      --padding=N     pad each result to N columns, right-aligned, or\n"
    "                        left-aligned where N is negative; without it, where\n"
    "                        blanks separate fields, a result takes the width\n"
    "                        its field had with the blanks before it\n"
    "      --invalid=MODE  for a line that holds no conversion: abort (the default)\n"
    "                        stops before it; fail writes it as it came and ends\n"
    "                        with status 2; warn writes it as it came; ignore does\n"
    "                        the same without a message\n"
    "      --help          show this help and exit\n"
    "      --version       show the version and licence and exit\n"
    "\n"
    "A value follows its option after '=' or as the next argument (--field 2); an\n"
    "option, and a value of --to or --invalid, may be shortened to any start that is\n"
    "its alone (--fil, --invalid=ign); '--' ends the options.\n"
    "\n");
constexpr const char* exit_statuses = messages::english(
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
enum class option { help = 256, version, plain, to, sum, filter, field, delimiter, header, invalid, zero_terminated, padding };

// What the arguments ask for: the conversions they give (or the filter's),
// or the first of --help and --version, which does nothing else.
enum class request { conversions, help, version };

// The options as getopt_long takes them: --NAME=VALUE or --NAME VALUE, any
// unique prefix of NAME, -d C for --delimiter C and -z for
// --zero-terminated.
constexpr ::option long_options[] = {
    {"help", no_argument, nullptr, static_cast<int>(option::help)},
    {"version", no_argument, nullptr, static_cast<int>(option::version)},
    {"plain", no_argument, nullptr, static_cast<int>(option::plain)},
    {"to", required_argument, nullptr, static_cast<int>(option::to)},
    {"sum", no_argument, nullptr, static_cast<int>(option::sum)},
    {"filter", no_argument, nullptr, static_cast<int>(option::filter)},
    {"field", required_argument, nullptr, static_cast<int>(option::field)},
    {"delimiter", required_argument, nullptr, static_cast<int>(option::delimiter)},
    {"header", optional_argument, nullptr, static_cast<int>(option::header)},
    {"invalid", required_argument, nullptr, static_cast<int>(option::invalid)},
    {"zero-terminated", no_argument, nullptr, static_cast<int>(option::zero_terminated)},
    {"padding", required_argument, nullptr, static_cast<int>(option::padding)},
    {nullptr, 0, nullptr, 0},
};
// '+': getopt_long stops at an argument that is no option and leaves argv as
// it is (run hands it each option alone); ':': a missing value is told
// apart from an unknown option.
constexpr const char* short_options = "+:d:z";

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

// A width of --padding, from 1 to the widest, or as much negative, as
// strtol reads it with a sign.
bool padding(std::string_view v, int& width)
{
    const bool left = !v.empty() && v[0] == '-';
    v.remove_prefix(!v.empty() && (v[0] == '-' || v[0] == '+'));
    std::uint64_t n = 0;
    if (!count(v, n) || n == 0 || n > filter::widest_padding)
        return false;
    width = left ? -static_cast<int>(n) : static_cast<int>(n);
    return true;
}

// One field or range of a list, N, N-M, N- or -M or -, into fields.
failure::kind take_range(std::string_view item, filter::field_set& fields)
{
    using failure::kind;
    const std::size_t dash = item.find('-');
    const std::string_view first = item.substr(0, dash);
    const std::string_view last = dash == std::string_view::npos ? first : item.substr(dash + 1);
    std::uint64_t from = 1, to = filter::field_set::no_last;
    if ((!first.empty() && (!count(first, from) || from == 0)) || (!last.empty() && !count(last, to)) ||
        (dash == std::string_view::npos && first.empty()) || to < from)
        return kind::wrong_field;
    return fields.add(from, to) ? kind::none : kind::too_many_ranges;
}

// The fields of --field, ranges and fields between commas, into fields.
failure::kind take_fields(std::string_view list, filter::field_set& fields)
{
    fields = filter::field_set::whole_line();
    for (;;) {
        const std::size_t comma = list.find(',');
        if (const failure::kind why = take_range(list.substr(0, comma), fields); why != failure::kind::none)
            return why;
        if (comma == std::string_view::npos)
            return failure::kind::none;
        list.remove_prefix(comma + 1);
    }
}

// Room for every long option quoted as an ambiguous one's possibilities are
// said, '--NAME' and a space for each, and the NUL: an argument begins the
// names of all of them at most. An option's values are fewer and shorter.
constexpr std::size_t possibilities_size = [] {
    std::size_t size = 1;
    for (const ::option& o : long_options)
        size += o.name ? std::string_view(o.name).size() + 5 : 0;
    return size;
}();

// The names that a text names among some, as getopt_long takes an option's
// name and GNU's argmatch a value: the one whose whole name it is, or each
// whose name it begins, quoted as a message says them.
struct named_names {
    int count = 0;
    std::size_t first = 0;  // the first one's place among the names
    char quoted[possibilities_size] = {};  // 'PREFIXNAME' for each, between spaces
    std::size_t size = 0;

    void add(std::size_t i, std::string_view prefix, std::string_view name)
    {
        if (count++ == 0)
            first = i;
        else if (size + 1 < sizeof quoted)
            quoted[size++] = ' ';
        if (size + prefix.size() + name.size() + 3 > sizeof quoted)
            return;
        char* p = quoted + size;
        *p++ = '\'';
        p = std::copy(name.begin(), name.end(), std::copy(prefix.begin(), prefix.end(), p));
        *p++ = '\'';
        size = static_cast<std::size_t>(p - quoted);
    }
};
// name(i) is the name at place i of n, or null for none.
template <typename Name>
named_names named_among(std::string_view text, std::size_t n, Name name, std::string_view prefix)
{
    named_names named;
    for (std::size_t i = 0; i < n; ++i) {
        const char* const each = name(i);
        if (!each || !std::string_view(each).starts_with(text))
            continue;
        if (text == each) {
            named_names whole;
            whole.add(i, prefix, each);
            return whole;
        }
        named.add(i, prefix, each);
    }
    return named;
}

// The long options that a long option's argument names, up to any '='.
named_names named_by(std::string_view arg)
{
    arg.remove_prefix(2);  // "--"
    return named_among(arg.substr(0, arg.find('=')), std::size(long_options),
                       [](std::size_t i) { return long_options[i].name; }, "--");
}

// The value that name names among choices, put in value: wrong where it
// names none (nothing names none), ambiguous where it begins more than one,
// which named then says.
template <typename T>
failure::kind named(std::string_view name, std::initializer_list<std::pair<const char*, T>> choices, T& value,
                    failure::kind wrong, named_names& named)
{
    named = named_among(name, choices.size(), [&choices](std::size_t i) { return choices.begin()[i].first; }, "");
    if (name.empty() || named.count == 0)
        return wrong;
    if (named.count > 1)
        return failure::kind::ambiguous_option;
    value = choices.begin()[named.first].second;
    return failure::kind::none;
}

// Puts the value of an option in o; says what is wrong with the value, if
// anything, and in choices the values an ambiguous one begins. value is null
// for --header alone and for the options that take none.
failure::kind take_value(option k, const char* value, filter::options& o, named_names& choices)
{
    using conversion_text::form;
    using failure::kind;
    using filter::on_invalid;
    const auto unless = [](bool right, kind why) { return right ? kind::none : why; };
    const std::string_view v = value ? value : "";
    switch (k) {
    case option::to:
        return named(v, {{"seconds", form::seconds}, {"hms", form::hms}, {"dhms", form::dhms}, {"ms", form::ms},
                         {"iso", form::iso}, {"units", form::units}, {"ja", form::ja}},
                     o.to, kind::wrong_form, choices);
    case option::field:
        return take_fields(v, o.fields);
    case option::delimiter:
        o.delimiter = v.empty() ? -1 : static_cast<unsigned char>(v[0]);
        return unless(v.size() == 1, kind::wrong_delimiter);
    case option::header:
        o.header = 1;
        return unless(!value || count(v, o.header), kind::wrong_header);
    case option::padding:
        return unless(padding(v, o.padding), kind::wrong_padding);
    case option::zero_terminated:
        o.line_end = '\0';
        return kind::none;
    case option::invalid:
        return named(v, {{"abort", on_invalid::abort}, {"fail", on_invalid::fail}, {"warn", on_invalid::warn},
                         {"ignore", on_invalid::ignore}},
                     o.invalid, kind::wrong_mode, choices);
    default:
        return kind::none;
    }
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
    const named_names named = named_by(arg);
    if (named.count != 1)
        return named.count == 0 ? kind::unknown_option : kind::ambiguous_option;
    return long_options[named.first].has_arg == no_argument ? kind::takes_no_value : kind::needs_value;
}

bool is_filter_option(option k)
{
    return k == option::field || k == option::delimiter || k == option::header || k == option::invalid ||
           k == option::zero_terminated || k == option::padding;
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

// A conversion argument, kept until every argument is known right, with the
// text given for a sentence.
struct given_conversion {
    conversion_text::conversion c;
    const char* given;
};

// What the arguments ask, as their walk finds it.
struct arguments {
    std::unique_ptr<given_conversion[], freed> conversions;  // room for one an argument
    std::size_t converted = 0;
    request asked = request::conversions;
    bool plain = false, formed = false, filtering = false, summing = false;
    const char* first_filter_option = nullptr;  // its argument as typed
    filter::options o;
    option_text wrong_value;  // a wrong value's option, as its message names it
    named_names choices;  // the values that an ambiguous one begins
};

// An argument that is wrong, why, and the text its message quotes.
struct wrong_argument {
    failure::kind why = failure::kind::none;
    std::string_view text;
    const char* choices = nullptr;  // an ambiguous value's, quoted

    bool is_wrong() const { return why != failure::kind::none; }
};

// Says what is wrong with the argument and gives the status of a usage
// error.
int complain(console::writer& err, const wrong_argument& w)
{
    const bool ambiguous = w.why == failure::kind::ambiguous_option;
    messages::usage_error(err, w.why, w.text, w.choices ? w.choices : ambiguous ? named_by(w.text).quoted : "");
    return 2;
}

// Parses the conversion arg at once and keeps it.
wrong_argument take_conversion(const char* arg, arguments& a)
{
    given_conversion& c = a.conversions[a.converted++];
    conversion_text::parse_argument(arg, c.c);
    c.given = arg;
    if (!conversion_text::is_conversion(c.c))
        return {c.c.wrong, arg};
    return {};
}

// Hands getopt_long the option at argv[i] alone, with its value where that
// is the next argument, and moves i past them; returns what getopt_long
// does (-1 for "--").
int next_option(int argc, char** argv, int& i)
{
    // optind 0 makes getopt_long forget where it was in a cluster of short
    // options of an argv it was given before.
    ::optind = 0;
    const int got = ::getopt_long(argc - i + 1, argv + i - 1, short_options, long_options, nullptr);
    i += ::optind - 1;
    return got;
}

// What option k, typed as typed, asks, noted in a: the first of --help and
// --version wins; the first option of the filter is named where there is no
// --filter.
void note(option k, const char* typed, arguments& a)
{
    if (a.asked == request::conversions)
        a.asked = k == option::help ? request::help : k == option::version ? request::version : a.asked;
    a.plain = a.plain || k == option::plain;
    a.formed = a.formed || k == option::to;
    a.filtering = a.filtering || k == option::filter;
    a.summing = a.summing || k == option::sum;
    if (is_filter_option(k) && !a.first_filter_option)
        a.first_filter_option = typed;
}

// Takes what getopt_long got for the option typed: its value, and what it
// asks.
wrong_argument take_option(int got, const char* typed, arguments& a)
{
    if (got == '?' || got == ':') {
        const std::string_view arg = typed;
        const failure::kind why = refused(arg);
        return {why, why == failure::kind::takes_no_value ? arg.substr(0, arg.find('=')) : arg};
    }
    const option k = got == 'd' ? option::delimiter : got == 'z' ? option::zero_terminated : static_cast<option>(got);
    if (const failure::kind why = take_value(k, ::optarg, a.o, a.choices); why != failure::kind::none)
        // Named as --NAME=VALUE, however it was written.
        return {why, with_value(k, ::optarg, a.wrong_value),
                why == failure::kind::ambiguous_option ? a.choices.quoted : nullptr};
    note(k, typed, a);
    return {};
}

// Walks the arguments in order, each taken as it comes, into a; returns the
// first wrong one. Options may come anywhere, as in GNU programs, but argv
// is not permuted, which would move each option over the conversions before
// it, work that grows as their count squared: getopt_long is handed each
// option alone, and each conversion is parsed at once, however many there
// are. Of the filter's options, the last of each kind counts.
wrong_argument parse(int argc, char** argv, arguments& a)
{
    ::opterr = 0;  // its messages are getopt_long's, not the program's
    bool ended = false;
    for (int i = 1; i < argc;) {
        if (is_operand(argv[i], ended)) {
            if (const wrong_argument w = take_conversion(argv[i++], a); w.is_wrong())
                return w;
            continue;
        }
        const char* const typed = argv[i];
        const int got = next_option(argc, argv, i);
        if (got == -1)
            ended = true;
        else if (const wrong_argument w = take_option(got, typed, a); w.is_wrong())
            return w;
    }
    return {};
}

// What is wrong with the arguments together, each right alone: an option of
// the filter without it, a conversion with it.
wrong_argument mismatched(const arguments& a)
{
    if (a.first_filter_option && !a.filtering)
        return {failure::kind::filter_option, a.first_filter_option};
    if (a.filtering && a.converted > 0)
        return {failure::kind::conversion_with_filter, a.conversions[0].given};
    return {};
}

// --sum of the conversions given: their total alone on its line; or, where
// one would take it past what it holds, that one named as a wrong argument
// is, and nothing written.
int write_total(const arguments& a, const console::streams& s)
{
    conversion_text::total t;
    for (std::size_t i = 0; i < a.converted; ++i)
        if (!t.add(a.conversions[i].c))
            return complain(s.err, {failure::kind::total_too_large, a.conversions[i].given});
    s.out.put_made(conversion_text::longest_plain, [&t, &a](char* p) { return conversion_text::make_total(p, t, a.o.to); });
    messages::end_line(s.out);
    return 0;
}

// Does what the arguments ask, each known right: the first of --help and
// --version, and nothing else; or the conversions, from the arguments or
// from standard input.
int act(const arguments& a, const console::streams& s, const char* examples)
{
    if (a.asked == request::help) {
        messages::write_naming(s.out, messages::translated(usage));
        messages::write_lines(s.out, messages::translated(examples));
        messages::write_lines(s.out, messages::translated(exit_statuses));
        return 0;
    }
    if (a.asked == request::version) {
        messages::write_lines(s.out, version_and_copyright);
        messages::write_lines(s.out, messages::translated(licence));
        return 0;
    }
    if (const wrong_argument w = mismatched(a); w.is_wrong())
        return complain(s.err, w);
    // --plain, --to or --sum with nothing to convert converts standard
    // input, as --filter: results were asked for, and only standard input
    // can give them. --sum writes the lines too only where --filter asks for
    // them.
    if (a.filtering || ((a.plain || a.formed || a.summing) && a.converted == 0)) {
        filter::options o = a.o;
        using filter::summing;
        o.sum = !a.summing ? summing::none : a.filtering ? summing::after_lines : summing::alone;
        return filter::run(o, s);
    }
    if (a.summing)
        return write_total(a, s);
    for (std::size_t i = 0; i < a.converted; ++i)
        write_result(s.out, a.conversions[i].c, a.conversions[i].given, a.plain, a.o.to);
    return 0;
}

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

int run(int argc, char** argv, const console::streams& s, const char* examples)
{
    // Every argument is checked before any is acted on: with one wrong
    // argument, nothing is converted, and the first wrong one is named. So
    // each conversion is kept until then: 32 bytes each, where each argument
    // takes 9 at least already (its pointer and its NUL); calloc gives none
    // where their count times their size overflows.
    arguments a;
    a.conversions.reset(
        static_cast<given_conversion*>(std::calloc(static_cast<std::size_t>(argc), sizeof(given_conversion))));
    if (!a.conversions) {
        messages::memory_exhausted(s.err);
        return 2;
    }
    if (const wrong_argument w = parse(argc, argv, a); w.is_wrong())
        return complain(s.err, w);
    return act(a, s, examples);
}

}  // namespace command_line
