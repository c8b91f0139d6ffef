// The built program as a process: standard input in, standard output and the
// exit status compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "test_support.hpp"

namespace {

// What the program is to say, written here as a reader would; the program's
// own texts are not used.
const std::string menu = "モードを選んでください\nS→H:M:S　1\nH:M:S→S　2\n終了　0\n";
const std::string menu_again = "\n" + menu;
const std::string count_prompt = "秒を入力して下さい\n(2147483647秒まで)\n";
const std::string count_prompt_again = "\n" + count_prompt;
const std::string hours_prompt = "H:M:Sの\nHを入力\n";
const std::string hours_prompt_again = "\n" + hours_prompt;
const std::string minutes_prompt = "Mを入力\n";
const std::string minutes_prompt_again = "\n" + minutes_prompt;
const std::string seconds_prompt = "\nSを入力\n";
const std::string too_big = "\n2147483647が最大値です\n\n";
const std::string the_end = "エラーが発生したため終了します\n";
const std::string chosen = "\n\n";

// Two places, a space in front of a single digit.
std::string two(long long n) { return (n >= 0 && n < 10 ? " " : "") + std::to_string(n); }

// Mode 1 from the menu to its result line.
std::string to_hms(long long count, long long h, long long m, long long s)
{
    return chosen + count_prompt + "\n" + std::to_string(count) + "秒は、\n" + std::to_string(h) + ":" + two(m) +
           ":" + two(s) + "\n\n";
}

// Mode 2's result line.
std::string total(long long h, long long m, long long s, long long t)
{
    return "\n" + std::to_string(h) + ":" + two(m) + ":" + two(s) + "は\n" + std::to_string(t) + "秒\n\n";
}

// Mode 2 from the menu to its result line, every entry accepted at once.
std::string to_seconds(long long h, long long m, long long s, long long t)
{
    return chosen + hours_prompt + "\n" + minutes_prompt + "\n" + seconds_prompt + total(h, m, s, t);
}

std::string repeated(std::string_view s, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += s;
    return all;
}

struct transcript {
    const char* name;
    std::string input;
    std::string output;  // UTF-8 with LF; encoded before the comparison
    int status;
};

std::vector<transcript> transcripts()
{
    std::string counts_in, counts_out = menu;
    const long long counts[][4] = {{0, 0, 0, 0},       {59, 0, 0, 59},  {60, 0, 1, 0},
                                   {3599, 0, 59, 59},  {3600, 1, 0, 0}, {3661, 1, 1, 1},
                                   {86400, 24, 0, 0},  {2147483647, 596523, 14, 7}};
    for (const auto& c : counts) {
        counts_in += "1\n" + std::to_string(c[0]) + "\n";
        counts_out += to_hms(c[0], c[1], c[2], c[3]) + menu;
    }
    std::string totals_in, totals_out = menu;
    const long long totals[][4] = {{0, 0, 0, 0},
                                   {23, 59, 59, 86399},
                                   {1, 75, 100, 8200},
                                   {596524, 0, 0, 2147486400},
                                   {2147483647, 2147483647, 2147483647, 7861937631667}};
    for (const auto& t : totals) {
        totals_in += "2\n" + std::to_string(t[0]) + "\n" + std::to_string(t[1]) + "\n" + std::to_string(t[2]) + "\n";
        totals_out += to_seconds(t[0], t[1], t[2], t[3]) + menu;
    }

    return {
        // The menu
        {"quit", "0\n", menu, 0},
        {"empty input", "", menu + menu_again + the_end, 1},
        {"no such mode", "3\n-1\n0\n", menu + chosen + menu + chosen + menu, 0},
        {"not a number", "x\n0\n", menu + menu_again, 0},
        {"two words", "x y\n0\n", menu + menu_again + menu_again, 0},
        {"lone sign at the end", "-", menu + menu_again + the_end, 1},
        // Seconds to hours, minutes and seconds
        {"one conversion", "1\n3661\n0\n", menu + to_hms(3661, 1, 1, 1) + menu, 0},
        {"the same twice", "1\n3661\n1\n3661\n0\n", menu + to_hms(3661, 1, 1, 1) + menu + to_hms(3661, 1, 1, 1) + menu, 0},
        {"counts", counts_in + "0\n", counts_out, 0},
        {"negative count", "1\n-5\n59\n0\n",
         menu + chosen + count_prompt + too_big + count_prompt + "\n59秒は、\n0: 0:59\n\n" + menu, 0},
        {"words before the count", "1\nabc def\n5\n0\n",
         menu + chosen + count_prompt + count_prompt_again + count_prompt_again + "\n5秒は、\n0: 0: 5\n\n" + menu, 0},
        {"rest of a number goes to the menu", "1\n12abc\n0\n", menu + to_hms(12, 0, 0, 12) + menu + menu_again, 0},
        {"end at the count", "1\n", menu + chosen + count_prompt + count_prompt_again + the_end, 1},
        {"last word without line feed", "1\nabc", menu + chosen + count_prompt + count_prompt_again + the_end, 1},
        {"last word with line feed", "1\nabc\n",
         menu + chosen + count_prompt + count_prompt_again + count_prompt_again + the_end, 1},
        {"end after a rejected count", "1\n-1\n",
         menu + chosen + count_prompt + too_big + count_prompt + count_prompt_again + the_end, 1},
        // Hours, minutes and seconds to seconds
        {"totals", totals_in + "0\n", totals_out, 0},
        {"modes do not carry over", "2\n1\n2\n3\n1\n59\n0\n",
         menu + to_seconds(1, 2, 3, 3723) + menu + to_hms(59, 0, 0, 59) + menu, 0},
        {"rejected minutes", "2\n1\n-1\n2\n3\n0\n",
         menu + chosen + hours_prompt + "\n" + minutes_prompt + too_big + minutes_prompt + "\n" + seconds_prompt +
             total(1, 2, 3, 3723) + menu,
         0},
        {"rejected seconds", "2\n1\n2\n-5\n3\n0\n",
         menu + chosen + hours_prompt + "\n" + minutes_prompt + "\n" + seconds_prompt + too_big + seconds_prompt +
             total(1, 2, 3, 3723) + menu,
         0},
        {"word at the seconds", "2\n1\n2\nx\n3\n0\n",
         menu + chosen + hours_prompt + "\n" + minutes_prompt + "\n" + seconds_prompt + seconds_prompt +
             total(1, 2, 3, 3723) + menu,
         0},
        {"word at the hours", "2\nx\n1\n2\n3\n0\n",
         menu + chosen + hours_prompt + hours_prompt_again + "\n" + minutes_prompt + "\n" + seconds_prompt +
             total(1, 2, 3, 3723) + menu,
         0},
        {"word at the minutes", "2\n1\nx\n2\n3\n0\n",
         menu + chosen + hours_prompt + "\n" + minutes_prompt + minutes_prompt_again + "\n" + seconds_prompt +
             total(1, 2, 3, 3723) + menu,
         0},
        {"end at the hours", "2\n", menu + chosen + hours_prompt + hours_prompt_again + the_end, 1},
        {"end at the minutes", "2\n1\n",
         menu + chosen + hours_prompt + "\n" + minutes_prompt + minutes_prompt_again + the_end, 1},
        {"end after the minutes", "2\n1\n2\n",
         menu + chosen + hours_prompt + "\n" + minutes_prompt + "\n" + seconds_prompt + seconds_prompt + the_end, 1},
        // Numbers are taken as written, not as their low 32 bits
        {"count beyond 32 bits", "1\n4294967306\n-2147483649\n2147483648\n5\n0\n",
         menu + chosen + count_prompt + too_big + count_prompt + too_big + count_prompt + too_big + count_prompt +
             "\n5秒は、\n0: 0: 5\n\n" + menu,
         0},
        {"hours beyond 32 bits", "2\n4294967296\n1\n2\n3\n0\n",
         menu + chosen + hours_prompt + too_big + hours_prompt + "\n" + minutes_prompt + "\n" + seconds_prompt +
             total(1, 2, 3, 3723) + menu,
         0},
        {"menu beyond 32 bits", "4294967296\n4294967297\n-4294967295\n99999999999999999999\n0\n",
         menu + chosen + menu + chosen + menu + chosen + menu + chosen + menu, 0},
        // Input
        {"CR LF lines", "1\r\n3661\r\n0\r\n", menu + to_hms(3661, 1, 1, 1) + menu, 0},
        {"white space across lines", " \t\n\v\f1   3661\n\n 0", menu + to_hms(3661, 1, 1, 1) + menu, 0},
        {"Ctrl+Z ends the input", "1\n5\x1a" "0\n", menu + to_hms(5, 0, 0, 5) + menu + menu_again + the_end, 1},
        {"Ctrl+Z first", "\x1a" "0\n", menu + menu_again + the_end, 1},
        {"Ctrl+Z after a sign", "-\x1a" "0\n", menu + menu_again + the_end, 1},
        {"Ctrl+Z inside a word", "1\nab\x1a" "cd 5\n0\n", menu + chosen + count_prompt + count_prompt_again + the_end, 1},
        {"NUL inside a word", std::string("x\0y\n0\n", 6), menu + menu_again, 0},
        // The bytes on both sides of the white-space set are a word's
        {"bytes beside white space", "\x08 \x0e \x1f !\n0\n", menu + menu_again + menu_again + menu_again + menu_again, 0},
    };
}

std::string program_name()
{
    // Under Wine the program is the .exe after wine, and names itself without ".exe".
    const std::string& path = program_is_windows() ? program_command().back() : program_command().front();
    const std::string name = path.substr(path.rfind('/') + 1);
    return program_is_windows() ? name.substr(0, name.size() - 4) : name;
}

// Runs the program and checks all that it says: standard output against the
// expected text as the program is to encode it, the status, and nothing on
// standard error.
void expect_run(std::string_view input, const run_options& options, const std::string& output, int status)
{
    const run_result r = run_program(input, options);
    EXPECT_TRUE(same_bytes(r.out, encoded(output)));
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.err, "");
}

TEST(ProcessMenu, Transcripts)
{
    REQUIRE_PROGRAM();
    for (const stdin_kind in : {stdin_kind::pipe, stdin_kind::file}) {
        for (const auto& t : transcripts()) {
            SCOPED_TRACE(testing::Message() << t.name << (in == stdin_kind::pipe ? " (pipe)" : " (file)"));
            expect_run(t.input, {.in = in}, t.output, t.status);
        }
    }
}

// A few bytes checked by hand, in case the encoder of the tests and the
// program's agree on something wrong.
TEST(ProcessMenu, LiteralBytes)
{
    REQUIRE_PROGRAM();
    if (text_encoding() != "CP932")
        GTEST_SKIP() << "the bytes checked here are code page 932's";
    const run_result quit = run_program("0\n");
    ASSERT_EQ(quit.out.size(), 55u + 4u);  // four line feeds, each with its CR
    EXPECT_EQ(quit.out.substr(0, 8), "\x83\x82\x81\x5b\x83\x68\x82\xf0");  // モード
    EXPECT_EQ(std::count(quit.out.begin(), quit.out.end(), '\n'), 4);
    EXPECT_NE(quit.out.find("S\x81\xa8H:M:S\x81\x40" "1\r\n"), std::string::npos);
    EXPECT_NE(quit.out.find("H:M:S\x81\xa8S\x81\x40" "2\r\n"), std::string::npos);
    EXPECT_EQ(quit.out.substr(quit.out.size() - 5), "\x81\x40" "0\r\n");

    const run_result ended = run_program("");
    const std::string end_text = "\x83\x47\x83\x89\x81\x5b\x82\xaa\x94\xad\x90\xb6\x82\xb5\x82\xbd"
                                 "\x82\xbd\x82\xdf\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\r\n";
    ASSERT_EQ(end_text.size(), 32u);
    EXPECT_EQ(ended.out, quit.out + "\r\n" + quit.out + end_text);
}

// The same for the program for Linux, whose lines end in LF alone.
TEST(ProcessMenu, LiteralBytesUtf8)
{
    REQUIRE_PROGRAM();
    if (text_encoding() != "UTF-8" || crlf_line_ends())
        GTEST_SKIP() << "the bytes checked here are UTF-8's with LF line ends";
    const run_result quit = run_program("0\n");
    // 11 kana and kanji, 終了, 3 full-width spaces, 2 arrows, 15 ASCII, 4 LF
    ASSERT_EQ(quit.out.size(), 33u + 6u + 3u * 3u + 2u * 3u + 15u + 4u);
    EXPECT_EQ(quit.out.substr(0, 9), "\xe3\x83\xa2\xe3\x83\xbc\xe3\x83\x89");  // モード
    EXPECT_EQ(quit.out.find('\r'), std::string::npos);
    EXPECT_NE(quit.out.find("S\xe2\x86\x92H:M:S\xe3\x80\x80" "1\n"), std::string::npos);
    EXPECT_EQ(quit.out.substr(quit.out.size() - 5), "\xe3\x80\x80" "0\n");
}

// hmsconv-cli.exe, its reader gone, ends silently with the status a POSIX
// shell shows for a program that SIGPIPE ended.
void expect_reader_gone(const run_result& r)
{
    EXPECT_EQ(r.status, 128 + SIGPIPE);
    EXPECT_EQ(r.err, "");
}

// Input that cannot be read is as good as ended: no endless re-prompts.
TEST(ProcessMenu, UnreadableInputEnds)
{
    REQUIRE_PROGRAM();
    const struct {
        stdin_kind in;
        const char* reason;
    } cases[] = {{stdin_kind::directory, "Is a directory"}, {stdin_kind::closed, "Bad file descriptor"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const run_result r = run_program("", {.in = c.in});
        EXPECT_FALSE(r.timed_out);
        EXPECT_TRUE(same_bytes(r.out, encoded(menu + menu_again + the_end)));
        EXPECT_EQ(r.status, 1);
        // The program with a command line to complain of says why; the exact
        // programs say nothing that the Windows one does not.
        // Wine gives its own reasons, in a line of the Windows program's.
        if (program_has("command-line") && program_is_windows())
            EXPECT_TRUE(r.err.starts_with(program_name() + ": cannot read standard input: ") &&
                        r.err.ends_with("\r\n")) << r.err;
        else if (program_has("command-line"))
            EXPECT_EQ(r.err, program_name() + ": cannot read standard input: " + c.reason + "\n");
        else
            EXPECT_EQ(r.err, "");
    }
}

// Output that cannot be written ends the run with status 2 and one line on
// standard error, at once, however much input is still to come.
TEST(ProcessMenu, FailedOutputIsAnError)
{
    REQUIRE_PROGRAM();
    const std::string endless = repeated("1\n3661\n", 100000);
    const std::string name = program_is_windows() && !program_has("command-line") ? "hmsconv" : program_name();
    const struct {
        const char* name;
        run_options options;
        const char* reason;
    } cases[] = {
        {"full", {.out = stdout_kind::full}, "No space left on device"},
        {"closed", {.out = stdout_kind::closed}, "Bad file descriptor"},
        {"broken pipe, SIGPIPE ignored", {.out = stdout_kind::broken_pipe, .ignore_sigpipe = true}, "Broken pipe"},
    };
    for (const auto& c : cases) {
        for (const std::string& input : {std::string("0\n"), endless}) {
            SCOPED_TRACE(testing::Message() << c.name << ", input of " << input.size() << " bytes");
            const run_result r = run_program(input, c.options);
            EXPECT_FALSE(r.timed_out);
            if (program_is_windows() && program_has("command-line") && c.options.out == stdout_kind::broken_pipe) {
                expect_reader_gone(r);
                continue;
            }
            EXPECT_EQ(r.status, 2);
            // Standard error stays in text mode on Windows, where lines end in CR LF.
            const char* line_end = program_is_windows() ? "\r\n" : "\n";
            EXPECT_EQ(r.err, name + ": cannot write standard output: " + c.reason + line_end);
        }
    }
}

// A name longer than any file's can only be given by whoever started the
// program; it is cut, and the reason and the line end still come whole.
TEST(ProcessMenu, FailureLineOfALongName)
{
    REQUIRE_FEATURE("posix");
    const std::string longest(255, 'n');
    for (const std::string& name : {longest, longest + std::string(45, 'm'), longest + std::string(5000, 'm')}) {
        SCOPED_TRACE(name.size());
        const run_result r = run_program("0\n", {.out = stdout_kind::full, .argv0 = name});
        EXPECT_EQ(r.err, longest + ": cannot write standard output: No space left on device\n");
        EXPECT_EQ(r.status, 2);
    }
}

// As any Unix filter; Windows has no such signal, and there it is a failed
// write, but for the command line's program, which ends as a filter does.
TEST(ProcessMenu, BrokenPipeEndsWithSigpipe)
{
    REQUIRE_PROGRAM();
    const run_result r = run_program("0\n", {.out = stdout_kind::broken_pipe});
    if (program_is_windows() && program_has("command-line"))
        expect_reader_gone(r);
    else if (program_is_windows())
        EXPECT_EQ(r.status, 2);
    else
        EXPECT_EQ(r.signal, SIGPIPE);
}

// Answers each prompt only once it has come, over pipes or a terminal: a
// prompt held in a buffer would leave both sides waiting.
void answer_each_prompt(dialogue::kind kind)
{
    dialogue d(kind);
    const std::string steps[][2] = {
        {menu, "1\n"},
        {chosen + count_prompt, "3661\n"},
        {"\n3661秒は、\n1: 1: 1\n\n" + menu, "2\n"},
        {chosen + hours_prompt, "1\n"},
        {"\n" + minutes_prompt, "-2\n"},
        {too_big + minutes_prompt, "2\n"},
        {"\n" + seconds_prompt, "3\n"},
        {total(1, 2, 3, 3723) + menu, "0\n"},
    };
    for (const auto& [prompt, answer] : steps) {
        const std::string expected = encoded(prompt);
        ASSERT_EQ(d.receive(expected.size()), expected);
        d.send(answer);
    }
    EXPECT_EQ(d.wait(), 0);
}

TEST(ProcessMenu, EachPromptArrivesBeforeItsAnswerIsAwaited)
{
    REQUIRE_PROGRAM();
    answer_each_prompt(dialogue::pipes);
}


// Ctrl+Z ends the input even while the pipe stays open and more could come;
// and at the edges of the program's read buffer.
TEST(ProcessMenu, CtrlZEndsInputThatGoesOn)
{
    REQUIRE_PROGRAM();
    {
        dialogue d;
        d.send("1\n5\x1a" "0\n");
        const std::string expected = encoded(menu + to_hms(5, 0, 0, 5) + menu + menu_again + the_end);
        EXPECT_EQ(d.receive(expected.size() + 1), expected);
        EXPECT_EQ(d.wait(), 1);
    }
    for (const std::size_t spaces : {65535u, 65536u, 65537u}) {
        SCOPED_TRACE(spaces);
        const run_result r = run_program(std::string(spaces, ' ') + "\x1a" "0\n");
        EXPECT_TRUE(same_bytes(r.out, encoded(menu + menu_again + the_end)));
        EXPECT_EQ(r.status, 1);
    }
}

// On a terminal: every prompt is on the screen before the program waits.
TEST(ProcessTerminal, EachPromptIsShownBeforeItsAnswerIsAwaited)
{
    REQUIRE_FEATURE("posix");
    answer_each_prompt(dialogue::terminal);
}

// The end-of-input key (^D) at a prompt, and after a number that it ends.
TEST(ProcessTerminal, EndOfInputKey)
{
    REQUIRE_FEATURE("posix");
    const struct {
        const char* typed;
        std::string after_prompt;
    } cases[] = {
        {"\x04", count_prompt_again + the_end},
        {"12\x04\x04", "\n12秒は、\n0: 0:12\n\n" + menu + menu_again + the_end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.typed)));
        dialogue d(dialogue::terminal);
        const std::string start = encoded(menu);
        ASSERT_EQ(d.receive(start.size()), start);
        d.send("1\n");
        const std::string prompt = encoded(chosen + count_prompt);
        ASSERT_EQ(d.receive(prompt.size()), prompt);
        d.send(c.typed);
        const std::string rest = encoded(c.after_prompt);
        EXPECT_EQ(d.receive(rest.size() + 1), rest);
        EXPECT_EQ(d.wait(), 1);
    }
}

// The code page 932 programs, as the Windows one always has, take no
// arguments: the menu comes whatever they are.
TEST(ProcessMenuOnly, ArgumentsAreIgnored)
{
    REQUIRE_FEATURE("ignores-arguments");
    for (const auto& args : {std::vector<std::string>{"--help"}, {"3661", "x"}})
        expect_run("0\n", {.args = args}, menu, 0);
}

// Conversions asked for on the command line: each result without the menu's
// prompts and blank lines, in the order asked.
TEST(ProcessCommandLine, ConvertsItsArguments)
{
    REQUIRE_FEATURE("command-line");
    const struct {
        std::vector<std::string> args;
        std::string output;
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
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        expect_run("", {.args = c.args}, c.output, 0);
    }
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
        {{"--help"}, english, "Usage: hmsconv [--plain] [SECONDS | H:M:S]...\n  or:  hmsconv --filter [OPTION]...\n",
         "Exit status"},
        {{"--help"}, japanese,
         "使用法: hmsconv [--plain] [SECONDS | H:M:S]...\nまたは: hmsconv --filter [OPTION]...\n時間の長さを、",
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

// Options anywhere, in each form getopt_long takes; and --plain with no
// conversion to make converts standard input, as --filter does.
TEST(ProcessCommandLine, OptionForms)
{
    REQUIRE_FEATURE("command-line");
    const struct {
        std::vector<std::string> args;
        std::string input, output;
    } cases[] = {
        {{"--pl", "3661"}, "", "1:01:01\n"},
        {{"3661", "--p", "59"}, "", "1:01:01\n0:00:59\n"},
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const run_result r = run_program(c.input, {.args = c.args});
        EXPECT_EQ(r.out, c.output);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
    const std::string version = run_program("", {.args = {"--vers"}}).out;
    EXPECT_EQ(version.substr(0, version.find('\n')), "hmsconv " + project_version());
    // A wrong line of standard input with --plain is named as --filter names it.
    const run_result wrong = run_program("5\nx\n", {.args = {"--plain"}});
    EXPECT_EQ(wrong.out, "0:00:05\n");
    EXPECT_EQ(wrong.err, program_name() + ": line 2: 'x' is not a count of seconds or H:M:S\n");
    EXPECT_EQ(wrong.status, 2);
}

// One line on standard error naming what is wrong; status 2, and nothing
// converted even where other arguments were right.
TEST(ProcessCommandLine, WrongArgumentsAreNamed)
{
    REQUIRE_FEATURE("command-line");
    const std::string not_one = "' is not a count of seconds or H:M:S";
    const std::string too_large = "' holds a number larger than 2147483647";
    const struct {
        std::vector<std::string> args;
        std::string complaint;  // after "NAME: ", before "; see NAME --help"
    } cases[] = {
        {{"x"}, "'x" + not_one},
        {{"3661", "1:2"}, "'1:2" + not_one},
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
        {{"１２"}, "'１２" + not_one},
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
        {{"--filter", "--delimiter="}, "'--delimiter=': the delimiter is one byte"},
        {{"--filter", "--delimiter=ab"}, "'--delimiter=ab': the delimiter is one byte"},
        {{"--filter", "--header=-1"}, "'--header=-1': the header is a count of lines"},
        {{"--filter", "--invalid=stop"}, "'--invalid=stop': the mode is abort, fail, warn or ignore"},
        {{"--filter", "--invalid"}, "option '--invalid' needs a value"},
        {{"--field=2"}, "'--field=2' is an option of --filter"},
        {{"5", "--header", "--invalid=warn"}, "'--header' is an option of --filter"},
        {{"--filter", "5"}, "with --filter the conversions come from standard input, not '5'"},
        {{"5", "x", "y"}, "'x" + not_one},
        // Options as getopt_long takes them: a value in the next argument, a
        // unique start of a name, -d for --delimiter; named as typed, or a
        // wrong value as --NAME=VALUE.
        {{"--filter", "--field", "0"}, "'--field=0': the field is a number from 1"},
        {{"--filter", "--fie", "x"}, "'--field=x': the field is a number from 1"},
        {{"--filter", "-d", "ab"}, "'--delimiter=ab': the delimiter is one byte"},
        {{"--filter", "-dab"}, "'--delimiter=ab': the delimiter is one byte"},
        {{"--filter", "--inv", "stop"}, "'--invalid=stop': the mode is abort, fail, warn or ignore"},
        {{"--filter", "-d"}, "option '-d' needs a value"},
        {{"--filter", "--field"}, "option '--field' needs a value"},
        {{"--fi"}, "option '--fi' is ambiguous (possibilities: '--filter' '--field')"},
        {{"--h", "5"}, "option '--h' is ambiguous (possibilities: '--help' '--header')"},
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
    const std::string name = program_name();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const run_result r = run_program("0\n", {.args = c.args});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, name + ": " + c.complaint + "; see " + name + " --help\n");
        EXPECT_EQ(r.status, 2);
    }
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
        wrong.insert(wrong.begin() + static_cast<std::ptrdiff_t>(at), "9:9");
        const run_result r = run_program("", {.args = wrong});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, program_name() + ": '9:9' is not a count of seconds or H:M:S; see " + program_name() + " --help\n");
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
    EXPECT_EQ(wrong.err, "renamed: 'x' is not a count of seconds or H:M:S; see renamed --help\n");
    EXPECT_EQ(full.err, "renamed: cannot write standard output: No space left on device\n");
    EXPECT_EQ(full.status, 2);

    for (const std::string name : {"", "/usr/bin/"}) {
        SCOPED_TRACE("argv[0] " + testing::PrintToString(name));
        EXPECT_EQ(run_program("", {.args = {"x"}, .argv0 = name}).err,
                  "hmsconv: 'x' is not a count of seconds or H:M:S; see hmsconv --help\n");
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
              shown_name + ": '" + shown_argument + "'... is not a count of seconds or H:M:S; see " + shown_name +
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
        EXPECT_EQ(run_program("", {.args = {"12x"}, .argv0 = n.argv0}).err,
                  n.shown + ": '12x' is not a count of seconds or H:M:S; see " + n.shown + " --help\n");
        EXPECT_EQ(run_program("", {.env = {"LANG=ja_JP.UTF-8"}, .args = {"12x"}, .argv0 = n.argv0}).err,
                  n.shown + ": '12x' は秒数でも H:M:S でもありません。詳しくは '" + n.shown + " --help' を実行してください。\n");
        EXPECT_EQ(run_program("", {.out = stdout_kind::full, .args = {"5"}, .argv0 = n.argv0}).err,
                  n.shown + ": cannot write standard output: No space left on device\n");
    }
}

// A catalogue that cannot be used as it is (here one cut short, for which
// gettext gives empty texts) gives way to the English of the source: a
// message must never vanish.
TEST(ProcessCommandLine, DamagedCatalogueGivesEnglish)
{
    REQUIRE_FEATURE("posix");
    if (!program_has("command-line"))
        GTEST_SKIP() << "the program under test has no messages but the failure line";
    const std::string program = program_command().front();
    const std::string bin = program.substr(0, program.rfind('/') + 1);
    std::ifstream catalogue(bin + "../share/locale/ja/LC_MESSAGES/hmsconv.mo", std::ios::binary);
    ASSERT_TRUE(catalogue) << "no catalogue beside " << program;
    std::string cut(1000, '\0');
    catalogue.read(cut.data(), static_cast<std::streamsize>(cut.size()));
    char dir[] = "/tmp/hmsconv-catalogue-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string top = dir, copy = top + "/bin/hmsconv", messages = top + "/share/locale/ja/LC_MESSAGES";
    std::filesystem::create_directories(top + "/bin");
    std::filesystem::create_directories(messages);
    std::ofstream(messages + "/hmsconv.mo", std::ios::binary) << cut;
    std::filesystem::copy_file(program, copy);
    program_command().front() = copy;
    const run_result wrong = run_program("", {.env = {"LANG=ja_JP.UTF-8"}, .args = {"12x"}});
    const run_result help = run_program("", {.env = {"LANG=ja_JP.UTF-8"}, .args = {"--help"}});
    program_command().front() = program;
    std::filesystem::remove_all(top);
    EXPECT_EQ(wrong.err, "hmsconv: '12x' is not a count of seconds or H:M:S; see hmsconv --help\n");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(help.out.starts_with("Usage: hmsconv")) << help.out;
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
        {{"x"}, {}, "'x' is not a count of seconds or H:M:S; see " + name + " --help\n",
         "'x' は秒数でも H:M:S でもありません。" + see},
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

// A Ctrl+Z typed on a terminal (whose suspend key is off) is a byte like any
// other: a word that holds it is thrown away, and the input goes on.
TEST(ProcessTerminal, CtrlZIsAByteOfAWord)
{
    REQUIRE_FEATURE("posix");
    dialogue d(dialogue::terminal);
    const std::string start = encoded(menu);
    ASSERT_EQ(d.receive(start.size()), start);
    d.send("1\n");
    const std::string prompt = encoded(chosen + count_prompt);
    ASSERT_EQ(d.receive(prompt.size()), prompt);
    d.send("ab\x1a" "cd\n5\n");
    const std::string rest = encoded(count_prompt_again + "\n5秒は、\n0: 0: 5\n\n" + menu);
    EXPECT_EQ(d.receive(rest.size()), rest);
    d.send("0\n");
    EXPECT_EQ(d.wait(), 0);
}

// Faults of the descriptors, brought about by a preloaded library.
std::vector<std::string> with_faults(const char* faults)
{
    const char* shim = std::getenv("HMSCONV_FAULT_SHIM");
    return {std::string("LD_PRELOAD=") + (shim ? shim : ""), std::string("HMSCONV_FAULTS=") + faults};
}

TEST(ProcessFaults, SlowAndInterruptedStreamsChangeNothing)
{
    REQUIRE_FEATURE("faults");
    const run_options slow = {.env = with_faults("read=1,write=3,eintr")};
    for (const auto& t : transcripts()) {
        SCOPED_TRACE(t.name);
        const run_result r = run_program(t.input, slow);
        EXPECT_TRUE(same_bytes(r.out, encoded(t.output)));
        EXPECT_EQ(r.status, t.status);
    }
}

// A read error part-way: what was read counts, and then it is the end.
TEST(ProcessFaults, ReadErrorAfterSomeReads)
{
    REQUIRE_FEATURE("faults");
    const run_result r = run_program("1\n3661\n0\n", {.env = with_faults("read=1,eio_after=5")});
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(same_bytes(r.out, encoded(menu + to_hms(366, 0, 6, 6) + menu + menu_again + the_end)));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, program_has("command-line") ? program_name() + ": cannot read standard input: Input/output error\n"
                                                 : "");
}

// Standard input and output left non-blocking by another program, with
// peers that keep the program waiting both ways: the same bytes, and the
// waits spent asleep, not spinning.
TEST(ProcessFaults, NonBlockingStreamsWithSlowPeers)
{
    REQUIRE_FEATURE("posix");
    const std::string conversions = repeated("1\n3661\n", 20000);
    const std::string output = menu + repeated(to_hms(3661, 1, 1, 1) + menu, 20000);
    // The second ends the input after the program has been kept waiting.
    const struct {
        std::string input, output;
        int status;
    } cases[] = {
        {conversions + "0\n", output, 0},
        {conversions, output + menu_again + the_end, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const run_result r = run_program(c.input, {.out = stdout_kind::pipe, .nonblocking = true, .slow_peers = true});
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(same_bytes(r.out, encoded(c.output)));
        EXPECT_EQ(r.err, "");
        // The peers pause for about a second in all; the work itself takes a
        // few milliseconds.
        EXPECT_LT(r.cpu_seconds, 0.3);
    }
}

// Some file systems report a lost write only when the file is closed: that
// is a failed write too.
TEST(ProcessFaults, FailedCloseIsAnError)
{
    REQUIRE_FEATURE("faults");
    const run_result r = run_program("0\n", {.env = with_faults("close_eio")});
    EXPECT_TRUE(same_bytes(r.out, encoded(menu)));
    EXPECT_EQ(r.err, program_name() + ": cannot write standard output: Input/output error\n");
    EXPECT_EQ(r.status, 2);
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
        // 5,000 conversions take 80,000 bytes.
        const run_result r = run_program("", {.env = env, .args = std::vector<std::string>(5000, "1:2:3")});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, program_name() + (japanese ? ": メモリーが足りません。\n" : ": memory exhausted\n"));
        EXPECT_EQ(r.status, 2);
    }
}

// A terminal is shown each print as it is made, not only when input is
// awaited: the menu, each choice's prompt, each result with the menu after
// it, in one read of input, are five prints and take five writes.
TEST(ProcessFaults, TerminalGetsEachPrintAtOnce)
{
    REQUIRE_FEATURE("faults");
    const run_result r =
        run_program("1\n3661\n1\n3661\n0\n", {.out = stdout_kind::terminal, .env = with_faults("count")});
    EXPECT_TRUE(same_bytes(r.out, encoded(repeated(menu + to_hms(3661, 1, 1, 1), 2) + menu)));
    EXPECT_EQ(r.err, "5 writes\n");
    EXPECT_EQ(r.status, 0);
}

// To a file or a pipe, output is held until the buffer is full or input is
// awaited: a batch goes out in a few writes of the whole buffer.
TEST(ProcessFaults, BatchOutputInFewWrites)
{
    REQUIRE_FEATURE("faults");
    const std::string input = repeated("1\n3661\n", 100000) + "0\n";
    for (const stdout_kind out : {stdout_kind::file, stdout_kind::pipe}) {
        const run_result r = run_program(input, {.in = stdin_kind::file, .out = out, .env = with_faults("count")});
        ASSERT_EQ(r.status, 0);
        // About one write for each buffer of output and one for each read of
        // 64 KiB of input: twice that is still a few hundred, where a write
        // for each print would be 400,000.
        const std::size_t most = 2 * (r.out.size() + input.size()) / 65536 + 8;
        const long writes = std::strtol(r.err.c_str(), nullptr, 10);
        EXPECT_GT(writes, 0) << r.err;
        EXPECT_LE(static_cast<std::size_t>(writes), most) << r.err;
    }
}

// However long the input, a number or a word, memory stays small.
TEST(ProcessLoad, HugeInputInSmallMemory)
{
    REQUIRE_FEATURE("memory");
    const std::string digits(65536, '1'), letters(65536, 'a');
    std::string many_words = menu;
    for (int i = 0; i < 1000000; ++i)
        many_words += menu_again;
    const struct {
        const char* name;
        std::string input;
        std::string_view body;
        std::size_t repeat;
        std::string tail, output;
    } cases[] = {
        {"1 GiB of digits", "1\n", digits, 16384, "\n5\n0\n",
         menu + chosen + count_prompt + too_big + count_prompt + "\n5秒は、\n0: 0: 5\n\n" + menu},
        {"a 1 GiB word", "", letters, 16384, "\n0\n", menu + menu_again},
        {"abc a million times", "", "abc\n", 1000000, "0\n", many_words},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const run_result r = run_program(
            c.input, {.measure_memory = true, .body = c.body, .repeat = c.repeat, .tail = c.tail});
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(same_bytes(r.out, encoded(c.output)));
        EXPECT_GT(r.peak_kib, 0);
        EXPECT_LT(r.peak_kib, 4096);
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
    EXPECT_EQ(r.err, program_name() + ": 'x' is not a count of seconds or H:M:S; see " + program_name() +
                         " --help\n1 writes to standard error\n");
}

// The filter: a table of lines in, each converted (or its one field), the
// rest as it came; run with the input in one read and in reads of one byte,
// so that lines are taken both in place and as they come.
TEST(ProcessCommandLine, Filter)
{
    REQUIRE_FEATURE("command-line");
    const std::string name = program_name();
    const auto not_one = [&name](const std::string& where, const std::string& quoted) {
        return name + ": line " + where + ": " + quoted + " is not a count of seconds or H:M:S\n";
    };
    const std::string long_digits(5000, '1');
    const std::string zeros(4000, '0');
    // Longer than the reader's buffer: a line taken as it comes even in one read.
    const std::string past_buffer(70000, 'a');
    const std::string long_x(40000, 'x');
    const struct {
        const char* what;
        std::string input;
        std::vector<std::string> args;
        std::string output, err;
        int status;
    } cases[] = {
        {"whole lines", "3661\n1:02:03\n86400\n0\n", {}, "1:01:01\n3723\n24:00:00\n0:00:00\n", "", 0},
        {"range limits", "2147483647\n2147483647:2147483647:2147483647\n00061\n" + zeros + "5\n", {},
         "596523:14:07\n7861937631667\n0:01:01\n0:00:05\n", "", 0},
        {"the limit behind zeros", "0000000000000000002147483647\n", {}, "596523:14:07\n", "", 0},
        {"the longest field", std::string(4095, '0') + "5\n", {}, "0:00:05\n", "", 0},
        {"eight digits, then more", "12345678:1:2\n99999999:0:0\n", {}, "44444440862\n359999996400\n", "", 0},
        {"too large", "5\n2147483648\n6\n", {"--invalid=fail"}, "0:00:05\n2147483648\n0:00:06\n",
         name + ": line 2: '2147483648' holds a number larger than 2147483647\n", 2},
        {"CR LF lines", "3661\r\n59\r\n", {}, "1:01:01\r\n0:00:59\r\n", "", 0},
        {"a last line without LF", "5\n6", {}, "0:00:05\n0:00:06", "", 0},
        {"a CR alone is no line end", "5\r6\n", {"--invalid=warn"}, "5\r6\n", not_one("1", "'5\\r6'"), 0},
        {"empty lines", "5\n\n6\n", {"--invalid=warn"}, "0:00:05\n\n0:00:06\n", not_one("2", "''"), 0},
        {"no input", "", {}, "", "", 0},
        // Blanks around a whole line's conversion are written back as they came.
        {"blanks around a whole line", "   1067\n\t5 \r\n", {}, "   0:17:47\n\t0:00:05 \r\n", "", 0},
        {"blanks within a whole line", " 1 2 \n  \n", {"--invalid=warn"}, " 1 2 \n  \n",
         not_one("1", "'1 2'") + not_one("2", "''"), 0},
        // Fields separated by runs of blanks, the blanks kept.
        {"a field", "a 3661 b\n  x\t 59  \n", {"--field=2"}, "a 1:01:01 b\n  x\t 0:00:59  \n", "", 0},
        {"the first field", " 5 x\n", {"--field=1"}, " 0:00:05 x\n", "", 0},
        {"a tab alone between fields", "a\t3661\n", {"--field=2"}, "a\t1:01:01\n", "", 0},
        {"the last field, CR LF", "a 5\r\n", {"--field=2"}, "a 0:00:05\r\n", "", 0},
        {"past the end of a line", "a b\n\n  \na b \r\nc d 7\n", {"--field=3"}, "a b\n\n  \na b \r\nc d 0:00:07\n",
         "", 0},
        {"a NUL in another field", std::string("a\0b 5\n", 6), {"--field=2"}, std::string("a\0b 0:00:05\n", 12), "", 0},
        // The same rules on a line taken as it comes.
        {"tabs before a later field", past_buffer + "\t5\t6\n", {"--field=3"}, past_buffer + "\t5\t0:00:06\n", "",
         0},
        {"a VT is no blank", past_buffer + "\v 5\n", {"--field=2"}, past_buffer + "\v 0:00:05\n", "", 0},
        {"a VT begins a field", past_buffer + " \v5\n", {"--field=2", "--invalid=fail"}, past_buffer + " \v5\n",
         not_one("1, field 2", "'\\x0b5'"), 2},
        {"an LF ends the line before the field", past_buffer + "\n 5\n", {"--field=2"}, past_buffer + "\n 5\n", "", 0},
        {"a NUL inside a field", past_buffer + std::string(" 5\0x\n", 5), {"--field=2", "--invalid=fail"},
         past_buffer + std::string(" 5\0x\n", 5), not_one("1, field 2", "'5\\x00x'"), 2},
        // Or by each delimiter.
        {"a tab-separated field", "h\t12\t3661\nh\t\t59\n", {"--field=3", "--delimiter=\t"},
         "h\t12\t1:01:01\nh\t\t0:00:59\n", "", 0},
        {"a field between delimiters", "a,5,b\n,6,\r\n", {"--field=2", "--delimiter=,"}, "a,0:00:05,b\n,0:00:06,\r\n",
         "", 0},
        {"blanks are bytes of a field", "a, 5\n", {"--field=2", "--delimiter=,", "--invalid=fail"}, "a, 5\n",
         name + ": line 1, field 2: ' 5' is not a count of seconds or H:M:S\n", 2},
        {"an empty field", "a,,5\n", {"--field=2", "--delimiter=,"}, "",
         name + ": line 1, field 2: '' is not a count of seconds or H:M:S\n", 2},
        {"too few delimiters", "a,5\n", {"--field=3", "--delimiter=,"}, "a,5\n", "", 0},
        {"a CR delimiter before the LF", "a\r\n", {"--field=2", "--delimiter=\r"}, "",
         not_one("1, field 2", "''"), 2},
        // Headers.
        {"a header", "secs\n5\n", {"--header"}, "secs\n0:00:05\n", "", 0},
        {"two header lines", "a\nb\n5\n", {"--header=2"}, "a\nb\n0:00:05\n", "", 0},
        {"more header than lines", "a\nb", {"--header=9"}, "a\nb", "", 0},
        // A wrong line, in each mode.
        {"abort", "x 1\ny 2a\nz 3\n", {"--field=2"}, "x 0:00:01\n",
         name + ": line 2, field 2: '2a' is not a count of seconds or H:M:S\n", 2},
        {"fail", "x 1\ny 2a\nz 3\n", {"--field=2", "--invalid=fail"}, "x 0:00:01\ny 2a\nz 0:00:03\n",
         name + ": line 2, field 2: '2a' is not a count of seconds or H:M:S\n", 2},
        {"warn", "x 1\ny 2a\nz 3\n", {"--field=2", "--invalid=warn"}, "x 0:00:01\ny 2a\nz 0:00:03\n",
         name + ": line 2, field 2: '2a' is not a count of seconds or H:M:S\n", 0},
        {"ignore", "x 1\ny 2a\nz 3\n", {"--field=2", "--invalid=ignore"}, "x 0:00:01\ny 2a\nz 0:00:03\n", "", 0},
        {"the last of each option", "a 1\n", {"--field=9", "--invalid=ignore", "--field=2", "--invalid=abort"},
         "a 0:00:01\n", "", 0},
        {"quoted in the message", "a \x1b[2J\n", {"--field=2"}, "", not_one("1, field 2", "'\\x1b[2J'"), 2},
        {"a long field", "a " + long_digits + " b\n", {"--field=2", "--invalid=fail"}, "a " + long_digits + " b\n",
         not_one("1, field 2", "'" + long_digits.substr(0, 64) + "'..."), 2},
        {"a field too long to be one", zeros + zeros + "5\n", {"--invalid=fail"}, zeros + zeros + "5\n",
         not_one("1", "'" + zeros.substr(0, 64) + "'..."), 2},
        // The longest field kept, its CR LF no part of it.
        {"the longest field, CR LF", std::string(4095, '0') + "7\r\n", {}, "0:00:07\r\n", "", 0},
        {"one byte longer", std::string(4096, '0') + "7\r\n", {"--invalid=warn"}, std::string(4096, '0') + "7\r\n",
         not_one("1", "'" + zeros.substr(0, 64) + "'..."), 0},
        // A NUL is no blank, before a field as in it.
        {"a NUL before the field", std::string("\0" "2\n", 3), {"--field=1", "--invalid=fail"},
         std::string("\0" "2\n", 3), not_one("1, field 1", "'\\x002'"), 2},
        {"a NUL between blanks", std::string("a \0 2 9\n", 8), {"--field=2"}, "", not_one("1, field 2", "'\\x00'"),
         2},
        {"a NUL before a field, on a long line", past_buffer + std::string(" \0 5\n", 5),
         {"--field=2", "--invalid=fail"}, past_buffer + std::string(" \0 5\n", 5), not_one("1, field 2", "'\\x00'"), 2},
        {"the longest field, CR LF, on a long line", past_buffer + " " + std::string(4095, '0') + "5\r\n", {"--field=2"},
         past_buffer + " 0:00:05\r\n", "", 0},
        // A Ctrl+Z is data to a filter.
        {"a Ctrl+Z line", "5\n\x1a\n7\n", {"--invalid=warn"}, "0:00:05\n\x1a\n0:00:07\n", not_one("2", "'\\x1a'"), 0},
        {"a Ctrl+Z in a line", "a\x1a" "b", {"--invalid=warn"}, "a\x1a" "b", not_one("1", "'a\\x1ab'"), 0},
        // The writer: output held back for an abort while the reader's buffer
        // is refilled, and lines longer than the room the writer has left.
        {"a held line across a read", repeated("x 1\n", 16383) + "abc 3661\n", {"--field=2"},
         repeated("x 0:00:01\n", 16383) + "abc 1:01:01\n", "", 0},
        {"lines longer than the writer's room", repeated(long_x + "\n1\n", 3) + "y\n", {"--invalid=warn"},
         repeated(long_x + "\n0:00:01\n", 3) + "y\n",
         not_one("1", "'" + long_x.substr(0, 64) + "'...") + not_one("3", "'" + long_x.substr(0, 64) + "'...") +
             not_one("5", "'" + long_x.substr(0, 64) + "'...") + not_one("7", "'y'"),
         0},
    };
    for (const char* faults : {"", "read=1"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (*faults ? " (one byte a read)" : ""));
            if (*faults && !program_has("faults"))
                continue;
            std::vector<std::string> args = {"--filter"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const run_result r =
                run_program(c.input, {.env = *faults ? with_faults(faults) : std::vector<std::string>{}, .args = args});
            EXPECT_TRUE(same_bytes(r.out, c.output));
            EXPECT_EQ(r.err, c.err);
            EXPECT_EQ(r.status, c.status);
        }
    }
}

// Where a read ends is chance: the filter must give the same bytes, the same
// messages and the same status for the same input in one read, in reads of
// one byte and in reads of random sizes. Random lines of the bytes that
// matter to a field's rule, fields about as long as the longest kept, lines
// across the input buffer, random options; as many cases as a few seconds
// hold, from a seed that HMSCONV_TEST_SEED gives again.
TEST(ProcessFaults, FilterAgreesHoweverItsInputIsCut)
{
    REQUIRE_FEATURE("faults");
    if (!program_has("command-line"))
        GTEST_SKIP() << "the program under test has no filter";
    const char* const given = std::getenv("HMSCONV_TEST_SEED");
    const std::uint64_t seed = given ? std::strtoull(given, nullptr, 10) : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (HMSCONV_TEST_SEED=" + std::to_string(seed) + " repeats it)");
    std::mt19937_64 random(seed);
    const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto line = [&](char delimiter) {
        const std::string pieces[] = {"5", "3661", "1:02:03", "2147483648", "x", std::string(1, '\0'), "\r", " ",
                                      "  ", "\t", std::string(1, delimiter), "\x1a", "12:", "007"};
        std::string l;
        for (std::size_t n = below(6); n > 0; --n) {
            // One piece in four a field about as long as the longest kept:
            // 4,094 to 4,098 bytes.
            const std::size_t which = below(std::size(pieces) * 4 / 3);
            l += which < std::size(pieces) ? pieces[which] : std::string(4093 + below(5), '0') + "7";
        }
        return l + (below(3) == 0 ? "\r\n" : "\n");
    };
    const char* const modes[] = {"abort", "fail", "warn", "ignore"};
    const auto start = std::chrono::steady_clock::now();
    int i = 0;
    for (; i < 1000 && std::chrono::steady_clock::now() - start < std::chrono::seconds(4); ++i) {
        std::vector<std::string> args = {"--filter", std::string("--invalid=") + modes[below(4)]};
        const char delimiter = "\t,:"[below(3)];
        if (const std::size_t field = below(4); field > 0)
            args.push_back("--field=" + std::to_string(field));
        if (below(2) == 0)
            args.push_back(std::string("--delimiter=") + delimiter);
        if (below(4) == 0)
            args.push_back("--header=" + std::to_string(below(3)));
        std::string input;
        for (std::size_t n = 1 + below(8); n > 0; --n)
            input += line(delimiter);
        if (below(4) == 0)
            input.insert(below(input.size()), 60000 + below(10000), 'a');  // across the buffer
        if (below(4) == 0)
            input.pop_back();  // no line end at the end
        SCOPED_TRACE("case " + std::to_string(i) + ": " + testing::PrintToString(args));
        const run_result whole = run_program(input, {.in = stdin_kind::file, .args = args});
        const std::string cuts[] = {"read=1", "cut_reads=" + std::to_string(random())};
        for (const std::string& cut : cuts) {
            SCOPED_TRACE(cut);
            const run_result r = run_program(input, {.env = with_faults(cut.c_str()), .args = args});
            EXPECT_TRUE(same_bytes(r.out, whole.out));
            EXPECT_EQ(r.err, whole.err);
            EXPECT_EQ(r.status, whole.status);
        }
        if (testing::Test::HasFailure())
            break;
    }
    std::printf("the filter agreed with itself, however its input was cut, in %d cases from seed %llu\n", i,
                static_cast<unsigned long long>(seed));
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
         program_name() + ": line 1: " + cut + " is not a count of seconds or H:M:S\n", 2},
        // Held back for an abort that comes only after a whole 1 GiB field.
        {"a 1 GiB line held back", {"--field=2"}, letters, " x\n5 6\n",
         program_name() + ": line 1, field 2: 'x' is not a count of seconds or H:M:S\n", 2},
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
