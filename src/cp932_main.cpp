// hmsconv-cp932 and hmsconv.exe: the menu, whatever their command line holds,
// as the Windows program has always been.
#include "console.hpp"
#include "conversion_console.hpp"

int main()
{
    return console::finish(conversion_console::run_menu());
}
