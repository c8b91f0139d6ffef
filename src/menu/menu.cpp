// The menu, its prompted entries and both conversions.
#include "menu/menu.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "duration/duration.hpp"
#include "console/reader.hpp"
#include "console/streams.hpp"
#include "console/text.hpp"
#include "console/writer.hpp"

namespace menu {
namespace {

using console::text;

// The texts' lines end in CR LF in code page 932's programs, as hmsconv.exe
// writes them on Windows, and in LF alone in the program for Linux.
constexpr auto line_end = console::program_line_end;

constexpr text line_feed{"\n", line_end};
constexpr text two_line_feeds{"\n\n", line_end};
constexpr text nothing{"", line_end};
// Each re-prompt is its prompt with a line feed before it, but the seconds'
// of mode 2, which has one already.
constexpr text mode_menu{"モードを選んでください\nS→H:M:S　1\nH:M:S→S　2\n終了　0\n", line_end};
constexpr text mode_menu_again = line_feed.then(mode_menu);
constexpr text count_prompt{"秒を入力して下さい\n(2147483647秒まで)\n", line_end};
constexpr text count_prompt_again = line_feed.then(count_prompt);
constexpr text hours_prompt{"H:M:Sの\nHを入力\n", line_end};
constexpr text hours_prompt_again = line_feed.then(hours_prompt);
constexpr text minutes_prompt{"Mを入力\n", line_end};
constexpr text minutes_prompt_again = line_feed.then(minutes_prompt);
constexpr text seconds_prompt{"\nSを入力\n", line_end};
constexpr text hms_result{"\n%d秒は、\n%d:%2d:%2d\n\n", line_end};
constexpr text seconds_result{"\n%d:%2d:%2dは\n%d秒\n\n", line_end};
constexpr text over_limit{"\n2147483647が最大値です\n\n", line_end};
// Results of conversions asked for on the command line.
constexpr text hms_line{"%d秒は、\n%d:%2d:%2d\n", line_end};
constexpr text seconds_line{"%d:%2d:%2dは\n%d秒\n", line_end};
constexpr text given_in_seconds{"秒は、\n", line_end};
constexpr text given{"は\n", line_end};
constexpr text result_in_seconds{"秒\n", line_end};
constexpr text end_text{"エラーが発生したため終了します\n", line_end};

// What always comes together goes out as one print: a choice's two line
// feeds and its first prompt, a value's line feed and the next prompt, a
// result and the menu after it.
constexpr text count_entry = two_line_feeds.then(count_prompt);
constexpr text hours_entry = two_line_feeds.then(hours_prompt);
constexpr text minutes_entry = line_feed.then(minutes_prompt);
constexpr text seconds_entry = line_feed.then(seconds_prompt);
constexpr text hms_result_and_menu = hms_result.then(mode_menu);
constexpr text seconds_result_and_menu = seconds_result.then(mode_menu);
constexpr text no_choice_and_menu = two_line_feeds.then(mode_menu);
// A whole conversion, where all its answers lie in the buffer: every text
// from the choice's line feeds to the next menu, as one print.
constexpr text count_conversion = count_entry.then(hms_result_and_menu);
constexpr text hms_conversion = hours_entry.then(minutes_entry).then(seconds_entry).then(seconds_result_and_menu);

std::int32_t hours, minutes, seconds;

using console::reader;
using console::writer;

template <text t, console::hole_value... I>
void print(writer& out, I... values)
{
    out.print<t>(values...);
}

int check_limit(writer& out, std::int64_t value)
{
    if (duration::in_range(value))
        return 1;
    print<over_limit>(out);
    return 0;
}

int reset_values()
{
    hours = 0;
    minutes = 0;
    seconds = 0;
    return 0;
}

// Prompts for one number until target holds it; false when input ran out
// first, after the end text. The first prompt comes with what was written
// before it (first), or is that; prompt asks again after a number out of
// range, prompt_again after a word. A number is checked as written, not as
// what is left of it in 32 bits: 4294967296 is not 0.
template <text first, text prompt, text prompt_again>
bool read_entry(reader& in, writer& out, std::int32_t& target, bool range_check)
{
    if constexpr (first.size > 0)
        print<first>(out);
    for (;;) {
        std::int64_t value;
        while (read_number(in, value) != console::scan::ok) {
            print<prompt_again>(out);
            skip_token(in);
            // A stream that cannot be read will never give a number either.
            if (in.eof() || in.error()) {
                print<end_text>(out);
                return false;
            }
        }
        if (!range_check) {
            // The menu has no range: a choice beyond 32 bits is held at their
            // limits, where it is as wrong as any other.
            target = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), duration::largest));
            return true;
        }
        if (check_limit(out, value)) {
            target = static_cast<std::int32_t>(value);
            return true;
        }
        print<prompt>(out);
    }
}

// Takes an answer that read_entry would take at once, with no text before
// it: a number in range that lies whole in the buffer, and with text, its
// digits where they can be written again for it. False, taking nothing, for
// any other.
bool take_in_range(reader& in, std::int32_t& target, std::string_view* text = nullptr)
{
    const std::size_t from = in.mark();
    std::int64_t value;
    if (!in.take_short_number(value, text))
        return false;
    if (!duration::in_range(value)) {
        in.rewind(from);
        return false;
    }
    target = static_cast<std::int32_t>(value);
    return true;
}

// A count in seconds, split, made from p in result with its parts; the
// count as digits, where it was read as them (they stay in the buffer until
// the next read). Returns where it ends.
template <text result>
char* make_split(char* p, std::int32_t count, std::string_view digits = {})
{
    const duration::hms parts = duration::split(count);
    return writer::make<result>(p, console::echoed{count, digits}, parts.hours, parts.minutes, parts.seconds);
}

// Hours, minutes and seconds made from p in result with their total.
template <text result>
char* make_total(char* p, std::int32_t h, std::int32_t m, std::int32_t s)
{
    return writer::make<result>(p, h, m, s, duration::total(h, m, s));
}

// The working count, and the working values, written in result so.
template <text result>
void write_split(writer& out, std::string_view digits = {})
{
    out.put_made(writer::most_made<result>, [&](char* p) { return make_split<result>(p, seconds, digits); });
    out.shown();
}

template <text result>
void write_total(writer& out)
{
    out.put_made(writer::most_made<result>, [](char* p) { return make_total<result>(p, hours, minutes, seconds); });
    out.shown();
}

// Where all its answers lie in the buffer, a conversion is taken whole and
// written as one print; otherwise answer by answer, each prompt written
// before its answer is waited for. A terminal, where the answers are typed,
// is shown each prompt as its own print all the same. Each conversion ends
// with its result and the menu that follows it.
bool seconds_to_hms(reader& in, writer& out)
{
    std::string_view digits;
    if (!out.shows_each_print() && take_in_range(in, seconds, &digits)) {
        write_split<count_conversion>(out, digits);
        return true;
    }
    if (!read_entry<count_entry, count_prompt, count_prompt_again>(in, out, seconds, true))
        return false;
    write_split<hms_result_and_menu>(out);
    return true;
}

bool hms_to_seconds(reader& in, writer& out)
{
    const std::size_t from = in.mark();
    if (!out.shows_each_print() && take_in_range(in, hours) &&
        (in.take_two_short_lines(minutes, seconds) || (take_in_range(in, minutes) && take_in_range(in, seconds)))) {
        write_total<hms_conversion>(out);
        return true;
    }
    in.rewind(from);
    if (!read_entry<hours_entry, hours_prompt, hours_prompt_again>(in, out, hours, true) ||
        !read_entry<minutes_entry, minutes_prompt, minutes_prompt_again>(in, out, minutes, true) ||
        !read_entry<seconds_entry, seconds_prompt, seconds_prompt>(in, out, seconds, true))
        return false;
    write_total<seconds_result_and_menu>(out);
    return true;
}

// Batch input gives most conversions in one shape: the choice on a line of
// its own after the line feed of the answer before it, then each answer on
// its line. A run of them, as many as lie in the buffer up to run_length,
// is taken with the room for all their results made once, each conversion
// written with the menu after it as the whole conversions above are. The
// run ends, with nothing of it taken, at the first conversion of another
// shape: the choice of 0, any other choice, or a wrong answer.
constexpr int run_length = 64;
constexpr std::size_t most_a_conversion =
    std::max(writer::most_made<count_conversion>, writer::most_made<hms_conversion>);

// The next conversion of the run made from p, or nullptr, taking nothing,
// where it is not of the run's shape.
char* take_in_run(reader& in, char* p)
{
    const std::size_t from = in.mark();
    std::int32_t count, h, m, s;
    std::string_view digits;
    if (in.take_digit_line('1')) {
        if (take_in_range(in, count, &digits))
            return make_split<count_conversion>(p, count, digits);
    } else if (in.take_digit_line('2') && take_in_range(in, h) && in.take_two_short_lines(m, s)) {
        return make_total<hms_conversion>(p, h, m, s);
    }
    in.rewind(from);
    return nullptr;
}

// Takes a run of conversions; whether it was as long as a run can be.
bool take_run(reader& in, writer& out)
{
    int taken = 0;
    out.put_made(run_length * most_a_conversion, [&](char* p) {
        for (; taken < run_length; ++taken) {
            char* const end = take_in_run(in, p);
            if (!end)
                break;
            p = end;
        }
        return p;
    });
    return taken == run_length;
}

}  // namespace

[[gnu::flatten]] int run_menu(const console::streams& s)
{
    reader& in = s.in;
    writer& out = s.out;
    print<mode_menu>(out);
    for (;;) {
        if (!out.shows_each_print() && take_run(in, out))
            continue;
        std::int32_t flag;
        if (!take_in_range(in, flag) && !read_entry<nothing, mode_menu, mode_menu_again>(in, out, flag, false))
            return 1;
        if (flag == 0)
            return 0;
        if (flag == 1 || flag == 2) {
            if (!(flag == 1 ? seconds_to_hms(in, out) : hms_to_seconds(in, out)))
                return 1;
            reset_values();
        } else {
            print<no_choice_and_menu>(out);
        }
    }
}

void write_hms_of(writer& out, std::int32_t count)
{
    seconds = count;
    write_split<hms_line>(out);
    reset_values();
}

void write_total_of(writer& out, std::int32_t h, std::int32_t m, std::int32_t s)
{
    hours = h;
    minutes = m;
    seconds = s;
    write_total<seconds_line>(out);
    reset_values();
}

void put_given(writer& out, std::string_view text, bool in_seconds)
{
    out.put(text);
    if (in_seconds)
        out.put<given_in_seconds>();
    else
        out.put<given>();
}

void end_result(writer& out, bool in_seconds)
{
    if (in_seconds)
        print<result_in_seconds>(out);
    else
        print<line_feed>(out);
}

}  // namespace menu
