// hmsconv-cli.exe: hmsconv's command line on Windows, its arguments as the
// user typed them (wmain's, the wide ones).
#include "front/command_line.hpp"
#include "front/messages.hpp"
#include "console/streams.hpp"
#include "platform/windows-cli/wide_command_line.hpp"

// Examples that cmd.exe and PowerShell both run as written: double quotes
// alone (cmd.exe keeps single ones), a comma quoted (PowerShell's array),
// input piped from type (PowerShell has no <), no "--" (Windows PowerShell
// 5.1 takes it for itself).
constexpr const char* examples = messages::english(
    "Examples:\n"
    "  hmsconv-cli --plain 3661 1:02:03       writes 1:01:01 and 3723\n"
    "  hmsconv-cli --plain 3:45 PT1H2M3.5S    writes 225 and 3723.5\n"
    "  hmsconv-cli --plain --to=iso 90061     writes P1DT1H1M1S\n"
    "  hmsconv-cli --plain 1h30m \"1: 2: 3\"    writes 5400 and 3723\n"
    "  hmsconv-cli --plain --to=units 90061   writes 1d 1h 1min 1s\n"
    "  hmsconv-cli --sum 45:10 1:02:03        writes 1:47:13\n"
    "  type times.csv | hmsconv-cli --filter --field=2 -d \",\" --header\n"
    "  type table.txt | hmsconv-cli --filter \"--field=1,3-\" --to=seconds\n"
    "  type timesheet.txt | hmsconv-cli --filter --field=2 --header --sum\n");

int wmain(int wide_argc, wchar_t** wide_argv)
{
    const auto [argc, argv] = wide_command_line::take(wide_argc, wide_argv);
    const console::streams s = console::standard_streams(messages::translated);
    const int status =
        command_line::asks_nothing(argc, argv) ? command_line::run_menu(s) : command_line::run(argc, argv, s, examples);
    return console::finish(s, status);
}
