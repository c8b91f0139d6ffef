// hmsconv: what its command line asks for, or the menu when it asks nothing.
#include "front/command_line.hpp"
#include "console/streams.hpp"
#include "front/messages.hpp"

int main(int argc, char** argv)
{
    const console::streams s = console::standard_streams(messages::translated);
    const int status =
        command_line::asks_nothing(argc, argv) ? command_line::run_menu(s) : command_line::run(argc, argv, s);
    return console::finish(s, status);
}
