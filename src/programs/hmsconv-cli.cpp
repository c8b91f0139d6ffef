// hmsconv-cli.exe: hmsconv's command line on Windows, its arguments as the
// user typed them (wmain's, the wide ones).
#include "front/command_line.hpp"
#include "front/messages.hpp"
#include "console/streams.hpp"
#include "platform/windows-cli/wide_command_line.hpp"

int wmain(int wide_argc, wchar_t** wide_argv)
{
    const auto [argc, argv] = wide_command_line::take(wide_argc, wide_argv);
    const console::streams s = console::standard_streams(messages::translated);
    const int status =
        command_line::asks_nothing(argc, argv) ? command_line::run_menu(s) : command_line::run(argc, argv, s);
    return console::finish(s, status);
}
