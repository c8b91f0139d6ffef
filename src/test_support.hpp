// Helpers of the tests: an encoder independent of the program, and a runner
// of the built program as a real process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The program's command (e.g. build/hmsconv, or wine and an .exe), from the
// test binary's arguments after "--"; empty when none was given.
std::vector<std::string>& program_command();

// Whether that is a Windows program, run through Wine.
bool program_is_windows();

// Encodes UTF-8 text as code page 932 (through iconv) with each LF as CR LF,
// as the program is to write it.
std::string cp932(std::string_view utf8);

enum class stdin_kind { pipe, file, directory, closed };
enum class stdout_kind { file, full, closed, broken_pipe };

struct run_options {
    stdin_kind in = stdin_kind::pipe;
    stdout_kind out = stdout_kind::file;
    bool ignore_sigpipe = false;
};

struct run_result {
    std::string out, err;
    int status = -1;  // exit status, or -1 if it did not exit
    int signal = 0;   // the signal that ended it, if one did
    bool timed_out = false;
};

// Runs the program on input; one that has not ended after a generous timeout
// is killed, so that a hang fails its test instead of stalling the run.
run_result run_program(std::string_view input, const run_options& options = {});

// The program with both standard streams on pipes, driven step by step.
class dialogue {
public:
    dialogue();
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
