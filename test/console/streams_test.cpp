#include "console/reader.hpp"
#include "console/streams.hpp"
#include "console/writer.hpp"
#include "duration/words.hpp"
#include "support/memory_device.hpp"
#include "support/test_settings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using console::end_of_input;
using console::scan;
constexpr auto crlf = console::line_end::crlf;

constexpr std::size_t whole = memory_device::whole;
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();

std::vector<int> failures;
void record_failure(int error) { failures.push_back(error); }

// Everything the reader still gives, byte by byte.
std::string drain(console::reader& in)
{
    std::string rest;
    for (int c; (c = in.peek()) != end_of_input; in.skip())
        rest += static_cast<char>(c);
    return rest;
}

struct number_case {
    std::string input;
    scan result;
    std::int64_t value;  // when result is ok
    std::string rest;
    bool eof;
    bool ctrl_z_ends = true;
};

std::vector<number_case> number_cases()
{
    const std::string ten_thousand_digits = "1" + std::string(9999, '0');
    const std::string buffer_of_zeros(console::reader::buffer_size + 3, '0');
    // White space up to five bytes before the end of a whole buffer.
    const std::string at_buffer_end(console::reader::buffer_size - 5, ' ');
    std::vector<number_case> cases = {
        // As written, in 64 bits: no 32-bit wrap.
        {"2147483648\n", scan::ok, 2147483648, "\n", false},
        {"4294967306\n", scan::ok, 4294967306, "\n", false},
        {"-2147483649\n", scan::ok, -2147483649, "\n", false},
        // Held at the 64-bit limits, however long.
        {"9223372036854775807 ", scan::ok, int64_max, " ", false},
        {"9223372036854775808 ", scan::ok, int64_max, " ", false},
        {"18446744073709551616 ", scan::ok, int64_max, " ", false},
        {"99999999999999999999\n", scan::ok, int64_max, "\n", false},
        {"-9223372036854775808 ", scan::ok, int64_min, " ", false},
        {"-9223372036854775809 ", scan::ok, int64_min, " ", false},
        {"-99999999999999999999\n", scan::ok, int64_min, "\n", false},
        {"1000000000000000000 ", scan::ok, 1'000'000'000'000'000'000, " ", false},
        {ten_thousand_digits + "x", scan::ok, int64_max, "x", false},
        {"-" + ten_thousand_digits + "\n", scan::ok, int64_min, "\n", false},
        {buffer_of_zeros + "42\n", scan::ok, 42, "\n", false},
        // At the edges of the one-pass read of a short number: 18 and 19
        // digits, and a number that the buffer's end cuts in two.
        {"123456789012345678 ", scan::ok, 123456789012345678, " ", false},
        {"-123456789012345678 ", scan::ok, -123456789012345678, " ", false},
        {"1234567890123456789 ", scan::ok, 1234567890123456789, " ", false},
        {"-1234567890123456789 ", scan::ok, -1234567890123456789, " ", false},
        {at_buffer_end + "12345" + "6 ", scan::ok, 123456, " ", false},
        {at_buffer_end + "-1234" + "5\n", scan::ok, -12345, "\n", false},
        {at_buffer_end + "12345", scan::ok, 12345, "", true},
        {at_buffer_end + "    -" + "5\n", scan::ok, -5, "\n", false},
        // Decimal only, the stopping byte left unread.
        {"007\n", scan::ok, 7, "\n", false},
        {"0x10", scan::ok, 0, "x10", false},
        {"12abc\n", scan::ok, 12, "abc\n", false},
        // The bytes beside the digits stop a number, on both paths: short,
        // 19 digits long, and cut by the buffer's end.
        {"12/3\n", scan::ok, 12, "/3\n", false},
        {"12:3\n", scan::ok, 12, ":3\n", false},
        {"1234567890123456789/0\n", scan::ok, 1234567890123456789, "/0\n", false},
        {"1234567890123456789:0\n", scan::ok, 1234567890123456789, ":0\n", false},
        {at_buffer_end + "12345" + "/6 ", scan::ok, 12345, "/6 ", false},
        {at_buffer_end + "1234" + "5:6 ", scan::ok, 12345, ":6 ", false},
        {"+5\n", scan::ok, 5, "\n", false},
        {",5\n", scan::mismatch, 0, ",5\n", false},
        {"5\r\n6", scan::ok, 5, "\r\n6", false},
        {" \t\n\v\f\r 7\n", scan::ok, 7, "\n", false},
        // A number that runs into the end has seen it.
        {"5", scan::ok, 5, "", true},
        // No digit: the sign goes, the rest stays.
        {"abc", scan::mismatch, 0, "abc", false},
        {"-\n", scan::mismatch, 0, "\n", false},
        {"+-5", scan::mismatch, 0, "-5", false},
        {"--5", scan::mismatch, 0, "-5", false},
        {std::string("\0" "5", 2), scan::mismatch, 0, std::string("\0" "5", 2), false},
        {"\xff" "5", scan::mismatch, 0, "\xff" "5", false},
        {"\x08" "5", scan::mismatch, 0, "\x08" "5", false},
        {"\x0e" "5", scan::mismatch, 0, "\x0e" "5", false},
        {"\x1f" "5", scan::mismatch, 0, "\x1f" "5", false},
        {"!5", scan::mismatch, 0, "!5", false},
        // The same with a byte after the digit, so that the one-pass read
        // sees them too.
        {"\x08" "5\n", scan::mismatch, 0, "\x08" "5\n", false},
        {"\x0e" "5\n", scan::mismatch, 0, "\x0e" "5\n", false},
        {"\x1f" "5\n", scan::mismatch, 0, "\x1f" "5\n", false},
        {"!5\n", scan::mismatch, 0, "!5\n", false},
        {"", scan::end, 0, "", true},
        {" \r\n", scan::end, 0, "", true},
        {"-", scan::end, 0, "", true},
        // Ctrl+Z ends a redirected input where it stands.
        {"\x1a" "5\n", scan::end, 0, "", true},
        {"-\x1a" "5\n", scan::end, 0, "", true},
        {"12\x1a" "34\n", scan::ok, 12, "", true},
        {"\x1a" "5\n", scan::mismatch, 0, "\x1a" "5\n", false, false},
        {"12\x1a" "34\n", scan::ok, 12, "\x1a" "34\n", false, false},
    };
    // Every count of digits from 1 to 20 with both signs, after 0 to 7 bytes
    // of white space, so that the digits begin at every place of a word read
    // eight bytes at a time and run into the next; and each cut by the end
    // of the buffered bytes before its last digit.
    std::string digits;
    for (int n = 1; n <= 20; ++n) {
        digits += static_cast<char>('0' + n % 10);
        const bool fits = n < 20;  // 12345678901234567890 is past 2^63
        const std::int64_t positive = fits ? std::stoll(digits) : int64_max;
        const std::int64_t negative = fits ? -positive : int64_min;
        for (int spaces = 0; spaces < 8; ++spaces) {
            const std::string white(static_cast<std::size_t>(spaces), spaces % 2 ? '\t' : ' ');
            cases.push_back({white + digits + "\n", scan::ok, positive, "\n", false});
            cases.push_back({white + "-" + digits + "x", scan::ok, negative, "x", false});
        }
        const std::string cut(console::reader::buffer_size - static_cast<std::size_t>(n) + 1, ' ');
        cases.push_back({cut + digits + "\n", scan::ok, positive, "\n", false});
        if (n > 1)  // the sign takes the first digit's place
            cases.push_back({cut + "-" + digits.substr(1) + "\n", scan::ok, -std::stoll(digits.substr(1)), "\n", false});
    }
    return cases;
}

// Each case in one piece, and in reads of 1, 2 and 3 bytes to find refill
// faults, with and without interrupted calls.
TEST(ReadNumber, Table)
{
    for (const auto& c : number_cases()) {
        for (const std::size_t chunk : {whole, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
            for (const bool interrupts : {false, true}) {
                SCOPED_TRACE(testing::Message() << "input " << testing::PrintToString(c.input.substr(0, 40))
                                                << " chunk " << chunk << " interrupts " << interrupts);
                memory_device dev;
                dev.pieces = {c.input};
                dev.read_sizes = {chunk};
                dev.interrupt_every_other = interrupts;
                console::reader in(dev, nullptr, c.ctrl_z_ends);
                // With the buffer filled first, a number in it is read in one pass.
                in.peek();
                std::int64_t value = 0x5A5A5A5A5A5A5A5A;  // a read that stores nothing leaves it
                EXPECT_EQ(read_number(in, value), c.result);
                EXPECT_EQ(value, c.result == scan::ok ? c.value : 0x5A5A5A5A5A5A5A5A);
                EXPECT_EQ(in.eof(), c.eof);
                EXPECT_EQ(drain(in), c.rest);
                EXPECT_FALSE(in.error());
            }
        }
    }
}

TEST(SkipToken, Table)
{
    const std::string long_token(3 * console::reader::buffer_size + 1, 'x');
    struct {
        std::string input;
        scan result;
        std::string rest;
        bool eof;
    } cases[] = {
        {"abc def", scan::ok, " def", false},
        {"  \n-\n5", scan::ok, "\n5", false},
        {"abc", scan::ok, "", true},
        {"", scan::end, "", true},
        {" \t\r\n", scan::end, "", true},
        {std::string("\0\xff\x1b" " x", 5), scan::ok, " x", false},
        // The bytes on both sides of the white-space set end no word.
        {"a\x08" "b x", scan::ok, " x", false},
        {"a\x0e" "b x", scan::ok, " x", false},
        {"a\x1f" "b x", scan::ok, " x", false},
        {"a!b x", scan::ok, " x", false},
        {"\x0e\n5", scan::ok, "\n5", false},
        {"ab\x1a" "cd e", scan::ok, "", true},
        {long_token + " 5", scan::ok, " 5", false},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : {whole, std::size_t{1}, std::size_t{7}}) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(c.input.substr(0, 20)) << " chunk " << chunk);
            memory_device dev;
            dev.pieces = {c.input};
            dev.read_sizes = {chunk};
            console::reader in(dev, nullptr, true);
            EXPECT_EQ(skip_token(in), c.result);
            EXPECT_EQ(in.eof(), c.eof);
            EXPECT_EQ(drain(in), c.rest);
        }
    }
}

// A word's leading digits, in a word of either width (the 32-bit machine's
// words are tested on the 64-bit one too): every byte at every place after
// a run of digits, and the digits before it of every value, so that no
// borrow or carry of the word's arithmetic makes a digit of a byte that is
// none, or one no digit.
template <typename W>
void expect_leading_digits_stop_at_the_first_byte_that_is_none()
{
    constexpr int size = sizeof(W);
    for (int place = 0; place < size; ++place) {
        for (int byte = 0; byte < 256; ++byte) {
            for (const char digit : {'0', '5', '9'}) {
                SCOPED_TRACE(testing::Message() << size << "-byte word: byte " << byte << " at " << place << " after "
                                                << digit << "s");
                char bytes[size];
                std::memset(bytes, digit, sizeof bytes);
                bytes[place] = static_cast<char>(byte);
                // What follows the byte, no digit, is of no account: the most and the least.
                for (int after = place + 1; after < size; ++after)
                    bytes[after] = static_cast<char>(after % 2 ? 0xFF : 0x00);
                const bool is_digit = byte >= '0' && byte <= '9';
                EXPECT_EQ(words::leading_digits(words::load<W>(bytes)), place + is_digit);
                // Two digits and no third, told by one test of the same marks.
                EXPECT_EQ(words::leads_two_digits(words::load<W>(bytes)), place + is_digit == 2);
            }
        }
    }
}

TEST(Words, LeadingDigitsStopAtTheFirstByteThatIsNone)
{
    expect_leading_digits_stop_at_the_first_byte_that_is_none<std::uint64_t>();
    expect_leading_digits_stop_at_the_first_byte_that_is_none<std::uint32_t>();
}

// The value of a word's first n digits, for every n a word of either width
// holds, beside the digits added up one at a time: digits of seeded random
// values and the edge ones (all 0s, all 9s, a 1 then 0s), the bytes after
// them of no account (the most and the least).
template <typename W>
void expect_digits_value_of_each_count(std::mt19937& random)
{
    constexpr int size = sizeof(W);
    for (int n = 1; n <= size; ++n) {
        for (int i = 0; i < 2000; ++i) {
            char bytes[size];
            for (int k = 0; k < size; ++k)
                bytes[k] = k < n ? static_cast<char>(i == 0 ? '0' : i == 1 ? '9' : i == 2 ? (k == 0 ? '1' : '0')
                                                                                       : '0' + random() % 10)
                                 : static_cast<char>(k % 2 ? 0xFF : 0x00);
            std::uint32_t expected = 0;
            for (int k = 0; k < n; ++k)
                expected = expected * 10 + static_cast<std::uint32_t>(bytes[k] - '0');
            const std::string digits(bytes, static_cast<std::size_t>(n));
            ASSERT_EQ(words::value_of_digits(words::load<W>(bytes), n), expected) << size << "-byte word: " << digits;
        }
    }
}

TEST(Words, DigitsValueIsTheNumberTheyWrite)
{
    const std::uint64_t seed = test_seed();
    SCOPED_TRACE(seed_said(seed));
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    expect_digits_value_of_each_count<std::uint64_t>(random);
    expect_digits_value_of_each_count<std::uint32_t>(random);
}

// A choice's line taken whole by its shape, a line feed, the digit asked
// for and a line feed; anything else is left to the careful read, untouched.
TEST(Reader, TakesADigitLineByItsShape)
{
    // The buffer's end falls after the line feed before the digit, or after
    // the digit: the line is not yet whole there.
    const std::string cut_before_digit = std::string(console::reader::buffer_size - 1, 'x') + "\n1\n";
    const std::string cut_after_digit = std::string(console::reader::buffer_size - 2, 'x') + "\n1\n";
    struct {
        std::string input;
        char digit;
        bool taken;
        std::string rest;
    } cases[] = {
        {"\n1\n5\n", '1', true, "5\n"},
        {"\n2\n", '2', true, ""},
        {"\n2\n\n", '2', true, "\n"},
        // Another digit than the one asked for.
        {"\n2\n", '1', false, "\n2\n"},
        {"\n1\n", '2', false, "\n1\n"},
        {"\n0\n", '1', false, "\n0\n"},
        {"\n3\n", '2', false, "\n3\n"},
        // Not a line of the digit alone.
        {"\n12\n", '1', false, "\n12\n"},
        {"\n21\n", '2', false, "\n21\n"},
        {"\n1 \n", '1', false, "\n1 \n"},
        {"\n1", '1', false, "\n1"},
        {"\n", '1', false, "\n"},
        {"", '1', false, ""},
        {"1\n5", '1', false, "1\n5"},
        {" 1\n", '1', false, " 1\n"},
        {"\r\n1\r\n", '1', false, "\r\n1\r\n"},
        {"\n1\r\n", '1', false, "\n1\r\n"},
        // The digit's byte with another high half.
        {"\n\x11\n", '1', false, "\n\x11\n"},
        {"\n\xb1\n", '1', false, "\n\xb1\n"},
        {"\n1\x1a" "\n", '1', false, "\n1"},
        {cut_before_digit, '1', false, "\n1\n"},
        {cut_after_digit, '1', false, "\n1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(c.input.substr(0, 20)) << " asked " << c.digit);
        memory_device dev;
        dev.pieces = {c.input};
        console::reader in(dev, nullptr, true);
        in.take_while([](char b) { return b == 'x'; });
        EXPECT_EQ(in.take_digit_line(c.digit), c.taken);
        EXPECT_EQ(drain(in), c.rest);
    }
}

// Minutes and seconds taken together by their shape: two lines of one or
// two digits, each after a line feed, and the line feed after them, which
// stays. Anything else is left to the careful read, untouched.
TEST(Reader, TakesTwoShortLinesByTheirShape)
{
    // The buffer's end falls inside the shape, after each of its bytes in turn.
    std::vector<std::string> cuts;
    for (std::size_t in_shape = 1; in_shape <= 6; ++in_shape)
        cuts.push_back(std::string(console::reader::buffer_size - in_shape, 'x') + "\n12\n34\n");
    struct {
        std::string input;
        int first, second;  // -1 where they are not taken
        std::string rest;
    } cases[] = {
        {"\n5\n7\n", 5, 7, "\n"},
        {"\n5\n59\n2\n", 5, 59, "\n2\n"},
        {"\n59\n7\n", 59, 7, "\n"},
        {"\n59\n59\n", 59, 59, "\n"},
        {"\n00\n09\n", 0, 9, "\n"},
        {"\n99\n0\n", 99, 0, "\n"},
        // Three digits, a number cut by the end, or a line ended otherwise.
        {"\n123\n4\n", -1, -1, "\n123\n4\n"},
        {"\n1\n234\n", -1, -1, "\n1\n234\n"},
        {"\n1\n23", -1, -1, "\n1\n23"},
        {"\n1\n2", -1, -1, "\n1\n2"},
        {"\n1\n", -1, -1, "\n1\n"},
        {"\n1\n\n2\n", -1, -1, "\n1\n\n2\n"},
        {"\n\n1\n2\n", -1, -1, "\n\n1\n2\n"},
        {"1\n2\n", -1, -1, "1\n2\n"},
        {"\n1 2\n", -1, -1, "\n1 2\n"},
        {"\n1\n2 \n", -1, -1, "\n1\n2 \n"},
        {"\n1\r\n2\r\n", -1, -1, "\n1\r\n2\r\n"},
        {"\n1\n-2\n", -1, -1, "\n1\n-2\n"},
        {"\n1\n2x", -1, -1, "\n1\n2x"},
        {"\n:\n2\n", -1, -1, "\n:\n2\n"},
        {"\n1\n/\n", -1, -1, "\n1\n/\n"},
        {"\n1\n2\x1a" "\n", -1, -1, "\n1\n2"},
        {"", -1, -1, ""},
    };
    auto check = [](const std::string& input, int first, int second, const std::string& rest) {
        SCOPED_TRACE(testing::PrintToString(input.substr(std::min(input.find_first_not_of('x'), input.size()))));
        memory_device dev;
        dev.pieces = {input};
        console::reader in(dev, nullptr, true);
        in.take_while([](char b) { return b == 'x'; });
        std::int32_t a = -1, b = -1;
        EXPECT_EQ(in.take_two_short_lines(a, b), first >= 0);
        EXPECT_EQ(a, first);
        EXPECT_EQ(b, second);
        EXPECT_EQ(drain(in), rest);
    };
    for (const auto& c : cases)
        check(c.input, c.first, c.second, c.rest);
    for (const auto& cut : cuts)
        check(cut, -1, -1, "\n12\n34\n");
}

// Ctrl+Z ends the input at the edges of the read buffer too, and nothing
// that comes after it is asked for.
TEST(Reader, CtrlZAtBufferEdges)
{
    const std::size_t size = console::reader::buffer_size;
    for (const std::size_t at : {size - 1, size, size + 1, 2 * size}) {
        SCOPED_TRACE(at);
        memory_device dev;
        dev.pieces = {std::string(at, ' ') + "\x1a" "5\n", "6\n"};
        console::reader in(dev, nullptr, true);
        std::int64_t value = 0;
        EXPECT_EQ(read_number(in, value), scan::end);
        EXPECT_TRUE(in.eof());
        EXPECT_EQ(dev.log, std::string(at / size + 1, 'r'));
    }
}

// Once the end is seen, the device is not asked again: a terminal user who
// typed the end-of-input key meant it, even if more could be typed.
TEST(Reader, EndOfInputIsSticky)
{
    memory_device dev;
    dev.pieces = {"12", "", "34\n"};
    console::reader in(dev, nullptr, true);
    std::int64_t value = 0;
    EXPECT_EQ(read_number(in, value), scan::ok);
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(read_number(in, value), scan::end);
    EXPECT_EQ(skip_token(in), scan::end);
    EXPECT_EQ(dev.log, "rr");
}

TEST(Reader, ReadErrorEndsTheInputAndIsSticky)
{
    memory_device dev;
    dev.pieces = {"7 "};
    dev.read_error = EIO;
    console::reader in(dev, nullptr, true);
    std::int64_t value = 0;
    EXPECT_EQ(read_number(in, value), scan::ok);
    EXPECT_EQ(read_number(in, value), scan::end);
    EXPECT_TRUE(in.error());
    EXPECT_FALSE(in.eof());
    EXPECT_EQ(skip_token(in), scan::end);
    EXPECT_EQ(dev.log, "rr");
}

// Held output goes out before every read, so a prompt is never stuck in the
// buffer while the program waits for its answer.
TEST(Reader, TiedWriterIsFlushedBeforeEachRead)
{
    memory_device dev;
    dev.pieces = {"1", "2", " "};
    failures.clear();
    console::writer out(dev, false, record_failure);
    console::reader in(dev, &out, true);
    constexpr console::text prompt{"?", crlf};
    out.print<prompt>();
    std::int64_t value = 0;
    EXPECT_EQ(read_number(in, value), scan::ok);
    EXPECT_EQ(value, 12);
    out.print<prompt>();
    out.print<prompt>();
    EXPECT_EQ(read_number(in, value), scan::end);
    EXPECT_EQ(dev.log, "wrrrwr");
    EXPECT_EQ(dev.output, "???");
}

TEST(Text, LineFeedsBecomeCrLfAndHolesAreCut)
{
    constexpr console::text t{"\na%db\n\n%2d", crlf};
    EXPECT_EQ(std::string(t.bytes, t.size), "\r\na" "b\r\n\r\n");
    ASSERT_EQ(t.holes_size, 2u);
    EXPECT_EQ(t.holes[0].at, 3u);
    EXPECT_EQ(t.holes[0].width, 1);
    EXPECT_EQ(t.holes[1].at, 8u);
    EXPECT_EQ(t.holes[1].width, 2);
    constexpr console::text lf{"\na%db\n", console::line_end::lf};
    EXPECT_EQ(std::string(lf.bytes, lf.size), "\na" "b\n");
    // Two texts made one: the second's holes move along with its bytes.
    constexpr console::text both = lf.then(console::text{"c%02d%dd\n", console::line_end::lf});
    EXPECT_EQ(std::string(both.bytes, both.size), "\na" "b\nc" "d\n");
    ASSERT_EQ(both.holes_size, 3u);
    EXPECT_EQ(both.holes[1].at, 5u);
    EXPECT_TRUE(both.holes[1].zero_padded);
    EXPECT_EQ(both.holes[2].at, 5u);
    EXPECT_EQ(both.holes[2].width, 1);
}

// Each of the ways a number is written: two places from a table, three from
// another, 32 bits eight digits at once, 64 bits, padded with a space or a 0
// or not at all.
TEST(Writer, FillsHolesAsDecimalWithWidth)
{
    std::vector<std::int64_t> values = {0, 7, 9, 10, 59, 99, 100, 123, 596523, -7, -2147483647 - 1,
                                        4294967295, 4294967296, 7861937631667, int64_max, int64_min};
    // Every count of digits, at its edges and with both signs; the edges of
    // the table of three digits and of eight digits at once.
    for (std::int64_t power = 1;; power *= 10) {
        for (const std::int64_t v : {power - 1, power, power + 1, 3 * power + 7})
            values.insert(values.end(), {v, -v});
        if (power == 1'000'000'000'000'000'000)
            break;
    }
    values.insert(values.end(), {999, 1000, 1001, 99'999'999, 100'000'000, 100'000'999, 199'999'999, 4'200'000'000});
    constexpr console::text t{"[%d|%2d|%02d]\n", crlf};
    memory_device dev;
    console::writer out(dev, false, record_failure);
    std::string expected;
    for (const std::int64_t v : values) {
        out.print<t>(v, v, v);
        const std::string digits = std::to_string(v);
        const bool one = v >= 0 && v < 10;
        expected += "[" + digits + "|" + (one ? " " : "") + digits + "|" + (one ? "0" : "") + digits + "]\r\n";
    }
    out.flush();
    EXPECT_EQ(dev.output, expected);
}

// Every kind of number and text, printed at each position from 40 bytes
// before the end of the buffer to 40 after, lands whole and in order.
TEST(Writer, PrintsAcrossTheEndOfItsBuffer)
{
    constexpr console::text numbers{"%d|%2d|%2d|%2d|%d\n", crlf};
    constexpr console::text long_text{"0123456789abcdefghijklmnopqrstuvwxyz\n0123456789abcdefghijklmnopqrstuvwxyz\n", crlf};
    // Two texts made one print, which must find its room whole too.
    constexpr console::text merged = numbers.then(long_text);
    const std::string long_expected = "0123456789abcdefghijklmnopqrstuvwxyz\r\n0123456789abcdefghijklmnopqrstuvwxyz\r\n";
    const std::int64_t firsts[] = {7, 42, 596523, 2147483647, 7861937631667, int64_min};
    for (std::size_t before = console::writer::buffer_size - 40; before <= console::writer::buffer_size + 40;
         ++before) {
        for (const std::int64_t first : firsts) {
            memory_device dev;
            failures.clear();
            console::writer out(dev, false, record_failure);
            const std::string filler(before, '.');
            out.write(filler);
            out.print<numbers>(first, 5, 59, 100, first);
            out.print<merged>(first, 5, 59, 100, first);
            // And more than a buffer's worth after it, which the writer must
            // still find room for.
            for (int i = 0; i < 1000; ++i)
                out.print<long_text>();
            out.flush();
            const std::string n = std::to_string(first);
            std::string expected = filler + n + "| 5|59|100|" + n + "\r\n" + n + "| 5|59|100|" + n + "\r\n" + long_expected;
            for (int i = 0; i < 1000; ++i)
                expected += long_expected;
            ASSERT_EQ(dev.output, expected) << "after " << before << " bytes, first " << first;
            EXPECT_TRUE(failures.empty());
        }
    }
}

// Output larger than the buffer, taken 3 bytes a write and interrupted
// every other call, arrives whole and in order.
TEST(Writer, PartialAndInterruptedWritesLoseNothing)
{
    memory_device dev;
    dev.write_chunk = 3;
    dev.interrupt_every_other = true;
    failures.clear();
    console::writer out(dev, false, record_failure);
    constexpr console::text t{"%d:%2d\n", crlf};
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        out.print<t>(i, i % 60);
        expected += std::to_string(i) + ":" + (i % 60 < 10 ? " " : "") + std::to_string(i % 60) + "\r\n";
    }
    out.flush();
    EXPECT_GT(expected.size(), console::writer::buffer_size);
    EXPECT_EQ(dev.output, expected);
    EXPECT_TRUE(failures.empty());
}

TEST(Writer, HoldsOutputUnlessEachPrintIsToBeShown)
{
    constexpr console::text t{"ab", crlf};
    for (const bool show : {false, true}) {
        memory_device dev;
        console::writer out(dev, show, record_failure);
        out.print<t>();
        out.print<t>();
        EXPECT_EQ(dev.log, show ? "ww" : "");
        out.flush();
        EXPECT_EQ(dev.output, "abab");
    }
}

// The first failure is reported once, and nothing is written after it.
TEST(Writer, FirstFailureIsReportedOnce)
{
    struct {
        int error;
        bool nothing;
        int reported;
    } cases[] = {{ENOSPC, false, ENOSPC}, {EBADF, false, EBADF}, {0, true, EIO}};
    for (const auto& c : cases) {
        memory_device dev;
        dev.write_error = c.error;
        dev.write_nothing = c.nothing;
        failures.clear();
        console::writer out(dev, true, record_failure);
        constexpr console::text t{"x\n", crlf};
        out.print<t>();
        out.print<t>();
        out.flush();
        EXPECT_EQ(failures, std::vector<int>{c.reported});
        EXPECT_EQ(out.error(), c.reported);
        EXPECT_EQ(dev.log, "w");
    }
}

// The failure line, whole where it fits, cut where it does not, and never
// past its buffer.
TEST(FailureLine, CutsToItsBuffer)
{
    const std::string whole_line = "hmsconv: cannot write standard output: " + std::string(std::strerror(ENOSPC)) + "\n";
    const std::string longest(console::longest_program_name, 'n');
    const struct {
        std::string name;
        std::size_t size;
        std::string line;
    } cases[] = {
        {"hmsconv", console::failure_line_size, whole_line},
        {"hmsconv", whole_line.size(), whole_line},
        {"hmsconv", whole_line.size() - 1, whole_line.substr(0, whole_line.size() - 2) + "\n"},
        {"hmsconv", 9, "hmsconv:\n"},
        {"hmsconv", 1, "\n"},
        {longest + "m", console::failure_line_size, longest + whole_line.substr(7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::string buf(c.size + 8, '#');
        const std::size_t n = console::failure_line(c.name, "cannot write standard output", ENOSPC, buf.data(), c.size);
        EXPECT_EQ(buf.substr(0, n), c.line);
        EXPECT_EQ(buf.substr(c.size), "########");
    }
    // In CR LF, as a Windows program's own line ends, cut the same way.
    char buf[64];
    std::size_t n = console::failure_line("hmsconv", "cannot write standard output", ENOSPC, buf, sizeof buf, crlf);
    EXPECT_EQ(std::string(buf, n), whole_line.substr(0, whole_line.size() - 1) + "\r\n");
    n = console::failure_line("hmsconv", "cannot write standard output", ENOSPC, buf, 10, crlf);
    EXPECT_EQ(std::string(buf, n), "hmsconv:\r\n");
}

// Giving up on output: the failure line in the platform's line end, its
// words asked of the translator in English, and the status; no line where
// the platform ends a run whose reader has gone in silence.
struct give_up_run {
    std::string asked, written;
    std::vector<int> statuses;
};
give_up_run given_up;

TEST(GiveUp, TellsWhyAndEnds)
{
    const std::string name = console::program_name();
    const struct {
        int error;
        console::line_end end;
        int reader_gone;
        std::string line;
        int status;
    } cases[] = {
        {ENOSPC, console::line_end::lf, 0, name + ": CANNOT WRITE: No space left on device\n", 2},
        {ENOSPC, crlf, 141, name + ": CANNOT WRITE: No space left on device\r\n", 2},
        {EPIPE, console::line_end::lf, 0, name + ": CANNOT WRITE: Broken pipe\n", 2},
        {EPIPE, crlf, 141, "", 141},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        given_up = {};
        const console::failure_rules rules{
            [](const char* english) {
                given_up.asked = english;
                return "CANNOT WRITE";
            },
            c.end, [](std::string_view line) { given_up.written += line; },
            [](int status) { given_up.statuses.push_back(status); }, c.reader_gone};
        console::give_up(c.error, rules);
        EXPECT_EQ(given_up.written, c.line);
        EXPECT_EQ(given_up.asked, c.line.empty() ? "" : "cannot write standard output");
        EXPECT_EQ(given_up.statuses, std::vector<int>{c.status});
    }
}

}  // namespace
