// hmsconv: what its command line asks for, or the menu when it asks nothing.
#include "front/command_line.hpp"
#include "console/streams.hpp"
#include "front/messages.hpp"

// Examples for a POSIX shell, with ps beside.
constexpr const char* examples = messages::english(
    "Examples:\n"
    "  hmsconv --plain 3661 1:02:03       writes 1:01:01 and 3723\n"
    "  hmsconv --plain 3:45 PT1H2M3.5S    writes 225 and 3723.5\n"
    "  hmsconv --plain --to=iso 90061     writes P1DT1H1M1S\n"
    "  hmsconv --plain 1h30m '1: 2: 3'    writes 5400 and 3723\n"
    "  hmsconv --plain --to=units 90061   writes 1d 1h 1min 1s\n"
    "  hmsconv --sum 45:10 1:02:03        writes 1:47:13\n"
    "  ps -eo pid,etime,comm | hmsconv --filter --field=2 --header --to=seconds\n"
    "  ps -o etimes= -p 1 | hmsconv --plain\n"
    "  hmsconv --filter --field=3 --delimiter=$'\\t' --header < table.tsv\n"
    "  hmsconv --filter --field=1,3- < table.txt\n"
    "  hmsconv --filter --field=2 --header --sum < timesheet.txt\n");

// Menu and command line share one set of streams and meet again at the last line, so neither
// branch ends the program by itself.
int main(int argc, char** argv)
{
    const console::streams s = console::standard_streams(messages::translated);
    // Both calls get argc and argv unchanged, and only the command line is handed the examples,
    // the menu having no parameter for them.
    const int status =
        command_line::asks_nothing(argc, argv) ? command_line::run_menu(s) : command_line::run(argc, argv, s, examples);
    // The status goes through finish, which has the last word on the exit code: console::writer
    // buffers its output, so a write error may show only after the run has chosen its status.
    return console::finish(s, status);
}
