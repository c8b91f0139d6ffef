// The three ways a conversion is read from text: as it lies anywhere, as it
// lies in a buffer that can be read past it, and as an argument that ends in
// its NUL. Every row goes through all three, which must agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "duration/decimal.hpp"
#include "front/conversion_text.hpp"
#include "support/test_settings.hpp"

namespace {

using conversion_text::conversion;
using conversion_text::kind;

conversion refused(failure::kind why) { return {.wrong = why}; }
conversion count_of(std::int32_t seconds) { return {.what = kind::count, .seconds = seconds}; }
conversion hms_of(std::int32_t hours, std::int32_t minutes, std::int32_t seconds)
{
    return {.what = kind::hms, .hours = hours, .minutes = minutes, .seconds = seconds};
}

struct parse_case {
    std::string text;
    conversion expected;  // its parts only where it is a count or H:M:S
};

std::vector<parse_case> parse_cases()
{
    const std::string zeros(4000, '0');
    return {
        {"3661", count_of(3661)},
        {"0", count_of(0)},
        {"00061", count_of(61)},
        {"86400", count_of(86400)},
        {"2147483647", count_of(2147483647)},
        {"1:02:03", hms_of(1, 2, 3)},
        {"0:0:0", hms_of(0, 0, 0)},
        {"1:75:100", hms_of(1, 75, 100)},
        {"596524:0:0", hms_of(596524, 0, 0)},
        {"2147483647:2147483647:2147483647", hms_of(2147483647, 2147483647, 2147483647)},
        {"12345678:1:2", hms_of(12345678, 1, 2)},
        {"99999999:0:0", hms_of(99999999, 0, 0)},
        // The limit behind more zeros than a quick read takes: 10, 16, 17 digits and more.
        {"00000000002147483647", count_of(2147483647)},
        {"0000000000000005", count_of(5)},
        {"00000000000000005", count_of(5)},
        {"0000000000000000002147483647", count_of(2147483647)},
        {"00000000000000005:00000000000000006:00000000000000007", hms_of(5, 6, 7)},
        {zeros + "5", count_of(5)},
        {"1:" + zeros + "2:3", hms_of(1, 2, 3)},
        // Past the limit, however written.
        {"2147483648", refused(failure::kind::too_large)},
        {"00000000002147483648", refused(failure::kind::too_large)},
        {"99999999999999999999999", refused(failure::kind::too_large)},
        {"18446744073709551617", refused(failure::kind::too_large)},
        {"0:0:4294967296", refused(failure::kind::too_large)},
        {"2147483648:0:0", refused(failure::kind::too_large)},
        {"0:2147483648:0", refused(failure::kind::too_large)},
        {zeros + "2147483648", refused(failure::kind::too_large)},
        // Two parts are minutes and seconds, a form of its own.
        {"1:2", {.what = kind::other_form, .minutes = 1, .seconds = 2}},
        // No conversion: each colon is a colon, each part digits alone.
        {"x", refused(failure::kind::not_a_conversion)},
        {"", refused(failure::kind::not_a_conversion)},
        {"1:2:3:4", refused(failure::kind::not_a_conversion)},
        {"1::3", refused(failure::kind::not_a_conversion)},
        {"1:2:", refused(failure::kind::not_a_conversion)},
        {":1:2", refused(failure::kind::not_a_conversion)},
        {"12:", refused(failure::kind::not_a_conversion)},
        {"12x3:4", refused(failure::kind::not_a_conversion)},
        {"1:2x3", refused(failure::kind::not_a_conversion)},
        {"1;2:3", refused(failure::kind::not_a_conversion)},
        {"1:2;3", refused(failure::kind::not_a_conversion)},
        {"x:1:2", refused(failure::kind::not_a_conversion)},
        {"+5", refused(failure::kind::not_a_conversion)},
        {"-", refused(failure::kind::not_a_conversion)},
        {"-5", refused(failure::kind::not_a_conversion)},
        {" 5", refused(failure::kind::not_a_conversion)},
        {"5 ", refused(failure::kind::not_a_conversion)},
        {"5\r", refused(failure::kind::not_a_conversion)},
        {"1h ", refused(failure::kind::not_a_conversion)},
        {" 1h", refused(failure::kind::not_a_conversion)},
        {"1: 2: 3 ", refused(failure::kind::not_a_conversion)},
        {"1:-2:3", refused(failure::kind::not_a_conversion)},
        {"１２", count_of(12)},
        {"１２：３４：５６", hms_of(12, 34, 56)},
        {"1: 2: 3", hms_of(1, 2, 3)},
        {"1:2147483648:x", refused(failure::kind::not_a_conversion)},
        {"12345678901234567x", refused(failure::kind::unknown_unit)},
        {"12345678901234567s", refused(failure::kind::too_large)},
        {"/", refused(failure::kind::not_a_conversion)},
        {"5/", refused(failure::kind::not_a_conversion)},
    };
}

testing::AssertionResult same(const conversion& got, const conversion& expected)
{
    const bool wrong = expected.wrong != failure::kind::none;
    const bool parts = !wrong && (expected.what == kind::count || expected.what == kind::hms);
    if (got.wrong == expected.wrong && (wrong || got.what == expected.what) &&
        (!parts || (got.hours == expected.hours && got.minutes == expected.minutes && got.seconds == expected.seconds)))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "kind " << static_cast<int>(got.what) << " wrong "
                                       << static_cast<int>(got.wrong) << " " << got.hours << ":" << got.minutes
                                       << ":" << got.seconds << ", where kind " << static_cast<int>(expected.what)
                                       << " wrong " << static_cast<int>(expected.wrong) << " " << expected.hours
                                       << ":" << expected.minutes << ":" << expected.seconds << " was expected";
}

TEST(ConversionText, EveryPathReadsTheSame)
{
    // The output poisoned first, so that a path that leaves it alone is seen.
    const conversion poisoned = {
        .what = kind::other_form, .wrong = failure::kind::too_large, .hours = -1, .minutes = -1, .seconds = -1};
    for (const auto& c : parse_cases()) {
        SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 60)) + " of " + std::to_string(c.text.size()));
        EXPECT_TRUE(same(conversion_text::parse(c.text), c.expected)) << "parse";
        // Sixteen more bytes to be read, digits and colons that a read past
        // the end would take for the text's.
        const std::string buffered = c.text + "1:11:11:11:11:11";
        conversion got = poisoned;
        conversion_text::parse_buffered(std::string_view(buffered).substr(0, c.text.size()), got);
        EXPECT_TRUE(same(got, c.expected)) << "parse_buffered";
        got = poisoned;
        conversion_text::parse_argument(c.text.c_str(), got);
        EXPECT_TRUE(same(got, c.expected)) << "parse_argument";
    }
}

// Every part of two conversions, but of a refused one its reason alone.
testing::AssertionResult same_whole(const conversion& got, const conversion& expected)
{
    const bool wrong = !conversion_text::is_conversion(expected);
    if (got.wrong == expected.wrong &&
        (wrong || (got.what == expected.what && got.decimals == expected.decimals && got.days == expected.days &&
                   got.hours == expected.hours && got.minutes == expected.minutes &&
                   got.seconds == expected.seconds && got.fraction == expected.fraction)))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "kind " << static_cast<int>(got.what) << " wrong " << static_cast<int>(got.wrong)
                                       << " " << got.days << "-" << got.hours << ":" << got.minutes << ":"
                                       << got.seconds << "." << got.fraction << " (" << int{got.decimals}
                                       << "), where the careful way gives kind " << static_cast<int>(expected.what)
                                       << " wrong " << static_cast<int>(expected.wrong) << " " << expected.days << "-"
                                       << expected.hours << ":" << expected.minutes << ":" << expected.seconds << "."
                                       << expected.fraction << " (" << int{expected.decimals} << ")";
}

// The quick way of text against the careful way: parse, which tries it
// first, and parse_padded, with digits past the text or none (from past),
// read it as the careful way alone does, and so do the common text's quick
// reads of a buffer and of an argument, which take M:S with a fraction
// too; and read_quickly, told that the
// bytes past the text may be loaded where the first is no digit, takes
// only what the careful way reads the same, and stops before a digit only
// where the text is no conversion. Says whether read_quickly took any of
// it.
testing::AssertionResult quick_agrees(const std::string& text, const std::string& past, bool& taken)
{
    taken = false;
    const conversion careful = conversion_text::detail::parse_carefully(text);
    if (auto r = same_whole(conversion_text::parse(text), careful); !r)
        return r << " (parse)";
    const std::string buffer = text + past;
    if (auto r = same_whole(conversion_text::parse_padded(std::string_view(buffer).substr(0, text.size())), careful); !r)
        return r << " (parse_padded, then " << testing::PrintToString(past) << ")";
    conversion common;
    conversion_text::parse_buffered(std::string_view(buffer).substr(0, text.size()), common);
    if (auto r = same_whole(common, careful); !r)
        return r << " (parse_buffered, then " << testing::PrintToString(past) << ")";
    conversion_text::parse_argument(text.c_str(), common);
    if (auto r = same_whole(common, careful); !r)
        return r << " (parse_argument)";
    if (decimal::is_digit(past[0]))
        return testing::AssertionSuccess();  // read_quickly is told what past its end may load
    conversion quick;
    const char* const begin = buffer.data();
    const char* const end = begin + text.size();
    const char* const to = conversion_text::read_quickly(begin, end, end + 16, quick);
    if (!to)
        return testing::AssertionSuccess();
    taken = true;
    if (to > end)
        return testing::AssertionFailure() << "read " << to - end << " bytes past the text";
    const std::string read(begin, to);
    if (!conversion_text::is_conversion(quick))
        return testing::AssertionFailure() << "read " << testing::PrintToString(read) << " refused";
    if (auto r = same_whole(quick, conversion_text::detail::parse_carefully(read)); !r)
        return r << " (read " << testing::PrintToString(read) << ")";
    if (to != end && conversion_text::is_conversion(careful) && decimal::is_digit(*to))
        return testing::AssertionFailure() << "read " << testing::PrintToString(read) << " and stopped before a digit";
    return testing::AssertionSuccess();
}

// Bytes past a text: digits, or not, or the pieces of a form, any of them
// after a byte that ends the text, as a delimiter may be (a separator of
// the forms too).
std::string past_of(std::mt19937_64& random)
{
    const char* const ends[] = {"", "\n", "\t", ":", ".", "-", " "};
    const char* const after[] = {"7777777777777777", "xxxxxxxxxxxxxxxx", "02:03:04.567:8901"};
    return std::string(ends[random() % std::size(ends)]) + after[random() % std::size(after)];
}

// The quick way over texts made of the forms' pieces at random (numbers of
// every length, the forms' separators and letters, units' names, blanks).
TEST(ConversionText, QuickWayAgreesWithTheCarefulOne)
{
    const std::uint64_t seed = test_seed();
    SCOPED_TRACE(seed_said(seed));
    std::mt19937_64 random(seed);
    const auto pick = [&random](const auto& among) { return among[random() % std::size(among)]; };
    const char* const after_numbers[] = {":", "-", ".", ",", "", " ", "  ", "h", "min", "s", "d", "w", "m", "H", "M",
                                         "S", "D", "T", "W", "ms", "sec", "hours", "days", "weeks", "minutes",
                                         "seconds", "hr", "y", "µs", "日", "\r", "\t", "x"};
    const char* const before[] = {"", "", "", "P", "PT", "p", "pt", " ", ":"};
    int taken = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text = pick(before);
        for (int parts = 1 + static_cast<int>(random() % 5); parts > 0; --parts) {
            const int digits = 1 + static_cast<int>(random() % (random() % 4 == 0 ? 21 : 4));
            for (int d = 0; d < digits; ++d)
                text += static_cast<char>('0' + random() % 10);
            if (parts > 1 || random() % 2)
                text += pick(after_numbers);
        }
        bool took = false;
        ASSERT_TRUE(quick_agrees(text, past_of(random), took)) << testing::PrintToString(text);
        taken += took;
    }
    std::printf("%d texts taken the quick way from %s\n", taken, seed_said(seed).c_str());
}

// The same over the forms as programs write them (ps's 1-02:03:04, a
// track's 12:34.567, P1DT2H3M4S, 1h 2min 3s) and their near misses: each
// number of the length it has there, or one more or less, or of any; each
// separator now and then another; a part left out; a byte after the text.
TEST(ConversionText, QuickWayAgreesOnTheFormsAsWrittenAndNearThem)
{
    const std::uint64_t seed = test_seed();
    SCOPED_TRACE(seed_said(seed));
    std::mt19937_64 random(seed);
    const auto pick = [&random](const auto& among) { return among[random() % std::size(among)]; };
    // '#' a digit; a run of them, a number.
    const char* const written[] = {"#-##:##:##", "##-##:##:##", "#-##:##:##.###", "##:##", "#:##.###",
                                   "#####:##.###", "##:##.##", "##:##:##.###", "P#DT#H#M#S", "P##DT##H##M##S",
                                   "PT##M##.###S", "pt#h#m#s", "P#D", "##h ##min ##s", "#d ##h ##min",
                                   "##min ##.###s", "#h#min#s"};
    const char* const separators[] = {":", "-", ".", ",", " ", "", "x", "h", "min", "s", "D", "T", "M", "S"};
    const char* const after[] = {"", "", "", "", ":", "-", ".", "5", "55", " ", "x", "\r", ":5", "ec", " 5ms", "5ms",
                                 "\xC2\xB5", " x"};
    int taken = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        for (const char* t = pick(written); *t;) {
            if (*t != '#') {
                if (random() % 16 == 0)
                    text += pick(separators);
                else if (random() % 32 != 0)
                    text += *t;
                ++t;
                continue;
            }
            int digits = 0;
            for (; *t == '#'; ++t)
                ++digits;
            switch (random() % 16) {
            case 0: --digits; break;
            case 1: ++digits; break;
            case 2: digits = static_cast<int>(random() % 21); break;
            default: break;
            }
            for (int d = 0; d < digits; ++d)
                text += static_cast<char>('0' + random() % 10);
        }
        text += pick(after);
        bool took = false;
        ASSERT_TRUE(quick_agrees(text, past_of(random), took)) << testing::PrintToString(text);
        taken += took;
    }
    std::printf("%d texts taken the quick way from %s\n", taken, seed_said(seed).c_str());
}

}  // namespace
