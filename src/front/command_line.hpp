// The command line of hmsconv: --help, --version, and counts of seconds or
// H:M:S converted at once, without the menu.
#pragma once

#include "console/streams.hpp"

namespace command_line {

// No argument, or "--" alone: the run is the menu's.
bool asks_nothing(int argc, char** argv);

// The menu, and then, where standard input could not be read, why not.
int run_menu(const console::streams& s);

// Does what the arguments ask and returns the exit status. examples, in
// English, end the help before its exit statuses: those that work where the
// program runs, which its main knows (a shell's quotes, its pipes, ps).
int run(int argc, char** argv, const console::streams& s, const char* examples);

}  // namespace command_line
