// The forms a duration is taken in and written in, each row through the
// command line and through the filter, in one read and in reads of one byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "front/command_line.hpp"
#include "front/conversion_text.hpp"
#include "front/filter.hpp"
#include "support/memory_streams.hpp"
#include "support/test_settings.hpp"
#include "console/streams.hpp"

namespace {

// Why a text is refused, as its message says it after the quoted text.
const std::string not_one = "is not a duration";
const std::string too_large = "holds a number larger than 2147483647";
const std::string too_long_a_fraction = "has a fraction of more than 9 digits";
const std::string no_fixed_length = "holds years or months, which have no fixed length in seconds";
const std::string too_fine = "has a fraction finer than 9 decimals of a second";
// A unit's fault names the unit, as typed.
std::string unknown(const std::string& unit) { return ": '" + unit + "' is no unit of time"; }
std::string twice(const std::string& unit) { return "has the unit '" + unit + "' more than once"; }
std::string after_smaller(const std::string& unit) { return "has '" + unit + "' after a smaller unit"; }
std::string no_unit_after(const std::string& unit)
{
    return "has a number with no unit after '" + unit + "', which could be minutes or seconds";
}

struct form_case {
    std::string input, to;  // to: the value of --to, or empty for none
    std::string result;     // the result as --plain writes it, or empty
    std::string wrong = {};  // else why it is refused
};

const std::string l = "2147483647";

const form_case cases[] = {
    // Counts, whole as before, and with a fraction.
    {"0", "", "0:00:00"},
    {l, "", "596523:14:07"},
    {"2147483648", "", "", too_large},
    {"0000000000000000003661", "", "1:01:01"},
    {"3723.250", "", "1:02:03.250"},
    {"3723.250", "seconds", "3723.250"},
    {"0.5", "", "0:00:00.5"},
    {"1.5", "iso", "PT1.5S"},
    {"7.000000001", "", "0:00:07.000000001"},
    {l + ".999999999", "seconds", l + ".999999999"},
    {l + ".999999999", "", "596523:14:07.999999999"},
    {"2147483648.5", "", "", too_large},
    {"1.1234567890", "", "", too_long_a_fraction},
    {"1.", "", "", not_one},
    {".5", "", "", not_one},
    {"1,5", "", "", not_one},
    {"1.5.5", "", "", not_one},
    {"-1", "", "", not_one},
    {"90061", "seconds", "90061"},
    {"90061", "hms", "25:01:01"},
    {"90061", "dhms", "1-01:01:01"},
    {"90061", "iso", "P1DT1H1M1S"},
    {"3600", "iso", "PT1H"},
    {"86400", "iso", "P1D"},
    {"0", "iso", "PT0S"},
    {"0.000", "iso", "PT0.000S"},
    {"0", "dhms", "00:00"},

    // Results. ps's elapsed time: the hours only where there are hours or
    // days, the days only where there are any.
    {"628", "dhms", "10:28"},
    {"3600", "dhms", "01:00:00"},
    {"86399", "dhms", "23:59:59"},
    {"172800", "dhms", "2-00:00:00"},
    {"183845", "dhms", "2-03:04:05"},
    {"59.5", "dhms", "00:59.5"},
    {"3600.000", "dhms", "01:00:00.000"},
    {l, "dhms", "24855-03:14:07"},
    // Minutes and seconds, the minutes unbounded.
    {"7484", "ms", "124:44"},
    {"0", "ms", "0:00"},
    {"59", "ms", "0:59"},
    {"2-03:04:05.25", "ms", "3064:05.25"},
    {l, "ms", "35791394:07"},
    // A timespan as systemd writes one, the week its largest unit; below a
    // minute the first unit the rest reaches takes all of it, to the decimal
    // place of the fraction given.
    {"90061", "units", "1d 1h 1min 1s"},
    {"183600", "units", "2d 3h"},
    {"694861", "units", "1w 1d 1h 1min 1s"},
    {"604800", "units", "1w"},
    {"0", "units", "0"},
    {"0.000", "units", "0"},
    {"60.000", "units", "1min"},
    {"1.5", "units", "1.5s"},
    {"1.500000", "units", "1.500000s"},
    {"61.5", "units", "1min 1.5s"},
    {"0.1", "units", "100ms"},
    {"3600.25", "units", "1h 250ms"},
    {"0.0015", "units", "1.5ms"},
    {"0.123456789", "units", "123.456789ms"},
    {"0.000005", "units", "5us"},
    {"0.000000001", "units", "1ns"},
    {"1:02:03", "units", "1h 2min 3s"},
    {l + ".999999999", "units", "3550w 5d 3h 14min 7.999999999s"},
    // Japanese, its zero parts left out but for zero itself.
    {"90061", "ja", "1日1時間1分1秒"},
    {"93600", "ja", "1日2時間"},
    {"90061.5", "ja", "1日1時間1分1.5秒"},
    {"3600.5", "ja", "1時間0.5秒"},
    {"3600.000", "ja", "1時間"},
    {"0", "ja", "0秒"},
    {"0.000", "ja", "0.000秒"},
    {"3:00", "ja", "3分"},
    {l, "ja", "24855日3時間14分7秒"},
    // ISO 8601 leaves zero parts out too: the hour of 3600.000 is as exact.
    {"3600.000", "iso", "PT1H"},
    {"3600.500", "iso", "PT1H0.500S"},
    {"90000.0", "iso", "P1DT1H"},

    // M:S; parts are not held below 60, as H:M:S's are not.
    {"3:45", "", "225"},
    {"0:00", "", "0"},
    {"1:60", "", "120"},
    {"1:00.5", "", "60.5"},
    {"00003:00045", "", "225"},
    {l + ":" + l, "", "130996502467"},
    {"2147483648:0", "", "", too_large},
    {"0:2147483648", "", "", too_large},
    {"3:45", "hms", "0:03:45"},
    {"3:45", "dhms", "03:45"},
    {"3:45", "iso", "PT3M45S"},
    {"3:45.5", "iso", "PT3M45.5S"},
    {"1:", "", "", not_one},
    {":1", "", "", not_one},
    {"1.5:00", "", "", not_one},
    {"1:2.1234567890", "", "", too_long_a_fraction},

    // H:M:S.
    {"1:02:03", "", "3723"},
    {"1:02:03.250", "", "3723.250"},
    {"1:02:03.250", "hms", "1:02:03.250"},
    {"1:60:00", "", "7200"},
    {"0:0:0", "iso", "PT0S"},
    {l + ":" + l + ":" + l, "", "7861937631667"},
    {l + ":" + l + ":" + l, "hms", "2183871564:21:07"},
    {"0:0:2147483648", "", "", too_large},
    {"1::3", "", "", not_one},
    {"1:2:3:4", "", "", not_one},
    {"1:2:x.5", "", "", not_one},

    // D-H:M:S, as ps writes elapsed times.
    {"2-03:04:05", "", "183845"},
    {"0-0:0:0", "", "0"},
    {"2-03:04:05", "dhms", "2-03:04:05"},
    {"2-03:04:05.5", "iso", "P2DT3H4M5.5S"},
    {"2-03:04:05", "hms", "51:04:05"},
    {l + "-0:0:0", "hms", "51539607528:00:00"},
    {l + "-" + l + ":" + l + ":" + l + ".999999999", "seconds", "193404524732467.999999999"},
    {"2147483648-0:0:0", "", "", too_large},
    {"1-2:3", "", "", not_one},
    {"1-2", "", "", not_one},
    {"-1:2:3", "", "", not_one},
    {"1-1-1:2:3", "", "", not_one},
    {"1.5-1:2:3", "", "", not_one},

    // ISO 8601: days, hours, minutes and seconds, either case.
    {"PT1H2M3S", "", "3723"},
    {"pt1h2m3s", "", "3723"},
    {"Pt1H2m3S", "", "3723"},
    {"P2DT3H", "", "183600"},
    {"P2DT3H4M5S", "dhms", "2-03:04:05"},
    {"PT0S", "", "0"},
    {"PT0.5S", "", "0.5"},
    {"PT0,5S", "", "0.5"},
    {"PT1M", "", "60"},
    {"P0D", "iso", "PT0S"},
    {"PT1.5M", "", "90.0"},
    {"PT0.123456789M", "", "7.407407340"},
    {"P0.5D", "seconds", "43200.0"},
    {"P1.5D", "iso", "P1DT12H"},
    {"PT" + l + "S", "", l},
    {"P" + l + "DT" + l + "H" + l + "M" + l + ".999999999S", "", "193404524732467.999999999"},
    {"PT2147483648S", "", "", too_large},
    {"PT1.0123456789S", "", "", too_long_a_fraction},
    {"P1Y", "", "", no_fixed_length},
    {"P1M", "", "", no_fixed_length},
    {"p1m", "", "", no_fixed_length},
    {"P1Y2M3DT4H", "", "", no_fixed_length},
    {"PT", "", "", not_one},
    {"P", "", "", not_one},
    {"P1DT", "", "", not_one},
    {"PT1.5H30M", "", "", not_one},
    {"P1.5DT1H", "", "", not_one},
    {"PT1S1M", "", "", not_one},
    {"PT1H1H", "", "", not_one},
    {"P1H", "", "", not_one},
    {"PT1D", "", "", not_one},
    {"PTS", "", "", not_one},
    {"PT1", "", "", not_one},
    {"P1Yx", "", "", not_one},
    // ISO 8601 weeks, alone and before days.
    {"P1W", "", "604800"},
    {"p2w", "", "1209600"},
    {"P1W2D", "", "777600"},
    {"P1W2DT3H", "dhms", "9-03:00:00"},
    {"P1.5W", "", "907200.0"},
    {"P306783378W", "", "185542587014400"},
    {"P306783379W", "", "", too_large},
    {"P" + l + "W", "", "", too_large},
    {"P1D1W", "", "", not_one},
    {"PT1W", "", "", not_one},

    // Units as people write them, blanks between the parts or none.
    {"1h30m", "", "5400"},
    {"1h 30min", "", "5400"},
    {"2d5h", "", "190800"},
    {"90s", "", "90"},
    {"5min", "", "300"},
    {"1w", "", "604800"},
    {"1 h 2 min 3 s", "", "3723"},
    {"1h  2m", "", "3720"},
    {"1w2d3h4m5s", "", "788645"},
    {"2 weeks 1 day", "", "1296000"},
    {"1week 2days", "seconds", "777600"},
    {"1hr 1minute 1second", "", "3661"},
    {"3hours 2minutes 1seconds", "", "10921"},
    {"1hour 2mins", "", "", unknown("mins")},
    {"1sec", "hms", "0:00:01"},
    {"1d", "dhms", "1-00:00:00"},
    {"0s", "", "0"},
    {l + "s", "", l},
    {l + "h", "", "7730941129200"},
    // Totals just past the largest number, in days and the seconds below one.
    {"35791394min 8s", "", "2147483648"},
    {"1h " + l + "s", "", "2147487247"},
    {"24856d", "dhms", "24856-00:00:00"},
    {"306783378w", "", "185542587014400"},
    {"2147483648s", "", "", too_large},
    {"1h 2147483648s", "", "", too_large},
    {"306783379w", "", "", too_large},
    // Below a second: each unit its decimals, a fraction adding its own.
    {"100ms", "", "0.100"},
    {"1s 500ms", "", "1.500"},
    {"1msec", "", "0.001"},
    {"1us", "", "0.000001"},
    {"1µs", "", "0.000001"},
    {"1μs", "", "0.000001"},
    {"1usec", "", "0.000001"},
    {"1ns", "", "0.000000001"},
    {"1ms 1us 1ns", "", "0.001001001"},
    {"2h 100ms", "hms", "2:00:00.100"},
    {"1.25ms", "", "0.00125"},
    {"0.5us", "", "0.0000005"},
    {"1.5ns", "", "", too_fine},
    {"0.00000000001s", "", "", too_fine},
    // A fraction on any part, kept exactly in its digits.
    {"1.5h", "", "5400.0"},
    {"0.25d", "", "21600.00"},
    {"1.5h 30s", "", "5430.0"},
    {"1.5m 0.25s", "", "90.25"},
    {"0.123456789m", "", "7.407407340"},
    {"1.0000000001h", "", "3600.000000360"},
    {"0.0000000001m", "", "0.000000006"},
    {"0.5000000000h", "", "1800.000000000"},
    {"0.1234567890123h", "", "", too_long_a_fraction},
    {"1.h", "", "", not_one},
    {".5h", "", "", not_one},
    {"1.5.5h", "", "", not_one},
    {"1,5h", "", "", not_one},
    // Each unit once, the largest first; a number alone after a unit is
    // neither minutes nor seconds.
    {"1h30", "", "", no_unit_after("h")},
    {"1h 30", "", "", no_unit_after("h")},
    {"1d 2h 3", "", "", no_unit_after("h")},
    {"1h1h", "", "", twice("h")},
    {"1h 2hr", "", "", twice("hr")},
    {"1m1h", "", "", after_smaller("h")},
    {"30s 1min", "", "", after_smaller("min")},
    {"1ms 1s", "", "", after_smaller("s")},
    // No unit, or none of time, or none of a fixed length.
    {"1x", "", "", unknown("x")},
    {"1H", "", "", unknown("H")},
    {"1h 2X", "", "", unknown("X")},
    {"1Min", "", "", unknown("Min")},
    {"1M", "", "", no_fixed_length},
    {"2months", "", "", no_fixed_length},
    {"1month 1d", "", "", no_fixed_length},
    {"1y", "", "", no_fixed_length},
    {"1year", "", "", no_fixed_length},
    {"3years", "", "", no_fixed_length},
    {"h", "", "", not_one},
    {"h1", "", "", not_one},
    {"-1h", "", "", not_one},
    {"1h-", "", "", not_one},
    {"1h x", "", "", not_one},
    {"1h:30", "", "", not_one},

    // As Japanese is written, with ASCII or full-width digits.
    {"1時間30分", "", "5400"},
    {"1日2時間3分4秒", "", "93784"},
    {"90秒", "", "90"},
    {"１時間３０分", "", "5400"},
    {"１日２時間", "", "93600"},
    {"1週", "", "604800"},
    {"2週間", "", "1209600"},
    {"500ミリ秒", "", "0.500"},
    {"１．５時間", "", "5400.0"},
    {"1時間 30分", "", "5400"},
    {"1分1時間", "", "", after_smaller("時間")},
    {"1時", "", "", unknown("時")},
    {"1時間30", "", "", no_unit_after("時間")},
    {"1ヶ月", "", "", no_fixed_length},
    {"2か月", "", "", no_fixed_length},
    {"1年", "", "", no_fixed_length},
    // Full-width digits, point and colon in the digit forms.
    {"１２", "", "0:00:12"},
    {"１２．５", "seconds", "12.5"},
    {"１：３０", "", "90"},
    {"１：０２：０３", "", "3723"},
    {"1：02:03", "", "3723"},
    {"２－０３：０４：０５", "", "", not_one},

    // H: M: S as the menu writes it, a blank after each colon.
    {"1: 1: 1", "", "3661"},
    {"1: 02: 03.5", "", "3723.5"},
    {"1: 30", "", "90"},
    {"2-03: 04: 05", "", "183845"},
    {"1: 1:1", "", "", not_one},
    {"1:1: 1", "", "", not_one},
    {"1:  1: 1", "", "", not_one},
    {"1 :1:1", "", "", not_one},
};

std::string name() { return console::program_name(); }

// The quoted text and why it is refused, as a message says them.
std::string said(const form_case& c) { return "'" + c.input + "'" + (c.wrong[0] == ':' ? "" : " ") + c.wrong; }

std::string to_option(const form_case& c) { return c.to.empty() ? "" : "--to=" + c.to; }

struct outcome {
    std::string out, err;
    int status;
};

outcome run_command_line(std::vector<std::string> args)
{
    // getopt_long keeps a pointer into the last argument it read from one
    // run to the next, as a process's arguments outlive it: so do these.
    static std::deque<std::string> kept;
    args.insert(args.begin(), name());
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(kept.emplace_back(a).data());
    argv.push_back(nullptr);
    const auto m = std::make_unique<memory_streams>("");
    const int status = command_line::run(static_cast<int>(args.size()), argv.data(), m->streams(), "Examples: none here\n");
    return {m->output(), m->errors(), status};
}

outcome run_filter(const filter::options& o, const std::string& input, bool byte_at_a_time)
{
    const auto m = std::make_unique<memory_streams>(input);
    if (byte_at_a_time)
        m->input_and_output.read_sizes = {1};
    const int status = filter::run(o, m->streams());
    return {m->output(), m->errors(), status};
}

TEST(Forms, EachThroughTheCommandLine)
{
    for (const form_case& c : cases) {
        std::vector<std::string> args = {"--plain"};
        if (!c.to.empty())
            args.push_back(to_option(c));
        args.push_back("--");
        args.push_back(c.input);
        const outcome r = run_command_line(args);
        SCOPED_TRACE(c.input + " " + to_option(c));
        if (c.wrong.empty()) {
            EXPECT_EQ(r.out, c.result + "\n");
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.status, 0);
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, name() + ": " + said(c) + "; see " + name() + " --help\n");
            EXPECT_EQ(r.status, 2);
        }
    }
}

conversion_text::form form_named(const std::string& to)
{
    using conversion_text::form;
    return to == "seconds" ? form::seconds
           : to == "hms"   ? form::hms
           : to == "dhms"  ? form::dhms
           : to == "iso"   ? form::iso
           : to == "ms"    ? form::ms
           : to == "units" ? form::units
           : to == "ja"    ? form::ja
                           : form::natural;
}

TEST(Forms, EachThroughTheFilterInOneReadAndByteByByte)
{
    // As a field among others, a CR LF after its line, and as a whole line;
    // a form with blanks in it a field between tabs.
    for (const form_case& c : cases) {
        for (const bool bytes : {false, true}) {
            SCOPED_TRACE(c.input + " " + to_option(c) + (bytes ? " byte by byte" : " in one read"));
            filter::options o;
            o.to = form_named(c.to);
            o.fields = filter::field_set::only(2);
            o.invalid = filter::on_invalid::fail;
            const bool blanks = c.input.find(' ') != std::string::npos;
            const std::string between = blanks ? "\t" : " ";
            if (blanks)
                o.delimiter = '\t';
            const std::string line = "a" + between + c.input + between + "b\r\n";
            const outcome field = run_filter(o, line + line, bytes);
            o.fields = filter::field_set::whole_line();
            const outcome whole = run_filter(o, c.input + "\n", bytes);
            if (c.wrong.empty()) {
                // Between blanks a narrower result keeps its field's width:
                // every character of these texts past ASCII is a wide one.
                const auto columns = [](const std::string& t) {
                    return std::count_if(t.begin(), t.end(), [](char b) { return (b & 0xC0) != 0x80; }) +
                           std::count_if(t.begin(), t.end(), [](char b) { return (b & 0xC0) == 0xC0; });
                };
                const std::string pad(blanks ? 0 : std::max<long>(0, columns(c.input) - columns(c.result)), ' ');
                const std::string converted = "a" + between + pad + c.result + between + "b\r\n";
                EXPECT_EQ(field.out, converted + converted);
                EXPECT_EQ(whole.out, c.result + "\n");
                EXPECT_EQ(field.err + whole.err, "");
                EXPECT_EQ(field.status + whole.status, 0);
            } else {
                const std::string why = said(c) + "\n";
                EXPECT_EQ(field.out, line + line);
                EXPECT_EQ(whole.out, c.input + "\n");
                EXPECT_EQ(field.err, name() + ": line 1, field 2: " + why + name() + ": line 2, field 2: " + why);
                EXPECT_EQ(whole.err, name() + ": line 1: " + why);
                EXPECT_EQ(field.status, 2);
                EXPECT_EQ(whole.status, 2);
            }
        }
    }
}

// The sentence form, without --plain: the menu's two sentences for the
// forms the menu has, and for any other the text as given, in the same
// words.
TEST(Forms, SentenceForm)
{
    const struct {
        std::vector<std::string> args;
        std::string out;
    } sentences[] = {
        {{"3661"}, "3661秒は、\n1: 1: 1\n"},
        {{"1:2:3"}, "1: 2: 3は\n3723秒\n"},
        {{"3:45"}, "3:45は\n225秒\n"},
        {{"2-03:04:05"}, "2-03:04:05は\n183845秒\n"},
        {{"PT1H2M3S"}, "PT1H2M3Sは\n3723秒\n"},
        {{"3723.5"}, "3723.5秒は、\n1:02:03.5\n"},
        {{"1:02:03.250"}, "1:02:03.250は\n3723.250秒\n"},
        {{"--to=iso", "90061"}, "90061秒は、\nP1DT1H1M1S\n"},
        {{"--to=seconds", "3661"}, "3661秒は、\n3661秒\n"},
        {{"1:2:3", "--to", "dhms"}, "1:2:3は\n01:02:03\n"},
        {{"--to=ja", "90061"}, "90061秒は、\n1日1時間1分1秒\n"},
        {{"--to=units", "1:2:3"}, "1:2:3は\n1h 2min 3s\n"},
        {{"--to=ms", "7484"}, "7484秒は、\n124:44\n"},
    };
    for (const auto& s : sentences) {
        const outcome r = run_command_line(s.args);
        SCOPED_TRACE(s.args.back());
        EXPECT_EQ(r.out, s.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(Forms, WrongForm)
{
    for (const std::string typed : {"--to=x", "--to=", "--to=ISO"}) {
        const outcome r = run_command_line({typed, "1"});
        EXPECT_EQ(r.err, name() + ": '" + typed + "': the form is seconds, hms, dhms, ms, iso, units or ja; see " + name() +
                             " --help\n");
        EXPECT_EQ(r.status, 2);
    }
    const outcome r = run_command_line({"--to"});
    EXPECT_EQ(r.err, name() + ": option '--to' needs a value; see " + name() + " --help\n");
}

// Lines of every form, fed in reads of sizes drawn at random: the same
// output as from one read.
TEST(Forms, AnyReadSizesGiveTheSameOutput)
{
    const std::uint64_t seed = test_seed();
    SCOPED_TRACE(seed_said(seed));
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    std::string input;
    for (int i = 0; i < 400; ++i)
        input += "x\t" + cases[random() % std::size(cases)].input + "\ty\n";
    filter::options o;
    o.fields = filter::field_set::only(2);
    o.delimiter = '\t';
    o.invalid = filter::on_invalid::warn;
    const outcome once = run_filter(o, input, false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        const auto m = std::make_unique<memory_streams>(input);
        for (int k = 0; k < 8; ++k)
            m->input_and_output.read_sizes.push_back(1 + random() % 97);
        EXPECT_EQ(filter::run(o, m->streams()), 0);
        ASSERT_EQ(m->output(), once.out);
        ASSERT_EQ(m->errors(), once.err);
    }
}

std::uint64_t ten_to(int n)
{
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A count of seconds drawn at random, with a fraction of 0 to most_decimals
// digits: half of them below three days, where the forms leave out or shorten
// their larger parts, half anywhere up to the limit.
conversion_text::conversion random_duration(std::mt19937_64& random, int most_decimals = 9)
{
    const auto decimals = static_cast<std::uint8_t>(random() % (most_decimals + 1));
    const std::uint64_t below = random() % 2 ? 3 * 86400 : std::uint64_t{2147483647} + 1;
    return {.what = decimals > 0 ? conversion_text::kind::fractional_count : conversion_text::kind::count,
            .decimals = decimals,
            .seconds = static_cast<std::int32_t>(random() % below),
            .fraction = static_cast<std::uint32_t>(random() % ten_to(decimals))};
}

std::string made(const conversion_text::conversion& c, conversion_text::form to)
{
    char buffer[conversion_text::longest_plain];
    return {buffer, conversion_text::make_plain(buffer, c, to)};
}

std::string text_of(const conversion_text::conversion& c)
{
    std::string fraction = std::to_string(c.fraction);
    fraction.insert(0, c.decimals - std::min<std::size_t>(c.decimals, fraction.size()), '0');
    return std::to_string(c.seconds) + (c.decimals > 0 ? "." + fraction : "");
}

// Every form that hmsconv reads as well as writes: a result read back is
// the duration it was made from, its seconds and its fraction.
TEST(Forms, EachResultReadsBackAsItsDuration)
{
    using conversion_text::form;
    const std::pair<const char*, form> forms_read[] = {
        {"seconds", form::seconds}, {"hms", form::hms}, {"dhms", form::dhms}, {"iso", form::iso}, {"ms", form::ms},
        {"units", form::units}, {"ja", form::ja},
    };
    const std::uint64_t seed = test_seed();
    SCOPED_TRACE(seed_said(seed));
    std::mt19937_64 random(seed);
    const auto nanoseconds = [](const conversion_text::conversion& c) {
        return std::uint64_t{c.fraction} * ten_to(9 - c.decimals);
    };
    constexpr int durations = 20000;
    for (int i = 0; i < durations; ++i) {
        const conversion_text::conversion c = random_duration(random);
        for (const auto& [name, to] : forms_read) {
            const std::string result = made(c, to);
            const conversion_text::conversion back = conversion_text::parse(result);
            SCOPED_TRACE(text_of(c) + " --to=" + name + ": " + result);
            ASSERT_TRUE(conversion_text::is_conversion(back));
            ASSERT_EQ(duration::total(back.days, back.hours, back.minutes, back.seconds), c.seconds);
            ASSERT_EQ(nanoseconds(back), nanoseconds(c));
        }
    }
    std::printf("%d durations in %zu forms read back from %s\n", durations, std::size(forms_read),
                seed_said(seed).c_str());
}

// ps's elapsed time as procps writes it, [[DD-]hh:]mm:ss, made here by
// printf's own formats.
std::string ps_elapsed(std::uint32_t t)
{
    const unsigned ss = t % 60, mm = t / 60 % 60, hh = t / 3600 % 24, dd = t / 86400;
    char b[64];
    int n = 0;
    if (dd)
        n += std::snprintf(b + n, sizeof b - n, "%u-", dd);
    if (dd || hh)
        n += std::snprintf(b + n, sizeof b - n, "%02u:", hh);
    std::snprintf(b + n, sizeof b - n, "%02u:%02u", mm, ss);
    return b;
}

TEST(Forms, DhmsAsPsWritesIt)
{
    const std::uint64_t seed = test_seed();
    SCOPED_TRACE(seed_said(seed));
    std::mt19937_64 random(seed);
    constexpr int counts = 100000;
    for (int i = 0; i < counts; ++i) {
        const conversion_text::conversion c = random_duration(random, 0);
        ASSERT_EQ(made(c, conversion_text::form::dhms), ps_elapsed(static_cast<std::uint32_t>(c.seconds)))
            << c.seconds;
    }
    std::printf("%d counts as ps writes them from %s\n", counts, seed_said(seed).c_str());
}

// What systemd-analyze makes of each timespan: its microseconds and its own
// text of them; empty where it is not installed.
std::vector<std::pair<std::string, std::string>> systemd_timespans(const std::vector<std::string>& texts)
{
    std::vector<std::pair<std::string, std::string>> read;
    if (std::system("command -v systemd-analyze >/dev/null 2>&1") != 0)
        return read;
    std::string command = "systemd-analyze timespan";
    for (const std::string& t : texts)
        command += " '" + t + "'";
    FILE* const out = popen(command.c_str(), "r");
    if (!out)
        return read;
    std::string said;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        said.append(buffer, n);
    pclose(out);
    // Each text's lines: "Original: ...", "      μs: N", "   Human: ...".
    const auto after = [&said](std::size_t& at, const std::string& label) {
        const std::size_t start = said.find(label, at);
        if (start == std::string::npos)
            return std::string();
        const std::size_t from = start + label.size(), end = said.find('\n', from);
        at = end;
        return said.substr(from, end - from);
    };
    for (std::size_t at = 0; read.size() < texts.size();) {
        std::string micro = after(at, "μs: ");
        std::string human = after(at, "Human: ");
        if (micro.empty())
            break;
        read.emplace_back(micro, human);
    }
    return read;
}

// Timespans as systemd reads them, the same microseconds, and as it writes
// them, the same text, where systemd's own writing would be ours: a
// fraction of none or six digits, its microseconds, and below its month
// (30.44 days), its largest unit before the week.
TEST(Forms, UnitsAsSystemdReadsAndWritesThem)
{
    const std::uint64_t seed = test_seed();
    SCOPED_TRACE(seed_said(seed));
    std::mt19937_64 random(seed);
    std::vector<conversion_text::conversion> durations;
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
        durations.push_back(random_duration(random, 6));
        texts.push_back(made(durations.back(), conversion_text::form::units));
    }
    const auto read = systemd_timespans(texts);
    if (read.empty()) {
        GTEST_SKIP() << "systemd-analyze is not installed (apt-get install systemd): timespans not compared";
    }
    ASSERT_EQ(read.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const conversion_text::conversion& c = durations[i];
        SCOPED_TRACE(text_of(c) + ": " + texts[i]);
        const std::uint64_t micro = std::uint64_t(c.seconds) * 1000000 + c.fraction * ten_to(6 - c.decimals);
        EXPECT_EQ(read[i].first, std::to_string(micro));
        if ((c.decimals == 0 || c.decimals == 6) && c.seconds < 2629800) {
            EXPECT_EQ(read[i].second, texts[i]);
        }
    }
    std::printf("%zu timespans as systemd-analyze reads them from %s\n", texts.size(), seed_said(seed).c_str());
}

// The unit forms against a peer that reads them: systemd-analyze timespan,
// which says each text's microseconds. Random texts of the units both take
// (none of months and years, of their own lengths there), each with a
// name of its unit at random, blanks between the parts or none, and now and
// then a fraction that stays whole in microseconds; hmsconv's seconds, made
// microseconds here, must be the peer's.
std::string microseconds_of(const std::string& seconds)
{
    const std::size_t point = seconds.find('.');
    std::string fraction = point == std::string::npos ? "" : seconds.substr(point + 1);
    fraction.resize(6, '0');
    const std::string whole = seconds.substr(0, point);
    const std::string all = whole + fraction;
    const std::size_t first = all.find_first_not_of('0');
    return first == std::string::npos ? "0" : all.substr(first);
}

std::string random_unit_form(std::mt19937& random)
{
    static const std::vector<std::vector<std::string>> names = {
        {"w", "week", "weeks"}, {"d", "day", "days"},       {"h", "hr", "hour", "hours"},
        {"m", "min", "minute", "minutes"}, {"s", "sec", "second", "seconds"}, {"ms", "msec"},
        {"us", "usec", "µs"},
    };
    std::string text;
    const bool blanks = random() % 2 == 0;
    const std::size_t fraction_on = random() % (2 * names.size());  // past the units: none
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (random() % 2 != 0 && !(text.empty() && i + 1 == names.size()))
            continue;
        if (!text.empty() && blanks)
            text += ' ';
        text += std::to_string(random() % (i == 0 ? 100 : 1000));
        // A fraction of a millisecond in up to three digits is whole in
        // microseconds; of a larger unit, in any of up to three.
        if (i == fraction_on && i + 1 < names.size())
            text += "." + std::to_string(random() % 1000);
        if (random() % 2 == 0)
            text += ' ';
        text += names[i][random() % names[i].size()];
    }
    return text;
}

TEST(Forms, UnitFormsAgreeWithSystemdAnalyze)
{
    const std::uint64_t seed = test_seed();
    SCOPED_TRACE(seed_said(seed));
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    std::vector<std::string> texts, args = {"--plain", "--to=seconds", "--"};
    for (int i = 0; i < 300; ++i) {
        texts.push_back(random_unit_form(random));
        args.push_back(texts.back());
    }
    const auto read = systemd_timespans(texts);
    if (read.empty())
        GTEST_SKIP() << "systemd-analyze is not installed (apt-get install systemd): the unit forms are not checked "
                        "against it";
    ASSERT_EQ(read.size(), texts.size());
    std::istringstream ours(run_command_line(args).out);
    std::string seconds;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        ASSERT_TRUE(std::getline(ours, seconds));
        EXPECT_EQ(microseconds_of(seconds), read[i].first);
    }
    std::printf("%zu unit forms read as systemd-analyze reads them from %s\n", texts.size(), seed_said(seed).c_str());
}

}  // namespace
