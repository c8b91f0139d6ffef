// hmsconv-cp932 and hmsconv.exe: the menu, whatever their command line holds,
// as the Windows program has always been.
#include "conversion_console.hpp"
#include "streams.hpp"

int main()
{
    const console::streams s = console::standard_streams();
    return console::finish(s, conversion_console::run_menu(s));
}
