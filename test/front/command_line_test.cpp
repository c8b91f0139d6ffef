// The command line: conversions asked for as arguments, the options, and
// the messages that name what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <getopt.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "front/command_line.hpp"
#include "support/expected_bytes.hpp"
#include "support/in_process.hpp"
#include "support/menu_texts.hpp"
#include "support/process_runner.hpp"
#include "support/test_settings.hpp"

namespace {

using namespace menu_text;

struct command_case {
    std::vector<std::string> args;
    std::string input, output, err;  // output as the program is to write it
    int status;
};

// Conversions asked for on the command line: each result without the menu's
// prompts and blank lines, in the order asked.
std::vector<command_case> conversion_cases()
{
    const struct {
        std::vector<std::string> args;
        std::string output;  // UTF-8 with LF
    } cases[] = {
        {{"3661"}, "3661秒は、\n1: 1: 1\n"},
        {{"1:02:03"}, "1: 2: 3は\n3723秒\n"},
        {{"0", "0:0:0", "00061", "86400"}, "0秒は、\n0: 0: 0\n0: 0: 0は\n0秒\n61秒は、\n0: 1: 1\n86400秒は、\n24: 0: 0\n"},
        {{"2147483647", "2147483647:2147483647:2147483647"},
         "2147483647秒は、\n596523:14: 7\n2147483647:2147483647:2147483647は\n7861937631667秒\n"},
        {{"1:75:100", "596524:0:0"}, "1:75:100は\n8200秒\n596524: 0: 0は\n2147486400秒\n"},
        {{"--", "59"}, "59秒は、\n0: 0:59\n"},
        // --plain: each result alone, H:MM:SS with the hours as long as they need.
        {{"--plain", "3661", "1:02:03", "86400", "59", "0", "00061"}, "1:01:01\n3723\n24:00:00\n0:00:59\n0:00:00\n0:01:01\n"},
        {{"2147483647", "--plain", "2147483647:2147483647:2147483647", "359999", "360000"},
         "596523:14:07\n7861937631667\n99:59:59\n100:00:00\n"},
        {{"--plain", "--", "1:75:100"}, "8200\n"},
        // The limit behind more zeros than the quick read takes.
        {{"--plain", "00000000002147483647"}, "596523:14:07\n"},
    };
    std::vector<command_case> all;
    for (const auto& c : cases)
        all.push_back({c.args, "", encoded(c.output), "", 0});
    return all;
}

// Options anywhere, in each form getopt_long takes, the last of each kind
// the one that counts; and --plain or --to with no conversion to make
// converts standard input, as --filter does, its wrong line named as
// --filter names it.
std::vector<command_case> option_form_cases(const std::string& name)
{
    const struct {
        std::vector<std::string> args;
        std::string input, output;
    } cases[] = {
        {{"--pl", "3661"}, "", "1:01:01\n"},
        {{"3661", "--pl", "59"}, "", "1:01:01\n0:00:59\n"},
        {{"--fil"}, "59\n", "0:00:59\n"},
        {{"--filter", "--field", "2"}, "a 61\n", "a 0:01:01\n"},
        {{"--field", "2", "--filter"}, "a 61\n", "a 0:01:01\n"},
        {{"--filter", "--fie=2", "-d", ","}, "a,61,b\n", "a,0:01:01,b\n"},
        {{"--filter", "-d,", "--field=3", "--head"}, "h,h,secs\na,b,61\n", "h,h,secs\na,b,0:01:01\n"},
        {{"--filter", "--delim", "\t", "--field", "2", "--header=2"}, "x\ny\na\t61\n", "x\ny\na\t0:01:01\n"},
        {{"--filter", "--inv", "ignore"}, "x\n5\n", "x\n0:00:05\n"},
        {{"--plain"}, "3661\n1:02:03\n", "1:01:01\n3723\n"},
        {{"--plain"}, "", ""},
        {{"--pla", "--"}, "5\r\n", "0:00:05\r\n"},
        {{"--plain", "--filter"}, "5\n", "0:00:05\n"},
        {{"--to=iso"}, "90061\n", "P1DT1H1M1S\n"},
        {{"--to", "seconds", "--"}, "1:01:01\r\n", "3661\r\n"},
        {{"--filter", "--field=9", "--invalid=ignore", "--field=2", "--invalid=abort"}, "a 1\n", "a 0:00:01\n"},
        // A value of --invalid or --to by any unique start of it.
        {{"--filter", "--invalid=ign"}, "x\n5\n", "x\n0:00:05\n"},
        {{"--filter", "--inv", "w", "--field=2"}, "a 1\n", "a 0:00:01\n"},
        {{"--to=d"}, "90061\n", "1-01:01:01\n"},
        {{"--to", "i"}, "90061\n", "P1DT1H1M1S\n"},
        {{"--to=sec", "--filter"}, "1:01:01\n", "3661\n"},
        // Lines ended by NUL.
        {{"--filter", "-z"}, std::string("5\0" "61\0", 5), std::string("0:00:05\0" "0:01:01\0", 16)},
        {{"--zero", "--filter", "--field=2"}, std::string("a\n 5\0", 5), std::string("a\n 0:00:05\0", 11)},
        // A list of fields: N, N-M, N-, -M and -, in any mix and order.
        {{"--filter", "--field=1,3-"}, "1 b 3 4\n", "0:00:01 b 0:00:03 0:00:04\n"},
        {{"--filter", "--field", "4,-2"}, "1 2 c 4\n", "0:00:01 0:00:02 c 0:00:04\n"},
        {{"--filter", "--field=2-3,5"}, "a 2 3 d 5 f\n", "a 0:00:02 0:00:03 d 0:00:05 f\n"},
        {{"--filter", "-d,", "--field=-"}, "1,2\n", "0:00:01,0:00:02\n"},
        {{"--filter", "--field=1-3", "--field=2"}, "a 2 c\n", "a 0:00:02 c\n"},
        // --sum: the total alone of the arguments or of standard input read
        // as --plain reads it; with --filter, after the lines.
        {{"--sum", "45:10", "1:02:03"}, "", "1:47:13\n"},
        {{"0.5", "--su", "--to=sec", "0.25"}, "", "0.75\n"},
        {{"--sum", "--to", "iso", "--", "1:00:00", "0:00:00.5"}, "", "PT1H0.5S\n"},
        {{"--sum"}, "45:10\n1:02:03\n", "1:47:13\n"},
        {{"--plain", "--sum"}, "1\n2\r\n", "0:00:03\n"},
        {{"--sum", "--to=ja"}, "1h\n30min\n", "1時間30分\n"},
        {{"--filter", "--sum", "--field=2", "--header"}, "name time\na 45:10\nb 1:02:03\n",
         "name time\na  2710\nb    3723\n1:47:13\n"},
        {{"--sum", "--filter", "-d,", "--field=2-"}, "a,1,2\nb,3,4\n", "a,0:00:01,0:00:02\nb,0:00:03,0:00:04\n0:00:04,0:00:06\n"},
        {{"--filter", "--sum", "-z"}, std::string("5\0" "6", 3), std::string("0:00:05\0" "0:00:06\0" "0:00:11\0", 24)},
        // A padding, negative as the next argument too, its sign '+' or '-'.
        {{"--filter", "--padding", "-9", "--field=2"}, "a 1\n", "a 0:00:01  \n"},
        {{"--filter", "--pad=+9"}, "1\n", "  0:00:01\n"},
        {{"--filter", "--padding=4096", "-d,", "--field=2"}, "a,1\n", "a," + std::string(4089, ' ') + "0:00:01\n"},
        {{"--filter", "--padding=-4096"}, "1\n", "0:00:01" + std::string(4089, ' ') + "\n"},
    };
    std::vector<command_case> all;
    for (const auto& c : cases)
        all.push_back({c.args, c.input, c.output, "", 0});
    all.push_back({{"--plain"}, "5\nx\n", "0:00:05\n", name + ": line 2: 'x' is not a duration\n", 2});
    all.push_back({{"--to=hms"}, "x\n", "", name + ": line 1: 'x' is not a duration\n", 2});
    all.push_back({{"--sum"}, "5\nx\n", "", name + ": line 2: 'x' is not a duration\n", 2});
    // 95379 of the largest conversion, 18446730164457969993 seconds: hours
    // past 32 bits.
    std::vector<std::string> to_the_limit(95379, "2147483647-2147483647:2147483647:2147483647");
    to_the_limit.insert(to_the_limit.begin(), "--sum");
    all.push_back({to_the_limit, "", "5124091712349436:06:33\n", "", 0});
    return all;
}

// One line on standard error naming what is wrong; status 2, and nothing
// converted even where other arguments were right.
std::vector<command_case> wrong_argument_cases(const std::string& name)
{
    const std::string not_one = "' is not a duration";
    const std::string too_large = "' holds a number larger than 2147483647";
    const struct {
        std::vector<std::string> args;
        std::string complaint;  // after "NAME: ", before "; see NAME --help"
    } cases[] = {
        {{"x"}, "'x" + not_one},
        {{"3661", "1:"}, "'1:" + not_one},
        {{"1:2:3:4"}, "'1:2:3:4" + not_one},
        {{"1::3"}, "'1::3" + not_one},
        {{"1:2:"}, "'1:2:" + not_one},
        // Each colon is a colon, and each part is read, the first too.
        {{"12x3:4"}, "'12x3:4" + not_one},
        {{"1:2x3"}, "'1:2x3" + not_one},
        {{"1;2:3"}, "'1;2:3" + not_one},
        {{"1:2;3"}, "'1:2;3" + not_one},
        {{"x:1:2"}, "'x:1:2" + not_one},
        {{"+5"}, "'+5" + not_one},
        {{"-"}, "'-" + not_one},
        {{""}, "'" + not_one},
        {{" 5"}, "' 5" + not_one},
        {{"1:-2:3"}, "'1:-2:3" + not_one},
        {{"１２:"}, "'１２:" + not_one},
        {{"2147483648"}, "'2147483648" + too_large},
        {{"00000000002147483648"}, "'00000000002147483648" + too_large},
        {{"99999999999999999999999"}, "'99999999999999999999999" + too_large},
        {{"1:2147483648:x"}, "'1:2147483648:x" + not_one},
        {{"0:0:4294967296"}, "'0:0:4294967296" + too_large},
        {{"--frob"}, "unknown option '--frob'"},
        {{"-h"}, "unknown option '-h'"},
        {{"--help", "-5"}, "unknown option '-5'"},
        {{"--", "--help"}, "'--help" + not_one},
        {{"--", "--plain"}, "'--plain" + not_one},
        {{"--plain", "x"}, "'x" + not_one},
        // The filter's options: their values, and where they belong.
        {{"--filter", "--field=0"}, "'--field=0': the field is a number from 1"},
        {{"--filter", "--field=x"}, "'--field=x': the field is a number from 1"},
        {{"--filter", "--field="}, "'--field=': the field is a number from 1"},
        {{"--filter", "--field=1,"}, "'--field=1,': the field is a number from 1"},
        {{"--filter", "--field=,1"}, "'--field=,1': the field is a number from 1"},
        {{"--filter", "--field=0-2"}, "'--field=0-2': the field is a number from 1"},
        {{"--filter", "--field=3-2"}, "'--field=3-2': the field is a number from 1"},
        {{"--filter", "--field=1-2-3"}, "'--field=1-2-3': the field is a number from 1"},
        {{"--filter", "--field=1,,2"}, "'--field=1,,2': the field is a number from 1"},
        {{"--filter", "--field=1,3,5,7,9,11,13,15,17,19,21,23,25,27,29,31,33"},
         "'--field=1,3,5,7,9,11,13,15,17,19,21,23,25,27,29,31,33': a list of fields has at most 16 ranges apart"},
        {{"--filter", "--delimiter="}, "'--delimiter=': the delimiter is one byte"},
        {{"--filter", "--delimiter=ab"}, "'--delimiter=ab': the delimiter is one byte"},
        {{"--filter", "--header=-1"}, "'--header=-1': the header is a count of lines"},
        {{"--filter", "--invalid=stop"}, "'--invalid=stop': the mode is abort, fail, warn or ignore"},
        // A value is named by a start of it, not by more than it, nor by nothing.
        {{"--filter", "--invalid=ignored"}, "'--invalid=ignored': the mode is abort, fail, warn or ignore"},
        {{"--filter", "--invalid="}, "'--invalid=': the mode is abort, fail, warn or ignore"},
        {{"--filter", "--invalid=Warn"}, "'--invalid=Warn': the mode is abort, fail, warn or ignore"},
        {{"--to=isos", "5"}, "'--to=isos': the form is seconds, hms, dhms, ms, iso, units or ja"},
        {{"--filter", "--invalid"}, "option '--invalid' needs a value"},
        {{"--field=2"}, "'--field=2' is an option of --filter"},
        {{"-z", "5"}, "'-z' is an option of --filter"},
        {{"--filter", "--zero-terminated=yes"}, "option '--zero-terminated' takes no value"},
        {{"5", "--header", "--invalid=warn"}, "'--header' is an option of --filter"},
        {{"--filter", "5"}, "with --filter the conversions come from standard input, not '5'"},
        {{"--filter", "--sum", "5"}, "with --filter the conversions come from standard input, not '5'"},
        {{"--sum", "--field=2"}, "'--field=2' is an option of --filter"},
        {{"--sum", "5", "--invalid=warn"}, "'--invalid=warn' is an option of --filter"},
        {{"--sum=yes"}, "option '--sum' takes no value"},
        {{"--sum", "5", "x"}, "'x" + not_one},
        {{"5", "x", "y"}, "'x" + not_one},
        // Options as getopt_long takes them: a value in the next argument, a
        // unique start of a name, -d for --delimiter; named as typed, or a
        // wrong value as --NAME=VALUE.
        {{"--filter", "--field", "0"}, "'--field=0': the field is a number from 1"},
        {{"--filter", "--fie", "x"}, "'--field=x': the field is a number from 1"},
        {{"--filter", "-d", "ab"}, "'--delimiter=ab': the delimiter is one byte"},
        {{"--filter", "-dab"}, "'--delimiter=ab': the delimiter is one byte"},
        {{"--filter", "--inv", "stop"}, "'--invalid=stop': the mode is abort, fail, warn or ignore"},
        // A padding as numfmt takes one: no 0, nothing that is no number.
        {{"--filter", "--padding=0"}, "'--padding=0': the padding is a width of 1 to 4096 columns, negative to align left"},
        {{"--filter", "--padding=-0"}, "'--padding=-0': the padding is a width of 1 to 4096 columns, negative to align left"},
        {{"--filter", "--padding="}, "'--padding=': the padding is a width of 1 to 4096 columns, negative to align left"},
        {{"--filter", "--pad", "5x"}, "'--padding=5x': the padding is a width of 1 to 4096 columns, negative to align left"},
        {{"--filter", "--padding=-"}, "'--padding=-': the padding is a width of 1 to 4096 columns, negative to align left"},
        {{"--filter", "--padding=4097"}, "'--padding=4097': the padding is a width of 1 to 4096 columns, negative to align left"},
        {{"--filter", "--padding=-4097"}, "'--padding=-4097': the padding is a width of 1 to 4096 columns, negative to align left"},
        {{"--padding=5"}, "'--padding=5' is an option of --filter"},
        // --NAME=VALUE cut where any text is, however long the value: a
        // character that would cross the cut is left out whole.
        {{"--to=" + std::string(59, 'x')}, "'--to=" + std::string(59, 'x') + "': the form is seconds, hms, dhms, ms, iso, units or ja"},
        {{"--to", std::string(60, 'x')}, "'--to=" + std::string(59, 'x') + "'...: the form is seconds, hms, dhms, ms, iso, units or ja"},
        {{"--to=" + std::string(58, 'x') + "\xf0\x9f\x98\x80"},
         "'--to=" + std::string(58, 'x') + "'...: the form is seconds, hms, dhms, ms, iso, units or ja"},
        {{"--filter", "--fie", std::string(70000, 'x')},
         "'--field=" + std::string(56, 'x') + "'...: the field is a number from 1"},
        {{"--filter", "-d"}, "option '-d' needs a value"},
        {{"--filter", "--field"}, "option '--field' needs a value"},
        {{"--fi"}, "option '--fi' is ambiguous (possibilities: '--filter' '--field')"},
        {{"--h", "5"}, "option '--h' is ambiguous (possibilities: '--help' '--header')"},
        {{"--p", "5"}, "option '--p' is ambiguous (possibilities: '--plain' '--padding')"},
        {{"--help=x"}, "option '--help' takes no value"},
        {{"--pla=yes", "5"}, "option '--pla' takes no value"},
        {{"--=5"}, "unknown option '--=5'"},
        {{"--plainer"}, "unknown option '--plainer'"},
        {{"-x5"}, "unknown option '-x5'"},
        {{"--field", "2"}, "'--field' is an option of --filter"},
        {{"-d,", "5"}, "'-d,' is an option of --filter"},
        {{"--", "-5"}, "'-5" + not_one},
        {{"--plain", "--", "5", "--", "-5"}, "'--" + not_one},
        // A value that may be left out follows its option after '=' alone.
        {{"--filter", "--header", "2"}, "with --filter the conversions come from standard input, not '2'"},
        {{"--filter", "--field", "2", "3"}, "with --filter the conversions come from standard input, not '3'"},
        // What the argument holds cannot end the line or reach the terminal
        // as a control: escaped, and cut where it is long.
        {{"1\n2"}, "'1\\n2" + not_one},
        {{"\x1b[2J"}, "'\\x1b[2J" + not_one},
        {{"\xff" "5"}, "'\\xff5" + not_one},
        {{"\t\r\x7f"}, "'\\t\\r\\x7f" + not_one},
        // A control right after a count is no end of the argument.
        {{"--plain", "5\x01"}, "'5\\x01" + not_one},
        {{"\xc2\x85" "a"}, "'\\xc2\\x85a" + not_one},            // C1 control NEL
        {{"\xe3\x81"}, "'\\xe3\\x81" + not_one},                   // a cut character
        {{"\xc0\xaf"}, "'\\xc0\\xaf" + not_one},                   // an overlong '/'
        {{"\xed\xa0\x80"}, "'\\xed\\xa0\\x80" + not_one},         // a surrogate
        // Each edge of what a terminal shows as it is: the first and last
        // byte a lead byte may be, and the first and last its next byte may.
        {{"\x1f"}, "'\\x1f" + not_one},                             // the last C0 control
        {{"\x80"}, "'\\x80" + not_one},                             // no lead byte
        {{"\xc1\xbf"}, "'\\xc1\\xbf" + not_one},                    // an overlong U+007F
        {{"\xc2\x9f"}, "'\\xc2\\x9f" + not_one},                    // the last C1 control
        {{"\xc2\xa0"}, "'\xc2\xa0" + not_one},                      // U+00A0
        {{"\xc3\x80"}, "'\xc3\x80" + not_one},                      // U+00C0
        {{"\xdf\xbf"}, "'\xdf\xbf" + not_one},                      // U+07FF
        {{"\xe0\x9f\xbf"}, "'\\xe0\\x9f\\xbf" + not_one},           // an overlong U+07FF
        {{"\xe0\xa0\x80"}, "'\xe0\xa0\x80" + not_one},              // U+0800
        {{"\xe1\x80\x80"}, "'\xe1\x80\x80" + not_one},              // U+1000
        {{"\xe1\xc0\x80"}, "'\\xe1\\xc0\\x80" + not_one},           // no second byte
        {{"\xe1\x80\x7f"}, "'\\xe1\\x80\\x7f" + not_one},           // no third byte
        {{"\xe1\x80\xc0"}, "'\\xe1\\x80\\xc0" + not_one},           // no third byte
        {{"\xec\xbf\xbf"}, "'\xec\xbf\xbf" + not_one},              // U+CFFF
        {{"\xed\x9f\xbf"}, "'\xed\x9f\xbf" + not_one},              // U+D7FF
        {{"\xee\xbf\xbf"}, "'\xee\xbf\xbf" + not_one},              // U+EFFF
        {{"\xef\xbf\xbd"}, "'\xef\xbf\xbd" + not_one},              // U+FFFD
        {{"\xf0\x8f\xbf\xbf"}, "'\\xf0\\x8f\\xbf\\xbf" + not_one},  // an overlong U+FFFF
        {{"\xf0\x90\x80\x80"}, "'\xf0\x90\x80\x80" + not_one},      // U+10000
        {{"\xf0\x9f\x98\x80"}, "'\xf0\x9f\x98\x80" + not_one},      // U+1F600
        {{"\xf1\x80\x80\x80"}, "'\xf1\x80\x80\x80" + not_one},      // U+40000
        {{"\xf1\x90\x80\x80"}, "'\xf1\x90\x80\x80" + not_one},      // U+50000
        {{"\xf3\xbf\xbf\xbf"}, "'\xf3\xbf\xbf\xbf" + not_one},      // U+FFFFF
        {{"\xf4\x80\x80\x80"}, "'\xf4\x80\x80\x80" + not_one},      // U+100000
        {{"\xf4\x8f\xbf\xbf"}, "'\xf4\x8f\xbf\xbf" + not_one},      // U+10FFFF
        {{"\xf4\x90\x80\x80"}, "'\\xf4\\x90\\x80\\x80" + not_one},  // past U+10FFFF
        {{"\xf5\x80\x80\x80"}, "'\\xf5\\x80\\x80\\x80" + not_one},  // no lead byte
        {{"it's\\"}, "'it\\'s\\\\" + not_one},
        {{std::string(64, 'x')}, "'" + std::string(64, 'x') + not_one},
        {{std::string(65, 'x')}, "'" + std::string(64, 'x') + "'..." + not_one.substr(1)},
        {{std::string(62, 'x') + "時"}, "'" + std::string(62, 'x') + "'..." + not_one.substr(1)},
        {{std::string(61, 'x') + "時"}, "'" + std::string(61, 'x') + "時" + not_one},
        // Longer than the writer's buffer.
        {{std::string(70000, 'x')}, "'" + std::string(64, 'x') + "'..." + not_one.substr(1)},
    };
    std::vector<command_case> all;
    for (const auto& c : cases)
        all.push_back({c.args, "0\n", "", name + ": " + c.complaint + "; see " + name + " --help\n", 2});
    // A total past 2^64 - 1 seconds: the argument that takes it there named,
    // the 95380th of the largest conversion.
    std::vector<std::string> past_the_limit(95380, "2147483647-2147483647:2147483647:2147483647");
    past_the_limit.insert(past_the_limit.begin(), "--sum");
    all.push_back({past_the_limit, "", "",
                   name + ": '2147483647-2147483647:2147483647:2147483647' takes the total past 18446744073709551615 "
                          "seconds, the most it can hold; see " + name + " --help\n",
                   2});
    return all;
}

// The command line in-process, over memory streams.
in_process_run run_command_line(const std::vector<std::string>& args, std::string_view input)
{
    std::vector<std::string> words = {"hmsconv"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return run_in_process(input, {}, [&](const console::streams& s) {
        return command_line::run(static_cast<int>(words.size()), argv.data(), s, "Examples: none here\n");
    });
}

template <class Run>
void expect_case(const Run& r, const command_case& c)
{
    EXPECT_TRUE(same_bytes(r.out, c.output));
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

// Each row in-process, the table in order and then backwards: getopt_long
// keeps its state between calls, and no run may be swayed by the one before.
void expect_in_process(const std::vector<command_case>& cases)
{
    for (const bool backwards : {false, true}) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const command_case& c = cases[backwards ? cases.size() - 1 - i : i];
            SCOPED_TRACE(testing::PrintToString(c.args) + (backwards ? " (backwards)" : ""));
            expect_case(run_command_line(c.args, c.input), c);
        }
    }
}

// The rows of cases whose arguments are among those given, through the
// program, to show the command line wired to its streams.
void expect_through_the_program(const std::vector<command_case>& cases,
                                const std::vector<std::vector<std::string>>& chosen)
{
    for (const auto& c : cases) {
        if (std::find(chosen.begin(), chosen.end(), c.args) == chosen.end())
            continue;
        SCOPED_TRACE(testing::PrintToString(c.args));
        expect_case(run_program(c.input, {.args = c.args}), c);
    }
}

const std::string in_process_name = program_invocation_short_name;

TEST(CommandLine, ConvertsItsArguments) { expect_in_process(conversion_cases()); }
TEST(CommandLine, OptionForms) { expect_in_process(option_form_cases(in_process_name)); }
TEST(CommandLine, WrongArgumentsAreNamed) { expect_in_process(wrong_argument_cases(in_process_name)); }

// getopt_long keeps, from one call to the next, where it is in a cluster of
// short options: after "-x5" is refused at its x, it would go on at the 5 of
// an argv that is gone. No run may be swayed by the one before it.
TEST(CommandLine, RunsAreIndependent)
{
    for (const auto& args : {std::vector<std::string>{"-x5"}, {"--", "--help"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const in_process_run r = run_command_line(args, "");
        EXPECT_EQ(r.err.substr(r.err.find(':')), args[0] == "-x5"
                                                       ? ": unknown option '-x5'; see " + in_process_name + " --help\n"
                                                       : ": '--help' is not a duration; see " +
                                                             in_process_name + " --help\n");
    }
}

TEST(ProcessCommandLine, ConvertsItsArguments)
{
    REQUIRE_FEATURE("command-line");
    expect_through_the_program(conversion_cases(), {{"3661"}, {"1:02:03"}, {"--plain", "--", "1:75:100"}});
}

// "--" alone asks for nothing: the menu. The name the program was started
// by is no argument, even one that begins with '-', as a login shell's does.
TEST(ProcessCommandLine, OnlyTheArgumentsAsk)
{
    REQUIRE_FEATURE("command-line");
    expect_run("0\n", {.args = {"--"}}, menu, 0);
    expect_run("", {.args = {"--plain", "5"}, .argv0 = "-hmsconv"}, "0:00:05\n", 0);
}

// The columns a line of UTF-8 takes on a terminal: two for a wide character
// (CJK, kana, full-width forms), one for any other.
std::size_t columns(std::string_view line)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < line.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6);
        width += wide ? 2 : 1;
        i += length;
    }
    return width;
}

// Each line of help and version fits an 80-column terminal, in English and
// in Japanese alike.
TEST(ProcessCommandLine, HelpAndVersion)
{
    REQUIRE_FEATURE("command-line");
    const std::vector<std::string> english = {"LANG=C.UTF-8"}, japanese = {"LANG=ja_JP.UTF-8"};
    const std::string version_line = "hmsconv " + project_version();
    const struct {
        std::vector<std::string> args, env;
        std::string first_lines;
        const char* holds;
    } cases[] = {
        {{"--help"}, english, "Usage: hmsconv [--plain] [--to=FORM] [DURATION]...\n  or:  hmsconv --filter [OPTION]...\n",
         "Exit status"},
        {{"--help"}, japanese,
         "使用法: hmsconv [--plain] [--to=FORM] [DURATION]...\nまたは: hmsconv --filter [OPTION]...\n時間の長さを、",
         "終了ステータス"},
        {{"--version"}, english,
         version_line + "\nCopyright (C) 2026 The hmsconv developers.\nLicense MIT: "
                        "<https://opensource.org/license/mit>.\nThis is free software: you are free to change "
                        "and redistribute it.\nThere is NO WARRANTY, to the extent permitted by law.\n",
         ""},
        {{"--version"}, japanese,
         version_line + "\nCopyright (C) 2026 The hmsconv developers.\nライセンス MIT: "
                        "<https://opensource.org/license/mit>\nこれはフリーソフトウェアです。"
                        "自由に変更および再配布できます。\n法律で認められる範囲で、いかなる保証もありません。\n",
         ""},
        {{"--version", "--help", "5"}, english, version_line + "\n", "MIT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " " + c.env.front());
        const run_result r = run_program("0\n", {.env = c.env, .args = c.args});
        EXPECT_EQ(r.out.substr(0, c.first_lines.size()), c.first_lines);
        EXPECT_NE(r.out.find(c.holds), std::string::npos) << r.out;
        EXPECT_EQ(r.out.back(), '\n');
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
            EXPECT_LE(columns(r.out.substr(at, end - at)), 79u) << r.out.substr(at, end - at);
    }
}

TEST(ProcessCommandLine, OptionForms)
{
    REQUIRE_FEATURE("command-line");
    expect_through_the_program(option_form_cases(program_name()),
                               {{"--filter", "--fie=2", "-d", ","}, {"--plain"}, {"--pla", "--"},
                                {"--sum", "45:10", "1:02:03"}, {"--sum"}});
    const std::string version = run_program("", {.args = {"--vers"}}).out;
    EXPECT_EQ(version.substr(0, version.find('\n')), "hmsconv " + project_version());
}

TEST(ProcessCommandLine, WrongArgumentsAreNamed)
{
    REQUIRE_FEATURE("command-line");
    expect_through_the_program(wrong_argument_cases(program_name()),
                               {{"x"}, {"2147483648"}, {"--frob"}, {"--fi"}, {"--filter", "--invalid=stop"},
                                {"--field=2"}, {"\x1b[2J"}, {std::string(70000, 'x')}});
}

// Thousands of arguments, more results than the writer's buffer holds: all
// of them, in order, or none where any argument is wrong, even the last.
TEST(ProcessCommandLine, ManyArgumentsAllOrNone)
{
    REQUIRE_FEATURE("command-line");
    std::vector<std::string> args;
    std::string output, plain;
    for (int i = 0; i < 6000; ++i) {
        const int count = 3600 * (i % 100) + 61;
        args.push_back(i % 2 ? std::to_string(count) : std::to_string(i % 100) + ":1:1");
        output += i % 2 ? std::to_string(count) + "秒は、\n" + std::to_string(i % 100) + ": 1: 1\n"
                        : std::to_string(i % 100) + ": 1: 1は\n" + std::to_string(count) + "秒\n";
        plain += i % 2 ? std::to_string(i % 100) + ":01:01\n" : std::to_string(count) + "\n";
    }
    expect_run("", {.args = args}, output, 0);
    std::vector<std::string> with_plain = args;
    with_plain.insert(with_plain.begin() + 3000, "--plain");
    expect_run("", {.args = with_plain}, plain, 0);
    for (const std::size_t at : {std::size_t{0}, std::size_t{3000}, args.size()}) {
        SCOPED_TRACE(at);
        std::vector<std::string> wrong = args;
        wrong.insert(wrong.begin() + static_cast<std::ptrdiff_t>(at), "9::9");
        const run_result r = run_program("", {.args = wrong});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, program_name() + ": '9::9' is not a duration; see " + program_name() + " --help\n");
        EXPECT_EQ(r.status, 2);
    }
}

// The program speaks of itself by the name it was started by, or as
// "hmsconv" when that name is empty.
TEST(ProcessCommandLine, MessagesNameTheProgramRun)
{
    REQUIRE_FEATURE("command-line");
    char dir[] = "/tmp/hmsconv-name-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/renamed";
    ASSERT_EQ(::symlink(program_command().front().c_str(), link.c_str()), 0);
    const std::string saved = program_command().front();
    program_command().front() = link;
    const run_result wrong = run_program("", {.args = {"x"}});
    const run_result full = run_program("", {.out = stdout_kind::full, .args = {"5"}});
    program_command().front() = saved;
    ::unlink(link.c_str());
    ::rmdir(dir);
    EXPECT_EQ(wrong.err, "renamed: 'x' is not a duration; see renamed --help\n");
    EXPECT_EQ(full.err, "renamed: cannot write standard output: No space left on device\n");
    EXPECT_EQ(full.status, 2);

    for (const std::string name : {"", "/usr/bin/"}) {
        SCOPED_TRACE("argv[0] " + testing::PrintToString(name));
        EXPECT_EQ(run_program("", {.args = {"x"}, .argv0 = name}).err,
                  "hmsconv: 'x' is not a duration; see hmsconv --help\n");
    }
    // The longest message there is: a name of controls beyond the longest
    // a file has, twice, and an argument of controls beyond what is shown of
    // one, each byte shown in four; it comes whole.
    std::string shown_name, shown_argument;
    for (int i = 0; i < 255; ++i)
        shown_name += "\\x01";
    for (int i = 0; i < 64; ++i)
        shown_argument += "\\x01";
    EXPECT_EQ(run_program("", {.args = {std::string(100, '\x01')}, .argv0 = std::string(600, '\x01')}).err,
              shown_name + ": '" + shown_argument + "'... is not a duration; see " + shown_name +
                  " --help\n");
    // No argv at all asks for nothing: the menu.
    const run_result none = run_program("0\n", {.out = stdout_kind::full, .no_argv = true});
    EXPECT_EQ(none.err, "hmsconv: cannot write standard output: No space left on device\n");
    EXPECT_EQ(none.status, 2);
}

// A name given by whoever started the program is shown as an argument is,
// and cut where no file's name could go on, so that every message stays one
// line and ends whole, in every language.
TEST(ProcessCommandLine, MessagesShowTheProgramsNameSafely)
{
    REQUIRE_FEATURE("command-line");
    const std::string n254(254, 'n');
    const struct {
        std::string argv0, shown;
    } names[] = {
        {"x\x1b[2J\xff", "x\\x1b[2J\\xff"},
        {"a\nb\\", "a\\nb\\\\"},
        {"\xe6\x99\x82", "\xe6\x99\x82"},  // 時, as it is
        {n254 + "nn", n254 + "n"},
        {n254 + "\x1b", n254 + "\\x1b"},
        {n254 + "\xc3\xa9", n254},  // a character across the cut is left out whole
        {std::string(5000, 'n'), n254 + "n"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(testing::PrintToString(n.argv0.substr(0, 20)) + " of " + std::to_string(n.argv0.size()));
        EXPECT_EQ(run_program("", {.args = {"12/"}, .argv0 = n.argv0}).err,
                  n.shown + ": '12/' is not a duration; see " + n.shown + " --help\n");
        EXPECT_EQ(run_program("", {.env = {"LANG=ja_JP.UTF-8"}, .args = {"12/"}, .argv0 = n.argv0}).err,
                  n.shown + ": '12/' は時間の長さではありません。詳しくは '" + n.shown + " --help' を実行してください。\n");
        EXPECT_EQ(run_program("", {.out = stdout_kind::full, .args = {"5"}, .argv0 = n.argv0}).err,
                  n.shown + ": cannot write standard output: No space left on device\n");
    }
}

// Messages, and they alone, in the language of the locale, as gettext takes
// it from the environment; UTF-8 whatever the locale's character set.
TEST(ProcessCommandLine, MessagesInTheUsersLanguage)
{
    REQUIRE_FEATURE("command-line");
    const std::string name = program_name();
    const std::string see = "詳しくは '" + name + " --help' を実行してください。\n";
    const struct {
        std::vector<std::string> args;
        run_options options;
        std::string english, japanese;
    } messages[] = {
        {{"x"}, {}, "'x' is not a duration; see " + name + " --help\n",
         "'x' は時間の長さではありません。" + see},
        {{"2147483648"}, {}, "'2147483648' holds a number larger than 2147483647; see " + name + " --help\n",
         "'2147483648' には 2147483647 より大きな数が含まれています。" + see},
        {{"--frob"}, {}, "unknown option '--frob'; see " + name + " --help\n",
         "'--frob' は不明なオプションです。" + see},
        {{"5"}, {.out = stdout_kind::full}, "cannot write standard output: No space left on device\n",
         "標準出力に書き込めません: デバイスに空き領域がありません\n"},
        {{}, {.in = stdin_kind::directory}, "cannot read standard input: Is a directory\n",
         "標準入力を読み込めません: ディレクトリです\n"},
    };
    const struct {
        std::vector<std::string> env;
        bool japanese;
    } locales[] = {
        {{"LANG=ja_JP.UTF-8"}, true},
        {{"LC_MESSAGES=ja_JP.UTF-8"}, true},
        {{"LANG=C.UTF-8", "LC_ALL=ja_JP.UTF-8"}, true},
        {{"LANG=ja_JP.UTF-8", "LANGUAGE=ja"}, true},
        {{"LANG=ja_JP.EUC-JP"}, true},
        {{"LANG=C.UTF-8"}, false},
        {{}, false},
        // gettext reads LANGUAGE only where the locale is not C, and takes the
        // first of its languages that has a catalogue, the English of the
        // source where none has.
        {{"LANG=C", "LANGUAGE=ja"}, false},
        {{"LANG=ja_JP.UTF-8", "LANGUAGE=en"}, false},
        {{"LANG=C.UTF-8", "LANGUAGE=zz:ja"}, true},
    };
    for (const auto& l : locales) {
        for (const auto& m : messages) {
            SCOPED_TRACE(testing::PrintToString(l.env) + " " + testing::PrintToString(m.args));
            run_options options = m.options;
            options.env = l.env;
            options.args = m.args;
            const run_result r = run_program("", options);
            EXPECT_EQ(r.err, name + ": " + (l.japanese ? m.japanese : m.english));
            EXPECT_EQ(r.status, m.args.empty() ? 1 : 2);
        }
        // The menu's bytes are the same in every locale.
        SCOPED_TRACE(testing::PrintToString(l.env));
        expect_run("1\n3661\n0\n", {.env = l.env}, menu + to_hms(3661, 1, 1, 1) + menu, 0);
    }
}

// The conversions asked for are kept until every argument is known right:
// with no memory to keep them in, nothing is converted, and the program
// says why, in its user's language too.
TEST(ProcessFaults, NoMemoryForTheConversions)
{
    REQUIRE_FEATURE("faults");
    REQUIRE_FEATURE("command-line");
    for (const bool japanese : {false, true}) {
        std::vector<std::string> env = with_faults("malloc_over=65536");
        if (japanese)
            env.push_back("LANG=ja_JP.UTF-8");
        // 5,000 conversions take 160,000 bytes.
        const run_result r = run_program("", {.env = env, .args = std::vector<std::string>(5000, "1:2:3")});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, program_name() + (japanese ? ": メモリーが足りません。\n" : ": memory exhausted\n"));
        EXPECT_EQ(r.status, 2);
    }
}

// A message leaves in one write, so that messages of programs that share
// standard error do not cut into each other.
TEST(ProcessFaults, EachMessageInOneWrite)
{
    REQUIRE_FEATURE("faults");
    if (!program_has("command-line"))
        GTEST_SKIP() << "the program under test has no messages but the failure line";
    const run_result r = run_program("", {.env = with_faults("count_stderr"), .args = {"x"}});
    EXPECT_EQ(r.err, program_name() + ": 'x' is not a duration; see " + program_name() +
                         " --help\n1 writes to standard error\n");
}

}  // namespace
