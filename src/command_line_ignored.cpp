// The exact program takes no arguments, as the Windows program does not:
// whatever is on its command line, it shows the menu.
#include "command_line.hpp"

namespace command_line {

int run(int, char**, const converter&) { return menu; }

}  // namespace command_line
