// The command line of a Windows program as its user typed it: the wide
// arguments (wmain's, parsed by the C runtime as every program's are), each
// as UTF-8, so that an argument in any script reaches the front whole and is
// named right, whatever the code page.
#pragma once

namespace wide_command_line {

struct arguments {
    int argc;
    char** argv;  // argv[argc] is null
};

// Keeps wmain's arguments as UTF-8 for the run, and gives them.
arguments take(int argc, wchar_t** argv);

// Those taken; none before.
arguments taken();

}  // namespace wide_command_line
