// Helpers of the tests: an encoder independent of the program, and a runner
// of the built program as a real process.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's command (e.g. build/bin/hmsconv, or wine and an .exe), from the
// test binary's arguments after "--"; empty when none was given.
std::vector<std::string>& program_command();

// Whether that is a Windows program, run through Wine.
bool program_is_windows();

// The encoding the program writes its texts in: CP932 unless the test
// binary was given --encoding=NAME.
std::string& text_encoding();

// Whether the program ends its lines with CR LF: yes unless the test binary
// was given --line-end=LF.
bool& crlf_line_ends();

// What the program has, from --features=A,B,...: command-line or
// ignores-arguments; posix (a terminal, non-blocking streams, signals, a
// name of the caller's choosing); faults (HMSCONV_FAULT_SHIM works in it);
// memory (its memory can be measured).
std::vector<std::string>& program_features();
bool program_has(std::string_view feature);

// The project's version, from --version=X.
std::string& project_version();

// A process-level test, which must be in a suite named Process*: fails where
// no program was given (the in-process run), and skips itself where the
// program lacks a feature it needs.
#define REQUIRE_PROGRAM()                                                                      \
    if (program_command().empty())                                                             \
    GTEST_FAIL() << "this test runs the program: put it in a suite named Process*, which "    \
                    "CTest runs against each program"
#define REQUIRE_FEATURE(feature)                                                               \
    REQUIRE_PROGRAM();                                                                         \
    if (!program_has(feature))                                                                 \
    GTEST_SKIP() << "the program under test has no " feature

// Encodes UTF-8 text (through iconv) in that encoding with each LF as the
// program's line end, as the program is to write it.
std::string encoded(std::string_view utf8);

// Compares output with what was expected; on a difference it shows the sizes
// and a few bytes around the first one, never the whole of a large output.
testing::AssertionResult same_bytes(const std::string& got, const std::string& expected);

enum class stdin_kind { pipe, file, directory, closed };
enum class stdout_kind { file, pipe, full, closed, broken_pipe, terminal, null };

struct run_options {
    stdin_kind in = stdin_kind::pipe;
    stdout_kind out = stdout_kind::file;
    bool ignore_sigpipe = false;
    std::vector<std::string> env = {};  // NAME=VALUE added to the environment
    std::vector<std::string> args = {};  // after the program's command
    std::optional<std::string> argv0 = {};  // the name the program is started by, if not its path
    bool no_argv = false;  // started with no argv at all, not even a name
    bool measure_memory = false;
    // Standard input and output left non-blocking, as another program sharing
    // them may leave them.
    bool nonblocking = false;
    // Input fed in pieces with pauses between them, and output on a pipe
    // read in pauses, so that the program is kept waiting both ways.
    bool slow_peers = false;
    // Input too large to hold: after the input itself, body repeat times, then tail.
    std::string_view body = {};
    std::size_t repeat = 0;
    std::string_view tail = {};
};

struct run_result {
    std::string out, err;
    int status = -1;  // exit status, or -1 if it did not exit
    int signal = 0;   // the signal that ended it, if one did
    bool timed_out = false;
    long peak_kib = 0;  // peak resident memory, when measured
    double cpu_seconds = 0;  // user and system time of the program
};

// Runs the program on input; one that has not ended after a generous timeout
// is killed, so that a hang fails its test instead of stalling the run.
run_result run_program(std::string_view input, const run_options& options = {});

// The program with both standard streams on pipes, or on one pseudo-terminal
// (with its output left as written and no echo), driven step by step.
class dialogue {
public:
    enum kind { pipes, terminal };
    explicit dialogue(kind k = pipes);
    ~dialogue();
    // What arrives on standard output within a timeout, up to size bytes;
    // waits no longer once that many have come.
    std::string receive(std::size_t size);
    void send(std::string_view bytes);
    void close_input();
    int wait();  // exit status

private:
    int pid_ = -1, to_program_ = -1, from_program_ = -1;
};
