// The total that --sum writes: exact through fractions of every length, and
// refused, unchanged, where it would pass what 64 bits of seconds hold.
#include <gtest/gtest.h>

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

}  // namespace
