#include "front/messages.hpp"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "front/catalogue.hpp"
#include "front/conversion_text.hpp"
#include "front/field_set.hpp"
#include "front/filter.hpp"
#include "console/shown_text.hpp"
#include "console/streams.hpp"
#include "console/text.hpp"

namespace messages {
namespace {

// The line end of the program the front is made into.
constexpr std::string_view line_end = console::bytes_of(console::program_line_end);

// The conversion that begins at the % at p, or none past the end, and p
// moved past it.
std::string_view next_conversion(const char*& p)
{
    while (*p && *p != '%')
        ++p;
    const char* const start = p;
    if (*p)
        for (++p; *p && !std::isalpha(static_cast<unsigned char>(*p)) && *p != '%'; ++p) {
        }
    p += *p != '\0';
    return {start, static_cast<std::size_t>(p - start)};
}

// Whether a translation can stand for its English: a damaged catalogue can
// give any bytes, or a text whose conversions no longer fit the arguments; a
// message must never be lost or garbled by one, nor lose its line end, nor
// send a control to the terminal.
bool fits(const char* translation, const char* english)
{
    const std::string_view text = translation;
    const std::size_t english_size = std::strlen(english);
    if (text.empty() || (english[english_size - 1] == '\n') != (text.back() == '\n'))
        return false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = text[at] == '\n' ? 1 : console::printable_length(text.substr(at));
        if (length == 0)
            return false;
        at += length;
    }
    for (const char *t = translation, *e = english;;) {
        const std::string_view a = next_conversion(t), b = next_conversion(e);
        if (a != b)
            return false;
        if (a.empty())
            return true;
    }
}

}  // namespace

const char* usable(const char* translation, const char* english)
{
    return translation == english || fits(translation, english) ? translation : english;
}

const char* translated(const char* english) { return usable(catalogue::look_up(english), english); }

const char* reason(int error) { return catalogue::reason(error); }

namespace {

void put_lines(console::writer& out, std::string_view text)
{
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = std::min(text.find('\n', at), text.size());
        out.put(text.substr(at, end - at));
        if (end < text.size())
            out.put(line_end);
    }
}

}  // namespace

void write_lines(console::writer& out, std::string_view text)
{
    put_lines(out, text);
    out.shown();
}

void write_naming(console::writer& out, std::string_view text)
{
    for (std::size_t at; (at = text.find("%s")) != std::string_view::npos; text.remove_prefix(at + 2)) {
        put_lines(out, text.substr(0, at));
        out.put(std::string_view(program()));
    }
    write_lines(out, text);
}

void end_line(console::writer& out)
{
    out.put(line_end);
    out.shown();
}

const char* program()
{
    static char shown[4 * console::longest_program_name + 1];
    if (!*shown) {
        std::size_t taken;
        *console::put_shown(console::program_name(), console::longest_program_name, shown, taken) = '\0';
    }
    return shown;
}

namespace {

static_assert(filter::field_set::most_ranges == 16, "too_many_ranges's words name the most ranges a list keeps");
static_assert(filter::most_totals == 256, "too_many_totals's words name the most totals a line keeps");
static_assert(std::numeric_limits<std::uint64_t>::max() == 18446744073709551615u,
              "total_too_large's words name the most seconds a total holds");

// The words of each message, in English, translated where they are said.
// Each note stands right before its message, where xgettext takes it.
const char* words_of(failure::kind why)
{
    using failure::kind;
    switch (why) {
    case kind::none:
        break;
    case kind::not_a_conversion:
        // TRANSLATORS: an argument, a line or a field, quoted already.
        return english("%s is not a duration");
    case kind::too_large:
        // TRANSLATORS: an argument, a line or a field, quoted already.
        return english("%s holds a number larger than 2147483647");
    case kind::too_many_decimals:
        // TRANSLATORS: an argument, a line or a field, quoted already.
        return english("%s has a fraction of more than 9 digits");
    case kind::too_fine:
        // TRANSLATORS: an argument, a line or a field, quoted already.
        return english("%s has a fraction finer than 9 decimals of a second");
    case kind::unit_missing:
        // TRANSLATORS: an argument, a line or a field, quoted already, then
        // the unit before the number that has none, quoted.
        return english("%s has a number with no unit after %s, which could be minutes or seconds");
    case kind::unit_twice:
        // TRANSLATORS: an argument, a line or a field, quoted already, then
        // the unit, quoted.
        return english("%s has the unit %s more than once");
    case kind::units_out_of_order:
        // TRANSLATORS: an argument, a line or a field, quoted already, then
        // the unit, quoted; the units go from the largest to the smallest.
        return english("%s has %s after a smaller unit");
    case kind::unknown_unit:
        // TRANSLATORS: an argument, a line or a field, quoted already, then
        // what stands where a unit would, quoted.
        return english("%s: %s is no unit of time");
    case kind::no_fixed_length:
        // TRANSLATORS: an argument, a line or a field, quoted already;
        // Y and M are the letters of years and months in ISO 8601.
        return english("%s holds years or months, which have no fixed length in seconds");
    case kind::unknown_option:
        // TRANSLATORS: the option, quoted already.
        return english("unknown option %s");
    case kind::ambiguous_option:
        // TRANSLATORS: the option, quoted already, then the options it may
        // begin, each quoted, between spaces.
        return english("option %s is ambiguous (possibilities: %s)");
    case kind::needs_value:
        // TRANSLATORS: the option, quoted already.
        return english("option %s needs a value");
    case kind::takes_no_value:
        // TRANSLATORS: the option, quoted already.
        return english("option %s takes no value");
    case kind::wrong_field:
        // TRANSLATORS: the option and its value, quoted already.
        return english("%s: the field is a number from 1");
    case kind::too_many_ranges:
        // TRANSLATORS: the option and its value, quoted already.
        return english("%s: a list of fields has at most 16 ranges apart");
    case kind::wrong_delimiter:
        // TRANSLATORS: the option and its value, quoted already.
        return english("%s: the delimiter is one byte");
    case kind::wrong_header:
        // TRANSLATORS: the option and its value, quoted already.
        return english("%s: the header is a count of lines");
    case kind::wrong_padding:
        // TRANSLATORS: the option and its value, quoted already.
        return english("%s: the padding is a width of 1 to 4096 columns, negative to align left");
    case kind::wrong_mode:
        // TRANSLATORS: the option and its value, quoted already.
        return english("%s: the mode is abort, fail, warn or ignore");
    case kind::wrong_form:
        // TRANSLATORS: the option and its value, quoted already; the forms
        // are the option's values, not to be translated.
        return english("%s: the form is seconds, hms, dhms, ms, iso, units or ja");
    case kind::filter_option:
        // TRANSLATORS: the option, quoted already.
        return english("%s is an option of --filter");
    case kind::conversion_with_filter:
        // TRANSLATORS: the argument, quoted already.
        return english("with --filter the conversions come from standard input, not %s");
    case kind::total_too_large:
        // TRANSLATORS: an argument, a line or a field, quoted already; the
        // number is the most seconds a total holds, 2^64 - 1.
        return english("%s takes the total past 18446744073709551615 seconds, the most it can hold");
    case kind::too_many_totals:
        // TRANSLATORS: a field, quoted already.
        return english("%s is past the 256 fields of a line that --sum totals");
    }
    return "";
}

// A message being made: the program's name, then parts in the user's
// language, written in one write with its line end.
class message {
public:
    message()
    {
        add_text(program());
        add_text(": ");
    }

    // english, translated, with its holes (%s) filled by strings.
    void add(const char* english, ...) __attribute__((format(printf, 2, 3)))
    {
        std::va_list strings;
        va_start(strings, english);
        const int n = std::vsnprintf(line_ + size_, sizeof line_ - size_, translated(english), strings);
        va_end(strings);
        size_ = std::min(size_ + static_cast<std::size_t>(std::max(n, 0)), sizeof line_ - 1);
    }

    // One too long for its buffer, which no message of ours is, is cut, but
    // never inside a character, and still ends its line. (What it is made of
    // is UTF-8 whole, so that the last character ends where the text does
    // but at such a cut.)
    void say(console::writer& err)
    {
        std::size_t size = std::min(size_, sizeof line_ - line_end.size());
        std::size_t last = size;
        while (last > 0 && (static_cast<unsigned char>(line_[last - 1]) & 0xC0) == 0x80)
            --last;
        if (last > 0 && static_cast<unsigned char>(line_[--last]) >= 0xC0 &&
            console::printable_length({line_ + last, size - last}) == 0)
            size = last;
        std::copy(line_end.begin(), line_end.end(), line_ + size);
        err.write({line_, size + line_end.size()});
    }

private:
    void add_text(std::string_view text)
    {
        const std::size_t n = std::min(text.size(), sizeof line_ - 1 - size_);
        std::memcpy(line_ + size_, text.data(), n);
        size_ += n;
    }

    // Room for the longest message whole: the program's name twice at its
    // longest shown, a quoted text, the options an ambiguous one may begin,
    // and the longest words, translated.
    char line_[2 * 4 * console::longest_program_name + sizeof quoted::text + 1024];
    std::size_t size_ = 0;
};

// The unit that a message of why about text names, quoted, or nothing.
struct unit_of {
    unit_of(failure::kind why, std::string_view text)
        : unit(failure::names_unit(why) ? conversion_text::named_unit(text, room) : std::string_view{})
    {
    }
    conversion_text::careful_room room;
    quoted unit;
};

}  // namespace

void usage_error(console::writer& err, failure::kind why, std::string_view text, const char* more)
{
    const unit_of u(why, text);
    message m;
    m.add(words_of(why), quoted(text).text, failure::names_unit(why) ? u.unit.text : more);
    // TRANSLATORS: the program's name; said after a wrong argument.
    m.add(english("; see %s --help"), program());
    m.say(err);
}

void wrong_line(console::writer& err, failure::kind why, std::uint64_t line, std::uint64_t field,
                std::string_view text, bool cut)
{
    char line_number[24] = {}, field_number[24] = {};
    std::to_chars(line_number, line_number + sizeof line_number - 1, line);
    std::to_chars(field_number, field_number + sizeof field_number - 1, field);
    message m;
    if (field == 0)
        // TRANSLATORS: the line's number; what is wrong with it follows.
        m.add(english("line %s: "), line_number);
    else
        // TRANSLATORS: the line's number, the field's; what is wrong with
        // the field follows.
        m.add(english("line %s, field %s: "), line_number, field_number);
    const unit_of u(why, text);
    m.add(words_of(why), quoted(text, cut).text, u.unit.text);
    m.say(err);
}

void cannot_read(console::writer& err, int error)
{
    message m;
    // TRANSLATORS: why, as the C library says it.
    m.add(english("cannot read standard input: %s"), reason(error));
    m.say(err);
}

void memory_exhausted(console::writer& err)
{
    message m;
    m.add("%s", translated(english("memory exhausted")));
    m.say(err);
}

quoted::quoted(std::string_view arg, bool cut)
{
    char* p = text;
    *p++ = '\'';
    std::size_t taken;
    p = console::put_shown(arg, most_shown, p, taken);
    *p++ = '\'';
    if (cut || taken < arg.size())
        p = std::copy_n("...", 3, p);
    *p = '\0';
}

}  // namespace messages
