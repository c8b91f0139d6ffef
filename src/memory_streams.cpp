/*
 * Runs the console's global reader and writer over one shared memory device, which reset loads
 * with input and output reads back.
 */
#include "memory_streams.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "console.hpp"
#include "memory_device.hpp"

namespace {

memory_device memory;

[[noreturn]] void give_up(int)
{
    std::fputs("writing to memory failed\n", stderr);
    std::abort();
}

}  // namespace

namespace console {
writer out{memory, false, give_up};
reader in{memory, &out, true};
}  // namespace console

namespace memory_streams {

void reset(std::string_view input)
{
    memory = memory_device{};
    memory.pieces = {std::string(input)};
    // The reader goes first and returns last because it is built with the writer's address.
    std::destroy_at(&console::in);
    std::destroy_at(&console::out);
    std::construct_at(&console::out, memory, false, give_up);
    std::construct_at(&console::in, memory, &console::out, true);
}

const std::string& output()
{
    // Without this, text still held in the writer would be absent from the returned string.
    console::out.flush();
    return memory.output;
}

}  // namespace memory_streams
