// hmsconv-cp932 and hmsconv.exe: the menu, whatever their command line holds,
// as the Windows program has always been.
#include "menu/menu.hpp"
#include "console/streams.hpp"

int main()
{
    const console::streams s = console::standard_streams();
    return console::finish(s, menu::run_menu(s));
}
