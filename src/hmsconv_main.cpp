// hmsconv: what its command line asks for, or the menu when it asks nothing.
#include "command_line.hpp"
#include "console.hpp"
#include "conversion_console.hpp"

int main(int argc, char** argv)
{
    if (command_line::asks_nothing(argc, argv))
        return console::finish(conversion_console::run_menu());
    return console::finish(command_line::run(argc, argv));
}
