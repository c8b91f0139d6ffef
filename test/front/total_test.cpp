// The total that --sum writes: exact through fractions of every length,
// refused, unchanged, where it would pass what 64 bits of seconds hold, and
// written in every form with as many hours as those make.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "duration/duration.hpp"
#include "front/conversion_text.hpp"
#include "front/total.hpp"

namespace {

using conversion_text::total;

struct total_case {
    std::vector<std::string> texts;
    std::uint64_t seconds;
    std::uint8_t decimals;
    std::uint32_t fraction;
};

TEST(Total, IsExactInEveryForm)
{
    const std::vector<total_case> cases = {
        {{}, 0, 0, 0},
        {{"45:10", "1:02:03", "7"}, 2710 + 3723 + 7, 0, 0},
        {{"2-01:00:00", "P1DT1S"}, 2 * 86400 + 3600 + 86400 + 1, 0, 0},
        // The finest fraction sets the places; a carry makes a second.
        {{"0.5", "0.25"}, 0, 2, 75},
        {{"0.75", "0.5", "1"}, 2, 2, 25},
        {{"0.999999999", "0.000000001"}, 1, 9, 0},
        {{"1:00.5", "10"}, 70, 1, 5},
    };
    for (const total_case& c : cases) {
        total t;
        std::string all;
        for (const std::string& text : c.texts) {
            all += text + " ";
            ASSERT_TRUE(t.add(conversion_text::parse(text))) << all;
        }
        EXPECT_EQ(t.seconds(), c.seconds) << all;
        EXPECT_EQ(t.decimals(), c.decimals) << all;
        EXPECT_EQ(t.fraction(), c.fraction) << all;
    }
}

TEST(Total, RefusesWhatPassesSixtyFourBits)
{
    const std::int32_t most = duration::largest;
    const conversion_text::conversion largest = {
        .what = conversion_text::kind::other_form, .hours = most, .minutes = most, .seconds = most, .days = most};
    // 2^64 - 1 seconds hold 95379 of the largest conversion and no more.
    total t;
    for (int i = 0; i < 95379; ++i)
        ASSERT_TRUE(t.add(largest)) << i;
    EXPECT_EQ(t.seconds(), 18446730164457969993u);
    EXPECT_FALSE(t.add(largest));
    EXPECT_EQ(t.seconds(), 18446730164457969993u);
    // A fraction's carry past the last second is refused too.
    const conversion_text::conversion rest = {
        .what = conversion_text::kind::other_form, .seconds = 10422, .days = 160986708};
    ASSERT_TRUE(t.add(rest));
    EXPECT_EQ(t.seconds(), 18446744073709551615u);
    const conversion_text::conversion half = {.what = conversion_text::kind::fractional_count, .decimals = 1, .fraction = 5};
    ASSERT_TRUE(t.add(half));
    EXPECT_FALSE(t.add(half));
    EXPECT_EQ(t.seconds(), 18446744073709551615u);
    EXPECT_EQ(t.fraction(), 5u);
}

// The largest conversion, days, hours, minutes and seconds each the largest.
constexpr conversion_text::conversion largest = {.what = conversion_text::kind::other_form,
                                                  .hours = duration::largest,
                                                  .minutes = duration::largest,
                                                  .seconds = duration::largest,
                                                  .days = duration::largest};

// A total of 2^64 - 1 seconds and a half: 95379 of the largest and the
// rest.
total the_most()
{
    total t;
    for (int i = 0; i < 95379; ++i)
        EXPECT_TRUE(t.add(largest));
    EXPECT_TRUE(t.add({.what = conversion_text::kind::other_form, .seconds = 10422, .days = 160986708}));
    EXPECT_TRUE(t.add(conversion_text::parse("0.5")));
    return t;
}

TEST(Total, WrittenInEveryForm)
{
    using conversion_text::form;
    const auto of = [](std::vector<std::string> texts) {
        total t;
        for (const std::string& text : texts) {
            const conversion_text::conversion c = conversion_text::parse(text);
            EXPECT_TRUE(conversion_text::is_conversion(c) && t.add(c)) << text;
        }
        return t;
    };
    const total sheet = of({"45:10", "1:02:03"}), fractions = of({"0.5", "0.25"}), none = of({}),
                days = of({"1-00:00:00", "1:00:01.5"}), past_32_bits = of({"2147483647:0:59", "2147483647:0:0", "2:0:0"}),
                most = the_most();
    const struct {
        const total& t;
        form to;
        std::string written;
    } cases[] = {
        // As a count of seconds is written, H:MM:SS, where no form is asked.
        {sheet, form::natural, "1:47:13"},
        {fractions, form::natural, "0:00:00.75"},
        {none, form::natural, "0:00:00"},
        {none, form::iso, "PT0S"},
        {days, form::dhms, "1-01:00:01.5"},
        {days, form::units, "1d 1h 1.5s"},
        // Hours past 32 bits, and 2^64 - 1 seconds in every form.
        {past_32_bits, form::natural, "4294967296:00:59"},
        {past_32_bits, form::seconds, "15461882265659"},
        {most, form::natural, "5124095576030431:00:15.5"},
        {most, form::hms, "5124095576030431:00:15.5"},
        {most, form::seconds, "18446744073709551615.5"},
        {most, form::dhms, "213503982334601-07:00:15.5"},
        {most, form::ms, "307445734561825860:15.5"},
        {most, form::iso, "P213503982334601DT7H15.5S"},
        {most, form::units, "30500568904943w 7h 15.5s"},
        {most, form::ja, "213503982334601日7時間15.5秒"},
    };
    for (const auto& c : cases) {
        // Poisoned room, so that a byte left unwritten is seen.
        char room[conversion_text::longest_plain];
        std::fill(std::begin(room), std::end(room), '#');
        const char* const end = conversion_text::make_total(room, c.t, c.to);
        ASSERT_LE(end - room, static_cast<std::ptrdiff_t>(sizeof room));
        EXPECT_EQ(std::string(room, static_cast<std::size_t>(end - room)), c.written) << static_cast<int>(c.to);
    }
}

}  // namespace
