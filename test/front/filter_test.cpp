// The filter: lines of standard input converted, or one field of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <errno.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/expected_bytes.hpp"
#include "front/filter.hpp"
#include "support/in_process.hpp"
#include "support/memory_device.hpp"
#include "support/process_runner.hpp"
#include "support/test_settings.hpp"

namespace {

using filter::on_invalid;
using filter::summing;
using namespace std::string_literals;

// Field n alone, or the whole line for 0, as --field=N and no --field give
// them.
filter::field_set field(std::uint64_t n)
{
    return n > 0 ? filter::field_set::only(n) : filter::field_set::whole_line();
}

// The fields of a list of ranges, first to last (from 1; 0 for last: to the
// end of the line), as --field=2,4- gives {{2, 2}, {4, 0}}.
filter::field_set fields(std::initializer_list<std::pair<std::uint64_t, std::uint64_t>> ranges)
{
    filter::field_set set = filter::field_set::whole_line();
    for (const auto& [first, last] : ranges)
        EXPECT_TRUE(set.add(first, last ? last : filter::field_set::no_last));
    return set;
}

struct filter_case {
    const char* what;
    std::string input;
    filter::options options;
    std::string output, err;
    int status;
};

// A table of lines in, each converted (or its one field), the rest as it
// came; name is the program's, as its messages begin with it.
std::vector<filter_case> filter_cases(const std::string& name)
{
    const auto not_one = [&name](const std::string& where, const std::string& quoted) {
        return name + ": line " + where + ": " + quoted + " is not a duration\n";
    };
    const std::string long_digits(5000, '1');
    const std::string zeros(4000, '0');
    // Longer than the reader's buffer: a line taken as it comes even in one read.
    const std::string past_buffer(70000, 'a');
    const std::string long_x(40000, 'x');
    const auto blanks = [](std::size_t n) { return std::string(n, ' '); };
    // The largest conversion, 193404524732467 seconds: 95379 of them and
    // 13909251581622 seconds more make 2^64 - 1, the most a total holds.
    const std::string largest = "2147483647-2147483647:2147483647:2147483647\n";
    const std::string to_the_limit = repeated(largest, 95379) + "160986708-0:0:10422\n";
    const std::string limit_results = repeated("193404524732467\n", 95379) + "13909251581622\n";
    const std::string past_the_limit = name + ": line 95382: '0.5' takes the total past 18446744073709551615 seconds, "
                                                "the most it can hold\n";
    std::string many_fields, many_results;  // 257 fields of 1 second
    for (int i = 0; i < 257; ++i) {
        many_fields += i ? " 1" : "1";
        many_results += i == 0 ? "0:00:01" : i < 256 ? " 0:00:01" : " 1";
    }
    const auto past_the_totals = [&name](const std::string& line) {
        return name + ": line " + line + ", field 257: '1' is past the 256 fields of a line that --sum totals\n";
    };
    return {
        {"whole lines", "3661\n1:02:03\n86400\n0\n", {}, "1:01:01\n3723\n24:00:00\n0:00:00\n", "", 0},
        {"range limits", "2147483647\n2147483647:2147483647:2147483647\n00061\n" + zeros + "5\n", {},
         "596523:14:07\n7861937631667\n0:01:01\n0:00:05\n", "", 0},
        {"the limit behind zeros", "0000000000000000002147483647\n", {}, "596523:14:07\n", "", 0},
        {"the longest field", std::string(4095, '0') + "5\n", {}, "0:00:05\n", "", 0},
        {"eight digits, then more", "12345678:1:2\n99999999:0:0\n", {}, "44444440862\n359999996400\n", "", 0},
        {"too large", "5\n2147483648\n6\n", {.invalid = on_invalid::fail}, "0:00:05\n2147483648\n0:00:06\n",
         name + ": line 2: '2147483648' holds a number larger than 2147483647\n", 2},
        {"CR LF lines", "3661\r\n59\r\n", {}, "1:01:01\r\n0:00:59\r\n", "", 0},
        {"a last line without LF", "5\n6", {}, "0:00:05\n0:00:06", "", 0},
        {"a CR alone is no line end", "5\r6\n", {.invalid = on_invalid::warn}, "5\r6\n", not_one("1", "'5\\r6'"), 0},
        // Only an LF makes a CR before it a line end; the end of the input does not.
        {"a CR last", "5\n7\r", {.invalid = on_invalid::fail}, "0:00:05\n7\r", not_one("2", "'7\\r'"), 2},
        {"a CR last, ignore", "7\r", {.invalid = on_invalid::ignore}, "7\r", "", 0},
        {"a CR last, abort", "5\n7\r", {}, "0:00:05\n", not_one("2", "'7\\r'"), 2},
        {"a CR last in a field", "a 7\r", {.fields = field(2), .invalid = on_invalid::warn}, "a 7\r",
         not_one("1, field 2", "'7\\r'"), 0},
        {"empty lines", "5\n\n6\n", {.invalid = on_invalid::warn}, "0:00:05\n\n0:00:06\n", not_one("2", "''"), 0},
        {"no input", "", {}, "", "", 0},
        // Blanks around a whole line's conversion are written back as they came.
        {"blanks around a whole line", "   1067\n\t5 \r\n", {}, "   0:17:47\n\t0:00:05 \r\n", "", 0},
        {"blanks within a whole line", " 1 2 \n  \n", {.invalid = on_invalid::warn}, " 1 2 \n  \n",
         not_one("1", "'1 2'") + not_one("2", "''"), 0},
        // The end of the input ends a last line of blanks as an LF does.
        {"a last line of blanks", "5\n \t", {.invalid = on_invalid::warn}, "0:00:05\n \t", not_one("2", "''"), 0},
        {"a last line of blanks, abort", " ", {}, "", not_one("1", "''"), 2},
        // Fields separated by runs of blanks, the blanks kept but where a
        // result takes their place: right-aligned in its field's width with
        // the blanks before it, the first of them kept, never cut.
        {"a field", "a 3661 b\n  x\t 59  \n", {.fields = field(2)}, "a 1:01:01 b\n  x\t0:00:59  \n", "", 0},
        {"the first field", " 5 x\n", {.fields = field(1)}, "0:00:05 x\n", "", 0},
        {"a narrower result aligned", "a    1:00:00 b\n", {.fields = field(2), .to = conversion_text::form::seconds},
         "a       3600 b\n", "", 0},
        {"a narrower first field aligned", "   1:00:00 b\n1:00 c\n", {.fields = field(1), .to = conversion_text::form::seconds},
         "      3600 b\n  60 c\n", "", 0},
        {"tabs before a field count a column each", "a\t \t1:00 b\n", {.fields = field(2), .to = conversion_text::form::seconds},
         "a\t    60 b\n", "", 0},
        {"a wider result takes the blanks it needs", "a    61 b\n", {.fields = field(2)}, "a 0:01:01 b\n", "", 0},
        {"a Japanese field two columns a character", "a 1時間 b\n", {.fields = field(2), .to = conversion_text::form::seconds},
         "a  3600 b\n", "", 0},
        {"a Japanese result two columns a character", "a       90 b\n", {.fields = field(2), .to = conversion_text::form::ja},
         "a  1分30秒 b\n", "", 0},
        {"a list aligned", "x    1:00    2:00 y\n", {.fields = fields({{2, 3}}), .to = conversion_text::form::seconds},
         "x      60     120 y\n", "", 0},
        {"a wrong field keeps its blanks", "a \t x\n", {.fields = field(2), .invalid = on_invalid::warn}, "a \t x\n",
         not_one("1, field 2", "'x'"), 0},
        {"the blanks of a line without its field", "a  \t\n", {.fields = field(2)}, "a  \t\n", "", 0},
        // --padding: to as many columns, right-aligned, or left where
        // negative, the blanks before a field but the first dropped; with a
        // delimiter, and a whole line, padded only where asked.
        {"padding", "a    61 b\n", {.fields = field(2), .padding = 10}, "a    0:01:01 b\n", "", 0},
        {"padding to the left", "a    61 b\n", {.fields = field(2), .padding = -10}, "a 0:01:01    b\n", "", 0},
        {"padding narrower than the result", "  61 b\n", {.fields = field(1), .padding = 3}, "0:01:01 b\n", "", 0},
        {"padding between delimiters", "a,61,b\n", {.fields = field(2), .delimiter = ',', .padding = 9},
         "a,  0:01:01,b\n", "", 0},
        {"padding to the left between delimiters", "a,61,b\n", {.fields = field(2), .delimiter = ',', .padding = -9},
         "a,0:01:01  ,b\n", "", 0},
        {"no padding between delimiters unless asked", "a,1:00:00,b\n", {.fields = field(2), .delimiter = ',', .to = conversion_text::form::seconds},
         "a,3600,b\n", "", 0},
        {"padding a whole line", " 61  \n", {.padding = 9}, "  0:01:01  \n", "", 0},
        {"padding a list", "1 2\n", {.fields = fields({{1, 2}}), .padding = -8}, "0:00:01  0:00:02 \n", "", 0},
        {"padding a field on a long line", past_buffer + "  61 b\n", {.fields = field(2), .padding = 8},
         past_buffer + "  0:01:01 b\n", "", 0},
        {"aligned on a long line", past_buffer + "     1:00 b\n", {.fields = field(2), .to = conversion_text::form::seconds},
         past_buffer + "       60 b\n", "", 0},
        // Blanks before a field are held back up to a field's length, and
        // written as they came past it.
        {"the most blanks a result takes", "a" + blanks(4096) + "1:00 b\n", {.fields = field(2), .to = conversion_text::form::seconds},
         "a " + blanks(4097) + "60 b\n", "", 0},
        {"one blank more", "a" + blanks(4097) + "1:00 b\n", {.fields = field(2), .to = conversion_text::form::seconds},
         "a" + blanks(4097) + "  60 b\n", "", 0},
        {"a tab alone between fields", "a\t3661\n", {.fields = field(2)}, "a\t1:01:01\n", "", 0},
        {"the last field, CR LF", "a 5\r\n", {.fields = field(2)}, "a 0:00:05\r\n", "", 0},
        {"past the end of a line", "a b\n\n  \na b \r\nc d 7\n", {.fields = field(3)},
         "a b\n\n  \na b \r\nc d 0:00:07\n",
         "", 0},
        {"a NUL in another field", std::string("a\0b 5\n", 6), {.fields = field(2)},
         std::string("a\0b 0:00:05\n", 12), "", 0},
        // The same rules on a line taken as it comes.
        {"tabs before a later field", past_buffer + "\t5\t6\n", {.fields = field(3)},
         past_buffer + "\t5\t0:00:06\n", "",
         0},
        {"a VT is no blank", past_buffer + "\v 5\n", {.fields = field(2)}, past_buffer + "\v 0:00:05\n", "", 0},
        {"a VT begins a field", past_buffer + " \v5\n", {.fields = field(2), .invalid = on_invalid::fail},
         past_buffer + " \v5\n",
         not_one("1, field 2", "'\\x0b5'"), 2},
        {"an LF ends the line before the field", past_buffer + "\n 5\n", {.fields = field(2)},
         past_buffer + "\n 5\n", "", 0},
        {"blanks and CR LF where the field would be", past_buffer + " b \r\n", {.fields = field(3)},
         past_buffer + " b \r\n", "", 0},
        {"a NUL inside a field", past_buffer + std::string(" 5\0x\n", 5), {.fields = field(2), .invalid = on_invalid::fail},
         past_buffer + std::string(" 5\0x\n", 5), not_one("1, field 2", "'5\\x00x'"), 2},
        // Or by each delimiter.
        {"a tab-separated field", "h\t12\t3661\nh\t\t59\n", {.fields = field(3), .delimiter = '\t'},
         "h\t12\t1:01:01\nh\t\t0:00:59\n", "", 0},
        {"a field between delimiters", "a,5,b\n,6,\r\n", {.fields = field(2), .delimiter = ','},
         "a,0:00:05,b\n,0:00:06,\r\n",
         "", 0},
        {"blanks are bytes of a field", "a, 5\n", {.fields = field(2), .delimiter = ',', .invalid = on_invalid::fail},
         "a, 5\n",
         name + ": line 1, field 2: ' 5' is not a duration\n", 2},
        {"an empty field", "a,,5\n", {.fields = field(2), .delimiter = ','}, "",
         name + ": line 1, field 2: '' is not a duration\n", 2},
        {"too few delimiters", "a,5\n", {.fields = field(3), .delimiter = ','}, "a,5\n", "", 0},
        // A delimiter that the common text is made of: "7" and "30"; "1", "2" and "3".
        {"a digit for delimiter", "7930\n", {.fields = field(1), .delimiter = '9'}, "0:00:07930\n", "", 0},
        {"a colon for delimiter", "1:2:3\n", {.fields = field(2), .delimiter = ':'}, "1:0:00:02:3\n", "", 0},
        // One that another form takes for its own ends the field all the
        // same: "1-02" is no days and hours alone, nor "1h" more than an hour.
        {"a colon after days", "1-02:03:04\n", {.fields = field(1), .delimiter = ':', .invalid = on_invalid::fail},
         "1-02:03:04\n", not_one("1, field 1", "'1-02'"), 2},
        {"a blank for delimiter in a unit form", "1h 30min\n", {.fields = field(1), .delimiter = ' '}, "3600 30min\n", "", 0},
        {"other forms between tabs", "a\t1-02:03:04\tP1DT1S\t1:30.25\r\n", {.fields = fields({{2, 0}}), .delimiter = '\t'},
         "a\t93784\t86401\t90.25\r\n", "", 0},
        {"a whole line of units, blanks around it", "  1h 30min \t\r\n", {}, "  5400 \t\r\n", "", 0},
        {"a CR delimiter before the LF", "a\r\n", {.fields = field(2), .delimiter = '\r'}, "",
         not_one("1, field 2", "''"), 2},
        // A list of fields, each converted, in place and as they come.
        {"a field list", "a 61 b 3600 5 6\n", {.fields = fields({{2, 2}, {4, 0}})},
         "a 0:01:01 b 1:00:00 0:00:05 0:00:06\n", "", 0},
        {"the fields up to one", "1 2 x\n", {.fields = fields({{1, 2}})}, "0:00:01 0:00:02 x\n", "", 0},
        {"every field, a delimiter", "1,2,,3\r\n", {.fields = fields({{1, 0}}), .delimiter = ',', .invalid = on_invalid::warn},
         "0:00:01,0:00:02,,0:00:03\r\n", not_one("1, field 3", "''"), 0},
        {"ranges that overlap, out of order", "1 2 3 4\n", {.fields = fields({{3, 3}, {1, 2}, {2, 2}})},
         "0:00:01 0:00:02 0:00:03 4\n", "", 0},
        {"a list past the end of a line", "1\n\n  5 \n", {.fields = fields({{1, 1}, {3, 0}})},
         "0:00:01\n\n0:00:05 \n", "", 0},
        {"each wrong field of a list named", "x 1 y\n", {.fields = fields({{1, 0}}), .invalid = on_invalid::fail},
         "x 0:00:01 y\n", not_one("1, field 1", "'x'") + not_one("1, field 3", "'y'"), 2},
        // Abort writes nothing of a line whose later field is wrong.
        {"a list, abort at a later field", "1 2\n3 x\n5 6\n", {.fields = fields({{1, 2}})}, "0:00:01 0:00:02\n",
         not_one("2, field 2", "'x'"), 2},
        {"a list, abort at a later field of a line of 1,000 bytes", "1\n5 " + std::string(1000, 'b') + " x\n",
         {.fields = fields({{1, 1}, {3, 3}})}, "0:00:01\n", not_one("2, field 3", "'x'"), 2},
        // Its results would pass the writer's buffer, but the line fits the
        // reader's, whose reads of a byte must not leave it to be taken as
        // it comes, held only as far as the writer can hold it.
        {"a list, abort at the last field of a line whose results pass the writer's buffer",
         "1\n" + repeated("1 ", 10000) + "x\n", {.fields = fields({{1, 0}})}, "0:00:01\n",
         not_one("2, field 10001", "'x'"), 2},
        {"a field list on a long line", past_buffer + " 5 6 x 7\r\n", {.fields = fields({{2, 3}, {5, 5}})},
         past_buffer + " 0:00:05 0:00:06 x 0:00:07\r\n", "", 0},
        {"a list, abort at a later field of a long line", "1\n5 x " + past_buffer + "\n", {.fields = fields({{1, 0}})},
         "0:00:01\n", not_one("2, field 2", "'x'"), 2},
        {"a list of delimited fields on a long line", past_buffer + ",5,,6\n", {.fields = fields({{2, 2}, {4, 9}}), .delimiter = ','},
         past_buffer + ",0:00:05,,0:00:06\n", "", 0},
        // Lines ended by NUL (-z), an LF a byte like any other.
        {"NUL-ended lines", "61\0" "3600\0"s, {.line_end = '\0'},
         "0:01:01\0" "1:00:00\0"s, "", 0},
        {"an LF in a NUL-ended line", "a 5\nb 6\0" "c 7\0"s,
         {.fields = field(2), .invalid = on_invalid::fail, .line_end = '\0'},
         "a 5\nb 6\0" "c 0:00:07\0"s, not_one("1, field 2", "'5\\nb'"), 2},
        {"CR and NUL", "a 5\r\0" "5\r\n"s, {.fields = field(2), .line_end = '\0'},
         "a 0:00:05\r\0" "5\r\n"s, "", 0},
        {"a last line without its NUL", "5\0" "6"s, {.line_end = '\0'},
         "0:00:05\0" "0:00:06"s, "", 0},
        {"a header of NUL-ended lines", "h\nx\0" "5\0"s, {.header = 1, .line_end = '\0'},
         "h\nx\0" "0:00:05\0"s, "", 0},
        {"a list on a long NUL-ended line", past_buffer + " 5 6\0" "7\0"s,
         {.fields = fields({{2, 0}}), .line_end = '\0'}, past_buffer + " 0:00:05 0:00:06\0" "7\0"s, "", 0},
        {"a list, abort at a later field of a NUL-ended line", "1 2\0" "3 x\0"s,
         {.fields = fields({{1, 2}}), .line_end = '\0'}, "0:00:01 0:00:02\0"s, not_one("2, field 2", "'x'"), 2},
        // --sum: the total after the lines, as the last line; a header is
        // no part of it, and a wrong line none in any mode but abort, which
        // ends the run with no total.
        {"a total", "secs\n45:10\n1:02:03\n", {.header = 1, .sum = summing::after_lines},
         "secs\n2710\n3723\n1:47:13\n", "", 0},
        {"a total, abort", "h\n5\nx\n7\n", {.header = 1, .sum = summing::after_lines}, "h\n0:00:05\n",
         not_one("3", "'x'"), 2},
        {"a total, fail", "h\n5\nx\n7\n", {.header = 1, .invalid = on_invalid::fail, .sum = summing::after_lines},
         "h\n0:00:05\nx\n0:00:07\n0:00:12\n", not_one("3", "'x'"), 2},
        {"a total, warn", "h\n5\nx\n7\n", {.header = 1, .invalid = on_invalid::warn, .sum = summing::after_lines},
         "h\n0:00:05\nx\n0:00:07\n0:00:12\n", not_one("3", "'x'"), 0},
        {"a total, ignore", "h\n5\nx\n7\n", {.header = 1, .invalid = on_invalid::ignore, .sum = summing::after_lines},
         "h\n0:00:05\nx\n0:00:07\n0:00:12\n", "", 0},
        {"a total alone", "45:10\n1:02:03\n", {.sum = summing::alone}, "1:47:13\n", "", 0},
        {"a total alone, fail", "5\nx\n7", {.invalid = on_invalid::fail, .sum = summing::alone}, "0:00:12\n",
         not_one("2", "'x'"), 2},
        {"a total alone, abort", "5\nx\n7\n", {.sum = summing::alone}, "", not_one("2", "'x'"), 2},
        {"a total of nothing", "", {.sum = summing::after_lines}, "0:00:00\n", "", 0},
        {"a total of a header alone", "h", {.header = 1, .sum = summing::after_lines}, "h\n0:00:00\n", "", 0},
        // Exact, to the finest decimal place given, a fraction's carry a second.
        {"a total of fractions", "0.5\n0.25\n", {.sum = summing::alone}, "0:00:00.75\n", "", 0},
        {"a total of fractions, carried", "0.75\n0:0:0.5\n1\n", {.sum = summing::after_lines},
         "0:00:00.75\n0.5\n0:00:01\n0:00:02.25\n", "", 0},
        {"a total in another form", "1:30:00\nPT0.5S\n", {.to = conversion_text::form::units, .sum = summing::alone},
         "1h 30min 500ms\n", "", 0},
        // After a last line without its line end, which it is given.
        {"a total after a last line without LF", "5\n6", {.sum = summing::after_lines}, "0:00:05\n0:00:06\n0:00:11\n", "", 0},
        {"a total of a field", "a 5 x\nb\nc 7\r\n", {.fields = field(2), .sum = summing::after_lines},
         "a 0:00:05 x\nb\nc 0:00:07\r\n0:00:12\n", "", 0},
        // A list: a total a field, up to the last field that any line gave,
        // separated as the fields are.
        {"totals of a field list", "a 1 2\nb 3 4 5\n", {.fields = fields({{2, 0}}), .sum = summing::after_lines},
         "a 0:00:01 0:00:02\nb 0:00:03 0:00:04 0:00:05\n0:00:04 0:00:06 0:00:05\n", "", 0},
        {"totals of delimited fields", "a\t1\t2\nb\t3\n", {.fields = fields({{2, 3}}), .delimiter = '\t', .sum = summing::after_lines},
         "a\t0:00:01\t0:00:02\nb\t0:00:03\n0:00:04\t0:00:02\n", "", 0},
        {"totals of a list, a wrong field", "1,x,3\n4,5,6\n", {.fields = fields({{1, 0}}), .delimiter = ',', .invalid = on_invalid::warn, .sum = summing::after_lines},
         "0:00:01,x,0:00:03\n0:00:04,0:00:05,0:00:06\n0:00:05,0:00:05,0:00:09\n", not_one("1, field 2", "'x'"), 0},
        {"totals of a list on a long line", past_buffer + " 5 6\n7\n", {.fields = fields({{1, 0}}), .invalid = on_invalid::ignore, .sum = summing::after_lines},
         past_buffer + " 0:00:05 0:00:06\n0:00:07\n0:00:07 0:00:05 0:00:06\n", "", 0},
        {"totals of NUL-ended lines", "1 2\0" "3\0"s, {.fields = fields({{1, 2}}), .line_end = '\0', .sum = summing::after_lines},
         "0:00:01 0:00:02\0" "0:00:03\0" "0:00:04 0:00:02\0"s, "", 0},
        {"totals of NUL-ended lines, the last without its NUL", "1\0" "2"s, {.line_end = '\0', .sum = summing::after_lines},
         "0:00:01\0" "0:00:02\0" "0:00:03\0"s, "", 0},
        // No more fields than a line's totals keep, nor more seconds than 64 bits.
        {"a field past the totals", many_fields + "\n", {.fields = fields({{1, 0}}), .invalid = on_invalid::warn, .sum = summing::after_lines},
         many_results + "\n" + repeated("0:00:01 ", 255) + "0:00:01\n", past_the_totals("1"), 0},
        {"a field past the totals, abort", "5\n" + many_fields + "\n", {.fields = fields({{1, 0}}), .sum = summing::after_lines},
         "0:00:05\n", past_the_totals("2"), 2},
        {"a total to the limit, then past it", to_the_limit + "0.5\n0.5\n", {.invalid = on_invalid::warn, .sum = summing::after_lines},
         limit_results + "0:00:00.5\n0.5\n5124095576030431:00:15.5\n", past_the_limit, 0},
        // Headers.
        {"a header", "secs\n5\n", {.header = 1}, "secs\n0:00:05\n", "", 0},
        {"two header lines", "a\nb\n5\n", {.header = 2}, "a\nb\n0:00:05\n", "", 0},
        {"more header than lines", "a\nb", {.header = 9}, "a\nb", "", 0},
        // A wrong line, in each mode.
        {"abort", "x 1\ny 2/\nz 3\n", {.fields = field(2)}, "x 0:00:01\n",
         name + ": line 2, field 2: '2/' is not a duration\n", 2},
        {"fail", "x 1\ny 2/\nz 3\n", {.fields = field(2), .invalid = on_invalid::fail}, "x 0:00:01\ny 2/\nz 0:00:03\n",
         name + ": line 2, field 2: '2/' is not a duration\n", 2},
        {"warn", "x 1\ny 2/\nz 3\n", {.fields = field(2), .invalid = on_invalid::warn}, "x 0:00:01\ny 2/\nz 0:00:03\n",
         name + ": line 2, field 2: '2/' is not a duration\n", 0},
        {"ignore", "x 1\ny 2/\nz 3\n", {.fields = field(2), .invalid = on_invalid::ignore},
         "x 0:00:01\ny 2/\nz 0:00:03\n", "", 0},
        {"quoted in the message", "a \x1b[2J\n", {.fields = field(2)}, "", not_one("1, field 2", "'\\x1b[2J'"), 2},
        {"a long field", "a " + long_digits + " b\n", {.fields = field(2), .invalid = on_invalid::fail},
         "a " + long_digits + " b\n",
         not_one("1, field 2", "'" + long_digits.substr(0, 64) + "'..."), 2},
        {"a field too long to be one", zeros + zeros + "5\n", {.invalid = on_invalid::fail}, zeros + zeros + "5\n",
         not_one("1", "'" + zeros.substr(0, 64) + "'..."), 2},
        // A character that would cross the cut is left out whole.
        {"a character across the cut", std::string(62, 'x') + "\xf0\x9f\x98\x80 5\n", {.fields = field(1), .invalid = on_invalid::warn},
         std::string(62, 'x') + "\xf0\x9f\x98\x80 5\n", not_one("1, field 1", "'" + std::string(62, 'x') + "'..."), 0},
        {"a character across the cut, on a long line", past_buffer + " " + std::string(62, 'x') + "\xf0\x9f\x98\x80\n",
         {.fields = field(2), .invalid = on_invalid::warn},
         past_buffer + " " + std::string(62, 'x') + "\xf0\x9f\x98\x80\n",
         not_one("1, field 2", "'" + std::string(62, 'x') + "'..."), 0},
        // The longest field kept, its CR LF no part of it.
        {"the longest field, CR LF", std::string(4095, '0') + "7\r\n", {}, "0:00:07\r\n", "", 0},
        {"one byte longer", std::string(4096, '0') + "7\r\n", {.invalid = on_invalid::warn}, std::string(4096, '0') + "7\r\n",
         not_one("1", "'" + zeros.substr(0, 64) + "'..."), 0},
        // A whole line's limit is on the line, the blanks around its
        // conversion counted, however many come before it.
        {"the longest whole line, blanks around", blanks(2047) + "5" + blanks(2048) + "\r\n", {},
         blanks(2047) + "0:00:05" + blanks(2048) + "\r\n", "", 0},
        {"one blank more before", blanks(2048) + "5" + blanks(2048) + "\n", {.invalid = on_invalid::fail},
         blanks(2048) + "5" + blanks(2048) + "\n", not_one("1", "'5'..."), 2},
        {"one blank more after", blanks(2047) + "5" + blanks(2049) + "\n", {.invalid = on_invalid::fail},
         blanks(2047) + "5" + blanks(2049) + "\n", not_one("1", "'5'..."), 2},
        {"blanks alone before", blanks(4096) + "5\n6\n", {.invalid = on_invalid::warn}, blanks(4096) + "5\n0:00:06\n",
         not_one("1", "'5'..."), 0},
        {"blanks before, a last line without LF", "6\n" + blanks(4096) + "5", {.invalid = on_invalid::warn},
         "0:00:06\n" + blanks(4096) + "5", not_one("2", "'5'..."), 0},
        {"blanks before, on a long line", blanks(70000) + "5\n", {.invalid = on_invalid::fail}, blanks(70000) + "5\n",
         not_one("1", "'5'..."), 2},
        // What a message shows of a line too long is the same however the
        // line came, where more than the filter keeps of it comes after blanks.
        {"blanks within a line too long", "x" + std::string(5000, '\t') + "5\n", {.invalid = on_invalid::fail},
         "x" + std::string(5000, '\t') + "5\n", not_one("1", "'x'..."), 2},
        {"blanks before, abort", "6\n" + blanks(4096) + "5\n7\n", {}, "0:00:06\n", not_one("2", "'5'..."), 2},
        // A NUL is no blank, before a field as in it.
        {"a NUL before the field", std::string("\0" "2\n", 3), {.fields = field(1), .invalid = on_invalid::fail},
         std::string("\0" "2\n", 3), not_one("1, field 1", "'\\x002'"), 2},
        {"a NUL between blanks", std::string("a \0 2 9\n", 8), {.fields = field(2)},
         "", not_one("1, field 2", "'\\x00'"),
         2},
        {"a NUL before a field, on a long line", past_buffer + std::string(" \0 5\n", 5),
         {.fields = field(2), .invalid = on_invalid::fail},
         past_buffer + std::string(" \0 5\n", 5), not_one("1, field 2", "'\\x00'"), 2},
        {"the longest field, CR LF, on a long line", past_buffer + " " + std::string(4095, '0') + "5\r\n", {.fields = field(2)},
         past_buffer + " " + blanks(4089) + "0:00:05\r\n", "", 0},
        {"one byte longer, on a long line", past_buffer + " " + std::string(4096, '0') + "5\n",
         {.fields = field(2), .invalid = on_invalid::warn}, past_buffer + " " + std::string(4096, '0') + "5\n",
         not_one("1, field 2", "'" + zeros.substr(0, 64) + "'..."), 0},
        // A Ctrl+Z is data to a filter.
        {"a Ctrl+Z line", "5\n\x1a\n7\n", {.invalid = on_invalid::warn}, "0:00:05\n\x1a\n0:00:07\n", not_one("2", "'\\x1a'"), 0},
        {"a Ctrl+Z in a line", "a\x1a" "b", {.invalid = on_invalid::warn}, "a\x1a" "b", not_one("1", "'a\\x1ab'"), 0},
        // The writer: output held back for an abort while the reader's buffer
        // is refilled, and lines longer than the room the writer has left.
        {"a held line across a read", repeated("x 1\n", 16383) + "abc 3661\n", {.fields = field(2)},
         repeated("x 0:00:01\n", 16383) + "abc 1:01:01\n", "", 0},
        // A line in the reader's buffer too long to be made in the writer's
        // at once: its field's result and the bytes after it put in turn, the
        // last of them at the writer's last byte.
        {"a converted line to the writer's end", std::string(65450, 'a') + " 1 " + std::string(76, 'b') + "\n",
         {.fields = field(2)}, std::string(65450, 'a') + " 0:00:01 " + std::string(76, 'b') + "\n", "", 0},
        // A line taken as it comes whose LF is put when the writer is full:
        // a byte put past its buffer would come out the same, and only the
        // sanitized build would see it.
        {"a line end at the writer's end", std::string(65536, 'a') + " 1 " + std::string(65527, 'b') + "\n",
         {.fields = field(2)}, std::string(65536, 'a') + " 0:00:01 " + std::string(65527, 'b') + "\n", "", 0},
        {"lines longer than the writer's room", repeated(long_x + "\n1\n", 3) + "y\n", {.invalid = on_invalid::warn},
         repeated(long_x + "\n0:00:01\n", 3) + "y\n",
         not_one("1", "'" + long_x.substr(0, 64) + "'...") + not_one("3", "'" + long_x.substr(0, 64) + "'...") +
             not_one("5", "'" + long_x.substr(0, 64) + "'...") + not_one("7", "'y'"),
         0},
    };
}

// The options as the command line gives them: --sum alone, which reads
// standard input as --plain does, takes none of the filter's options.
std::vector<std::string> arguments(const filter::options& o)
{
    if (o.sum == summing::alone)
        return {"--sum"};
    std::vector<std::string> args = {"--filter"};
    if (o.sum == summing::after_lines)
        args.push_back("--sum");
    if (!o.fields.is_whole_line()) {
        // The set's ranges among the first fields, where every case's begin,
        // the last to the end of the line where it goes on past them.
        constexpr std::uint64_t first_fields = 64;
        std::string list;
        for (std::uint64_t n = o.fields.next_after(0); n != 0 && n <= first_fields;) {
            std::uint64_t last = n;
            while (o.fields.next_after(last) == last + 1 && last < first_fields)
                ++last;
            list += (list.empty() ? "" : ",") + std::to_string(n);
            if (last == first_fields && o.fields.next_after(last) != 0)
                list += "-";
            else if (last > n)
                list += "-" + std::to_string(last);
            n = o.fields.next_after(last);
        }
        args.push_back("--field=" + list);
    }
    if (o.delimiter >= 0)
        args.push_back(std::string("--delimiter=") + static_cast<char>(o.delimiter));
    if (o.header)
        args.push_back("--header=" + std::to_string(o.header));
    if (o.line_end == '\0')
        args.push_back("-z");
    const char* const modes[] = {"abort", "fail", "warn", "ignore"};
    if (o.invalid != on_invalid::abort)
        args.push_back(std::string("--invalid=") + modes[static_cast<int>(o.invalid)]);
    if (o.padding != 0)
        args.push_back("--padding=" + std::to_string(o.padding));
    return args;
}

// The filter in-process, its input cut into reads of the sizes given, taken
// in turn (empty: one read).
in_process_run run_filter(std::string_view input, const filter::options& o, std::vector<std::size_t> read_sizes = {})
{
    return run_in_process(input, std::move(read_sizes), [&o](const console::streams& s) { return filter::run(o, s); });
}

// The same bytes, messages and status as in another run.
template <class Run>
void expect_same(const Run& r, const Run& whole)
{
    EXPECT_TRUE(same_bytes(r.out, whole.out));
    EXPECT_EQ(r.err, whole.err);
    EXPECT_EQ(r.status, whole.status);
}

// The table in one read and in reads of one, two and three bytes, so that
// lines are taken both in place and as they come, and every line end, field
// and blank falls at the edge of a read.
TEST(Filter, Table)
{
    for (const auto& c : filter_cases(program_invocation_short_name)) {
        for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
            SCOPED_TRACE(testing::Message() << c.what << (size ? " (reads of " + std::to_string(size) + ")" : ""));
            expect_same(run_filter(c.input, c.options, size ? std::vector{size} : std::vector<std::size_t>{}),
                        {c.output, c.err, c.status});
        }
    }
}

// Standard output and standard error into one file, as a terminal shows
// them: a message after the lines before its own and before any of its own
// line, whether that line is taken in place or as it comes, one field or a
// list.
TEST(Filter, MessagesComeAfterTheLinesBeforeThem)
{
    const std::string name = program_invocation_short_name;
    const std::string input = "x 1 1\ny 2 2a\nz 3 3\n";
    const std::string said = name + ": line 2, field 3: '2a': 'a' is no unit of time\n";
    const struct {
        filter::options options;
        std::string shared;
    } cases[] = {
        {{.fields = field(3), .invalid = on_invalid::fail},
         "x 1 0:00:01\n" + said + "y 2 2a\nz 3 0:00:03\n"},
        {{.fields = fields({{2, 3}}), .invalid = on_invalid::warn},
         "x 0:00:01 0:00:01\n" + said + "y 0:00:02 2a\nz 0:00:03 0:00:03\n"},
        {{.fields = fields({{2, 3}})}, "x 0:00:01 0:00:01\n" + said},
    };
    for (const auto& c : cases) {
        for (const std::size_t size : {memory_device::whole, std::size_t{1}}) {
            SCOPED_TRACE(testing::Message() << c.shared << " in reads of " << size);
            memory_device in, shared;
            in.pieces = {input};
            in.read_sizes = {size};
            const auto fail = [](int) { FAIL() << "writing to memory failed"; };
            const auto out = std::make_unique<console::writer>(shared, false, fail);
            const auto err = std::make_unique<console::writer>(shared, true, fail);
            err->tie(out.get());
            console::reader reader(in, out.get(), true);
            filter::run(c.options, {reader, *out, *err});
            out->flush();
            EXPECT_EQ(shared.output, c.shared);
        }
    }
}

// The same table's rows through the program, to show its options and
// streams wired to the filter: a row of each kind of option, of a message,
// of a line longer than the reader's buffer and of one that fills the
// writer's.
TEST(ProcessCommandLine, Filter)
{
    REQUIRE_FEATURE("command-line");
    const std::string through_the_program[] = {"whole lines", "a field", "a tab-separated field", "two header lines",
                                               "fail", "a NUL inside a field", "a line end at the writer's end",
                                               "a field list", "a list, abort at a later field of a long line",
                                               "an LF in a NUL-ended line", "a total, fail", "a total alone",
                                               "totals of delimited fields"};
    for (const auto& c : filter_cases(program_name())) {
        if (std::find(std::begin(through_the_program), std::end(through_the_program), c.what) ==
            std::end(through_the_program))
            continue;
        SCOPED_TRACE(c.what);
        run_result expected;
        expected.out = c.output;
        expected.err = c.err;
        expected.status = c.status;
        expect_same(run_program(c.input, {.args = arguments(c.options)}), expected);
    }
}

// Where a read ends is chance: the filter must give the same bytes, the same
// messages and the same status for the same input in one read, in reads of
// one byte and in reads of random sizes. Random lines of the bytes that
// matter to a field's rule, fields about as long as the longest kept, lines
// across the input buffer, random options; as many cases as a few seconds
// hold, from a seed that HMSCONV_TEST_SEED gives again.
class random_cases {
public:
    random_cases()
    {
        seed_ = test_seed();
        random_.seed(seed_);
    }
    std::string seed() const
    {
        return seed_said(seed_);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(random_() % n); }
    std::uint64_t next() { return random_(); }

    // Options and an input.
    std::pair<filter::options, std::string> next_case()
    {
        filter::options o = {.fields = field_list(), .header = below(4) == 0 ? below(3) : 0,
                             .invalid = static_cast<on_invalid>(below(4))};
        const char delimiter = "\t,:0"[below(4)];
        if (below(2) == 0)
            o.delimiter = delimiter;
        if (below(4) == 0)
            o.line_end = '\0';
        // --sum with the lines; or alone, with no option of the filter's.
        if (const std::size_t sum = below(4); sum == 1)
            o.sum = summing::after_lines;
        else if (sum == 2)
            o = {.sum = summing::alone};
        if (below(3) == 0)
            o.padding = (below(2) ? 1 : -1) * static_cast<int>(1 + below(below(8) ? 12 : filter::widest_padding));
        std::string input;
        for (std::size_t n = 1 + below(8); n > 0; --n)
            input += line(delimiter, o.line_end);
        if (below(4) == 0)
            input.insert(below(input.size()), 60000 + below(10000), 'a');  // across the buffer
        if (below(4) == 0)
            input.pop_back();  // no line end at the end, a CR or blanks last at times
        return {o, input};
    }

private:
    // The whole line, or one to three fields and ranges of the first six:
    // N, N-M, N- or -M.
    filter::field_set field_list()
    {
        if (below(3) == 0)
            return field(below(4));
        filter::field_set set = filter::field_set::whole_line();
        for (std::size_t n = 1 + below(3); n > 0; --n) {
            const std::uint64_t a = 1 + below(6), b = 1 + below(6);
            const std::uint64_t shape = below(4);
            const std::uint64_t first = shape == 3 ? 1 : std::min(a, b);
            const std::uint64_t last = shape == 0 ? first : shape == 2 ? filter::field_set::no_last : std::max(a, b);
            set.add(first, last);
        }
        return set;
    }

    std::string line(char delimiter, char line_end)
    {
        const std::string pieces[] = {"5", "3661", "1:02:03", "0.25", "1:00.5", "2147483648", "x", std::string(1, '\0'), "\r", " ",
                                      "  ", "\t", std::string(1, delimiter), "\x1a", "12:", "007"};
        std::string l;
        for (std::size_t n = below(6); n > 0; --n) {
            // One piece in four about as long as the longest field kept:
            // 4,094 to 4,098 bytes of a field, or of blanks, which count in
            // a whole line's length wherever they are.
            const std::size_t which = below(std::size(pieces) * 4 / 3);
            if (which < std::size(pieces))
                l += pieces[which];
            else if (below(2) == 0)
                l += std::string(4093 + below(5), '0') + "7";
            else
                l += std::string(4094 + below(5), " \t"[below(2)]);
        }
        // Under -z an LF is a byte of a line, NUL its end.
        const char end = line_end == '\n' || below(2) == 0 ? line_end : '\n';
        return l + (below(3) == 0 ? "\r" : "") + end;
    }

    std::uint64_t seed_;
    std::mt19937_64 random_;
};

// Has check run and compare the cases, at most most of them, for a few
// seconds; ends at the first that fails, with its seed.
template <class Check>
void check_random_cases(int most, std::chrono::seconds seconds, Check check)
{
    random_cases random;
    SCOPED_TRACE(random.seed());
    const auto start = std::chrono::steady_clock::now();
    int i = 0;
    for (; i < most && std::chrono::steady_clock::now() - start < seconds; ++i) {
        const auto [options, input] = random.next_case();
        SCOPED_TRACE("case " + std::to_string(i) + ": " + testing::PrintToString(arguments(options)));
        check(random, options, input);
        if (testing::Test::HasFailure())
            break;
    }
    std::printf("the filter agreed with itself, however its input was cut, in %d cases from %s\n", i,
                random.seed().c_str());
}

// In-process, the input cut by the memory device: reads of one byte, and of
// random sizes from one byte to more than the reader's buffer.
TEST(Filter, AgreesHoweverItsInputIsCut)
{
    check_random_cases(5000, std::chrono::seconds(3),
                       [](random_cases& random, const filter::options& options, const std::string& input) {
                           const in_process_run whole = run_filter(input, options);
                           std::vector<std::size_t> sizes(1 + random.below(64));
                           for (auto& size : sizes)
                               size = 1 + random.below(random.below(2) ? 8 : 70000);
                           for (const auto& cut : {std::vector<std::size_t>{1}, sizes}) {
                               SCOPED_TRACE("reads of " + testing::PrintToString(cut));
                               expect_same(run_filter(input, options, cut), whole);
                           }
                       });
}

// Where a field is read before its end is looked for, in the common lines'
// loop as in the careful way's start, it must be read as the field alone
// would be: random fields of the pieces of every form, and of their near
// misses, between delimiters that some form takes for its own (a colon, a
// dash, a blank, a letter, a point) and that none does (a tab, a comma), and
// as whole lines with blanks around them; each line as the field read
// alone, by the careful way that judges, makes it.
TEST(Filter, ReadsEachFieldAsTheFieldAlone)
{
    random_cases random;
    SCOPED_TRACE(random.seed());
    const std::string pieces[] = {"1", "12", "123456", "-", ":", ".", "-02:03:04", ":03:04", ":5", ".25", ".123456789",
                                  "P", "p", "T", "1D", "2H", "3M", "4S", "W", "h", "min", "s", "ms", " ", "m", "d",
                                  "x", "0", "007", "時間", "分", "３", "：", "\r", "\t", "5", "30", "59", "1"};
    const char delimiters[] = {'\t', ',', ':', '-', ' ', 'h', '.', 'T'};
    const auto start = std::chrono::steady_clock::now();
    int i = 0, conversions = 0;
    for (; i < 20000 && std::chrono::steady_clock::now() - start < std::chrono::seconds(2); ++i) {
        // The field, and what follows its delimiter, which a form that
        // went on past it would take.
        std::string text, next;
        for (std::size_t n = 1 + random.below(5); n > 0; --n)
            text += pieces[random.below(std::size(pieces))];
        for (std::size_t n = random.below(3); n > 0; --n)
            next += pieces[random.below(std::size(pieces))];
        const bool whole_line = random.below(4) == 0;
        const char delimiter = delimiters[random.below(std::size(delimiters))];
        // The field as the filter parts it: no delimiter in it, and for a
        // whole line no blank at either end.
        std::erase(text, whole_line ? '\r' : delimiter);
        if (const std::size_t first = text.find_first_not_of(" \t"); whole_line)
            text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") + 1 - first);
        const conversion_text::conversion c = conversion_text::parse(text);
        std::string result = text;
        if (conversion_text::is_conversion(c)) {
            ++conversions;
            char made[conversion_text::longest_plain];
            result.assign(made, conversion_text::make_plain(made, c, conversion_text::form::seconds));
        }
        const std::string d(1, delimiter);
        std::erase(next, '\r');
        const std::string input = whole_line ? " " + text + " \r\n" : "a" + d + text + d + next + "\n";
        const std::string expected = whole_line ? " " + result + " \r\n" : "a" + d + result + d + next + "\n";
        filter::options o = {.invalid = on_invalid::ignore, .to = conversion_text::form::seconds};
        if (!whole_line)
            o.fields = field(2), o.delimiter = static_cast<unsigned char>(delimiter);
        const in_process_run r = run_filter(input, o);
        EXPECT_TRUE(same_bytes(r.out, expected)) << "the field '" << text << "' between '" << d << "'";
        if (testing::Test::HasFailure())
            break;
    }
    std::printf("the filter read each of %d fields (%d conversions) as the field alone, from %s\n", i, conversions,
                random.seed().c_str());
}

// A field and where it lies in a line, in columns (bytes: the lines are
// ASCII).
struct placed_field {
    std::string text;
    std::size_t start, end;
};
std::vector<placed_field> fields_of(const std::string& line)
{
    std::vector<placed_field> all;
    for (std::size_t i = line.find_first_not_of(' '); i != std::string::npos; i = line.find_first_not_of(' ', i)) {
        const std::size_t end = std::min(line.find(' ', i), line.size());
        all.push_back({line.substr(i, end - i), i, end});
        i = end;
    }
    return all;
}

// The columns as they are kept: on random lines of fields aligned by spaces,
// each converted result right-aligned where its field ended, so that
// wherever every result before a field fits in its room (the blanks before
// its field, but the one after the field before it, and the field's own
// columns), that field begins and ends where it did, and no field moves
// where none is too wide. The results are the forms with no blank in them;
// a wrong field stays as it came.
TEST(Filter, KeepsColumnsWhereResultsFit)
{
    const std::uint64_t seed = test_seed();
    SCOPED_TRACE(seed_said(seed));
    std::mt19937_64 random(seed);
    const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const char* const texts[] = {"5", "59", "3661", "86399", "1:02:03", "12:30", "2-03:04:05", "PT1M", "90s",
                                 "1h", "0", "x", "host7", "1:00:00.5", "100000000"};
    const conversion_text::form forms[] = {conversion_text::form::seconds, conversion_text::form::hms,
                                           conversion_text::form::dhms, conversion_text::form::ms,
                                           conversion_text::form::iso, conversion_text::form::natural};
    int lines = 0, moved = 0;
    for (; lines < 3000 && !testing::Test::HasFailure(); ++lines) {
        std::string line(below(4), ' ');
        for (std::size_t n = 1 + below(6); n > 0; --n)
            line += texts[below(std::size(texts))] + std::string(1 + below(9), ' ');
        line.resize(line.find_last_not_of(' ') + 1 + below(2), ' ');
        const std::uint64_t a = 1 + below(6), b = 1 + below(6);
        filter::options o = {.fields = fields({{std::min(a, b), below(2) ? std::max(a, b) : 0}}),
                             .invalid = on_invalid::ignore, .to = forms[below(std::size(forms))]};
        const in_process_run r = run_filter(line + "\n", o);
        SCOPED_TRACE("line " + testing::PrintToString(line) + " " + testing::PrintToString(arguments(o)));
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(r.out.back(), '\n');
        const std::vector<placed_field> in = fields_of(line), out = fields_of(r.out.substr(0, r.out.size() - 1));
        ASSERT_EQ(in.size(), out.size());
        bool fits = true;
        for (std::size_t k = 0; k < in.size() && fits; ++k) {
            const bool converted = o.fields.next_after(k) == k + 1;
            if (converted) {
                const std::size_t room = in[k].end - (k == 0 ? 0 : in[k - 1].end + 1);
                fits = out[k].text.size() <= room;
            } else {
                EXPECT_EQ(out[k].text, in[k].text);
                EXPECT_EQ(out[k].start, in[k].start) << "field " << k + 1;
            }
            if (fits) {
                EXPECT_EQ(out[k].end, in[k].end) << "field " << k + 1;
            }
        }
        moved += !fits;
    }
    std::printf("%d lines kept their columns where their results fit (%d with one too wide) from %s\n", lines,
                moved, seed_said(seed).c_str());
}

// What numfmt writes, with args, for the lines of text; empty where it is
// not installed.
std::string numfmt(const std::vector<std::string>& args, const std::string& text)
{
    if (std::system("command -v numfmt >/dev/null 2>&1") != 0)
        return "";
    char path[] = "/tmp/hmsconv-numfmt-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return "";
    FILE* const f = fdopen(fd, "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::string command = "numfmt";
    for (const std::string& a : args)
        command += " '" + a + "'";
    command += std::string(" < ") + path;
    std::string said;
    if (FILE* const out = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            said.append(buffer, n);
        pclose(out);
    }
    std::remove(path);
    return said;
}

// The padding as numfmt's own, where both write the same text: counts of
// seconds written as counts (--to=seconds), which numfmt writes back as
// they are, on lines of counts aligned by spaces, with a range of fields
// and a padding or none.
TEST(Filter, PadsAsNumfmtDoes)
{
    if (std::system("command -v numfmt >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "numfmt is not installed (apt-get install coreutils): the padding is not compared";
    const std::uint64_t seed = test_seed();
    SCOPED_TRACE(seed_said(seed));
    std::mt19937_64 random(seed);
    const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    int runs = 0;
    for (; runs < 40 && !testing::Test::HasFailure(); ++runs) {
        std::string text;
        for (int lines = 0; lines < 50; ++lines) {
            std::string line(below(4), ' ');
            for (std::size_t n = 1 + below(6); n > 0; --n)
                line += std::to_string(below(3) ? below(1000) : random() % 2147483648u) + std::string(1 + below(8), ' ');
            // No blanks last: numfmt takes them for an empty field.
            line.resize(line.find_last_not_of(' ') + 1);
            text += line + "\n";
        }
        const std::uint64_t a = 1 + below(6), b = 1 + below(6);
        filter::options o = {.fields = fields({{std::min(a, b), below(2) ? std::max(a, b) : 0}}),
                             .to = conversion_text::form::seconds};
        if (below(3))
            o.padding = (below(2) ? 1 : -1) * static_cast<int>(1 + below(14));
        std::vector<std::string> args = arguments(o);
        args.erase(args.begin());  // --filter
        const std::string theirs = numfmt(args, text);
        SCOPED_TRACE(testing::PrintToString(args));
        const in_process_run ours = run_filter(text, o);
        ASSERT_EQ(ours.status, 0) << ours.err;
        EXPECT_TRUE(same_bytes(ours.out, theirs));
    }
    std::printf("%d runs of 50 lines padded as numfmt pads them from %s\n", runs, seed_said(seed).c_str());
}

// Through the program, its input cut by the fault library.
TEST(ProcessFaults, FilterAgreesHoweverItsInputIsCut)
{
    REQUIRE_FEATURE("faults");
    if (!program_has("command-line"))
        GTEST_SKIP() << "the program under test has no filter";
    check_random_cases(1000, std::chrono::seconds(4),
                       [](random_cases& random, const filter::options& options, const std::string& input) {
                           const std::vector<std::string> args = arguments(options);
                           const run_result whole = run_program(input, {.in = stdin_kind::file, .args = args});
                           const std::string cuts[] = {"read=1", "cut_reads=" + std::to_string(random.next())};
                           for (const std::string& cut : cuts) {
                               SCOPED_TRACE(cut);
                               expect_same(run_program(input, {.env = with_faults(cut.c_str()), .args = args}), whole);
                           }
                       });
}

// On a terminal each line's result is shown as it is made; elsewhere the
// results go in large writes.
TEST(ProcessFaults, FilterWritesLineByLineOnlyToATerminal)
{
    REQUIRE_FEATURE("faults");
    if (!program_has("command-line"))
        GTEST_SKIP() << "the program under test has no filter";
    const run_result shown =
        run_program("1\n2\n3\n", {.out = stdout_kind::terminal, .env = with_faults("count"), .args = {"--filter"}});
    EXPECT_EQ(shown.out, "0:00:01\n0:00:02\n0:00:03\n");
    EXPECT_EQ(shown.err, "3 writes\n");
    const std::string many = repeated("3661\n", 200000);
    const run_result batch =
        run_program(many, {.in = stdin_kind::file, .env = with_faults("count"), .args = {"--filter"}});
    EXPECT_EQ(batch.out.size(), 200000u * 8);
    EXPECT_LE(std::strtol(batch.err.c_str(), nullptr, 10), 2 * 1600000 / 65536 + 8) << batch.err;
}

// A line or a field of 1 GiB goes through the filter in small memory.
TEST(ProcessLoad, FilterOfHugeLinesInSmallMemory)
{
    REQUIRE_FEATURE("memory");
    if (!program_has("command-line"))
        GTEST_SKIP() << "the program under test has no filter";
    const std::string letters(65536, 'a'), digits(65536, '1');
    const std::string cut = "'" + std::string(64, '1') + "'...";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string_view body;
        std::string tail, err;
        int status;
    } cases[] = {
        {"a 1 GiB line", {"--field=2"}, letters, " 3661\n5 6\n", "", 0},
        {"a 1 GiB field", {"--invalid=fail"}, digits, "\n5\n",
         program_name() + ": line 1: " + cut + " is not a duration\n", 2},
        // Held back for an abort that comes only after a whole 1 GiB field.
        {"a 1 GiB line held back", {"--field=2"}, letters, " x\n5 6\n",
         program_name() + ": line 1, field 2: 'x' is not a duration\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--filter"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const run_result r = run_program("", {.out = stdout_kind::null, .args = args, .measure_memory = true,
                                              .body = c.body, .repeat = 16384, .tail = c.tail});
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_GT(r.peak_kib, 0);
        EXPECT_LT(r.peak_kib, 4096);
    }
}

}  // namespace
