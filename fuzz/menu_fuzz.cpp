// Runs the menu in-process on the fuzzer's input, as standard input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "menu/menu.hpp"
#include "support/memory_streams.hpp"

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "the program broke a rule: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The streams' buffers are too large for the stack.
    auto run = std::make_unique<memory_streams>(input);
    const int status = menu::run_menu(run->streams());
    const std::string first = run->output();

    check(status == 0 || status == 1, "exit status is 0 or 1");
    for (std::size_t i = first.find('\n'); i != std::string::npos; i = first.find('\n', i + 1))
        check(i > 0 && first[i - 1] == '\r', "every LF has a CR before it");
    // The start and the end say a menu, its re-prompt and the end text; in
    // between, the most said for input is about a menu for every two bytes.
    check(first.size() <= 256 + 64 * size, "output bounded by the input");

    run = std::make_unique<memory_streams>(input);
    check(menu::run_menu(run->streams()) == status && run->output() == first,
          "output a function of the input alone");
    return 0;
}
