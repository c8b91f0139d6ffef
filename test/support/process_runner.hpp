// A runner of the built program as a real process, its streams on files,
// pipes or a terminal, with a timeout so that a hang fails its test.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The environment that has the preloaded fault library bring about faults
// (HMSCONV_FAULTS) in the program's descriptors.
std::vector<std::string> with_faults(const char* faults);

// Runs the program and checks all that it says: standard output against the
// expected text (UTF-8 with LF) as the program is to encode it, the status,
// and nothing on standard error.
void expect_run(std::string_view input, const run_options& options, const std::string& output, int status);
