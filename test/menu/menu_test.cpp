// The menu of the built program as a process: standard input in, standard
// output and the exit status compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/expected_bytes.hpp"
#include "support/menu_texts.hpp"
#include "support/process_runner.hpp"
#include "support/test_settings.hpp"

namespace {

using namespace menu_text;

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

    // A conversion whose choice's line the end of the 64 KiB read buffer
    // cuts: before it, after its line feed, after its digit, or after it.
    std::vector<transcript> at_buffer_end;
    for (const std::size_t cut : {0, 1, 2, 3}) {
        const std::string count_line = std::string(64 * 1024 - 3 - cut, ' ') + "5";
        at_buffer_end.push_back({"a choice at the read buffer's end", "1\n" + count_line + "\n2\n1\n2\n3\n0\n",
                               menu + to_hms(5, 0, 0, 5) + menu + to_seconds(1, 2, 3, 3723) + menu, 0});
    }

    // The same for minutes and seconds, the buffer's end after each of
    // their bytes and the line feed before them.
    for (const std::size_t cut : {0, 1, 2, 3, 4, 5, 6, 7}) {
        const std::string hours_line = std::string(64 * 1024 - 3 - cut, ' ') + "1";
        at_buffer_end.push_back({"minutes and seconds at the read buffer's end", "2\n" + hours_line + "\n12\n34\n0\n",
                               menu + to_seconds(1, 12, 34, 4354) + menu, 0});
    }

    // Runs of conversions of the common shape, of every length about the
    // most a run takes at once (64): the modes in turn, the counts growing.
    std::vector<transcript> runs;
    for (const int length : {63, 64, 65, 128, 129}) {
        std::string in, out = menu;
        for (int i = 0; i < length; ++i) {
            const long long n = 1000003LL * i;
            if (i % 2 == 0) {
                in += "1\n" + std::to_string(n) + "\n";
                out += to_hms(n, n / 3600, n / 60 % 60, n % 60);
            } else {
                const long long h = i, m = i % 60, sec = 59 - i % 60;
                in += "2\n" + std::to_string(h) + "\n" + std::to_string(m) + "\n" + std::to_string(sec) + "\n";
                out += to_seconds(h, m, sec, h * 3600 + m * 60 + sec);
            }
            out += menu;
        }
        runs.push_back({"a run of conversions", in + "0\n", out, 0});
    }

    std::vector<transcript> all = {
        // The menu
        {"quit", "0\n", menu, 0},
        {"empty input", "", menu + menu_again + the_end, 1},
        {"no such mode", "3\n-1\n0\n", menu + chosen + menu + chosen + menu, 0},
        {"no such mode on a line after a conversion", "1\n5\n7\n1\n5\n12\n0\n",
         menu + to_hms(5, 0, 0, 5) + menu + chosen + menu + to_hms(5, 0, 0, 5) + menu + chosen + menu, 0},
        {"a choice's line ended by CR LF or a blank", "1\n5\n1\r\n5\n2 \n1\n2\n3\n0 \n",
         menu + to_hms(5, 0, 0, 5) + menu + to_hms(5, 0, 0, 5) + menu + to_seconds(1, 2, 3, 3723) + menu, 0},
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
        {"minutes and seconds of one to three digits",
         "2\n0\n5\n7\n2\n0\n05\n59\n2\n0\n5\n59\n2\n0\n59\n5\n2\n1\n100\n7\n2\n1\n7\n100\n2\n1\n2 3\n0\n",
         menu + to_seconds(0, 5, 7, 307) + menu + to_seconds(0, 5, 59, 359) + menu + to_seconds(0, 5, 59, 359) +
             menu + to_seconds(0, 59, 5, 3545) + menu + to_seconds(1, 100, 7, 9607) + menu +
             to_seconds(1, 7, 100, 4120) + menu + to_seconds(1, 2, 3, 3723) + menu,
         0},
        // A conversion that breaks a run is taken as it comes, from its choice.
        {"a run broken by a wrong answer", "1\n5\n1\n5\n2\n1\n2\n-3\n4\n1\n5\n0\n",
         menu + to_hms(5, 0, 0, 5) + menu + to_hms(5, 0, 0, 5) + menu + chosen + hours_prompt + "\n" +
             minutes_prompt + "\n" + seconds_prompt + too_big + seconds_prompt + total(1, 2, 4, 3724) + menu +
             to_hms(5, 0, 0, 5) + menu,
         0},
        {"a run broken by a count too big", "1\n5\n1\n2147483648\n5\n1\n5\n0\n",
         menu + to_hms(5, 0, 0, 5) + menu + chosen + count_prompt + too_big + count_prompt + "\n5秒は、\n0: 0: 5\n\n" +
             menu + to_hms(5, 0, 0, 5) + menu,
         0},
        {"a run's count with leading zeros", "1\n5\n1\n007\n1\n00\n0\n",
         menu + to_hms(5, 0, 0, 5) + menu + to_hms(7, 0, 0, 7) + menu + to_hms(0, 0, 0, 0) + menu, 0},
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
    all.insert(all.end(), at_buffer_end.begin(), at_buffer_end.end());
    all.insert(all.end(), runs.begin(), runs.end());
    return all;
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

// The menu, and mode 1 chosen: the count's prompt shown.
void reach_the_count_prompt(dialogue& d)
{
    const std::string start = encoded(menu);
    ASSERT_EQ(d.receive(start.size()), start);
    d.send("1\n");
    const std::string prompt = encoded(chosen + count_prompt);
    ASSERT_EQ(d.receive(prompt.size()), prompt);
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
        ASSERT_NO_FATAL_FAILURE(reach_the_count_prompt(d));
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

// A Ctrl+Z typed on a terminal (whose suspend key is off) is a byte like any
// other: a word that holds it is thrown away, and the input goes on.
TEST(ProcessTerminal, CtrlZIsAByteOfAWord)
{
    REQUIRE_FEATURE("posix");
    dialogue d(dialogue::terminal);
    ASSERT_NO_FATAL_FAILURE(reach_the_count_prompt(d));
    d.send("ab\x1a" "cd\n5\n");
    const std::string rest = encoded(count_prompt_again + "\n5秒は、\n0: 0: 5\n\n" + menu);
    EXPECT_EQ(d.receive(rest.size()), rest);
    d.send("0\n");
    EXPECT_EQ(d.wait(), 0);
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

}  // namespace
