/*
 * Puts the console's global reader and writer over one shared device in memory, so that a process
 * can make many runs. Each run begins with reset, which loads the input, empties the output and
 * builds both streams anew. The input is only viewed, so its bytes must outlive the run.
 */
#include "memory_streams.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "console.hpp"

namespace {

class memory_device final : public console::device {
public:
    std::string_view input;
    std::string output;

    std::ptrdiff_t read(char* buf, std::size_t size) override
    {
        // Copies what is left, at most size bytes: five bytes read three at a time give 3, 2, then
        // 0 for the end.
        const std::size_t n = input.copy(buf, size);
        input.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    }

    std::ptrdiff_t write(const char* buf, std::size_t size) override
    {
        output.append(buf, size);
        return static_cast<std::ptrdiff_t>(size);
    }
};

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
    memory.input = input;
    memory.output.clear();
    // The reader holds the writer's address, so it is destroyed first and built last.
    std::destroy_at(&console::in);
    std::destroy_at(&console::out);
    std::construct_at(&console::out, memory, false, give_up);
    std::construct_at(&console::in, memory, &console::out, true);
}

const std::string& output() { return memory.output; }

}  // namespace memory_streams
