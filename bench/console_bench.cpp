// Micro-benchmarks of the reader and the writer over memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "console/reader.hpp"
#include "console/writer.hpp"
#include "support/memory_device.hpp"

namespace {

constexpr auto crlf = console::line_end::crlf;

// Gives the same input again and again, and drops all output.
memory_device looping_device(std::string input)
{
    memory_device dev;
    dev.pieces = {std::move(input)};
    dev.looping = true;
    dev.drop_output = true;
    return dev;
}

// The writer calls its handler with the error number when a write or close fails, and goes on when
// the handler returns.
void never_fails(int) {}

std::string numbers(int digits)
{
    std::string s;
    // Whole lines are added, so the text can pass buffer_size by up to digits bytes, and where the
    // input starts over no number runs into the next.
    while (s.size() < console::reader::buffer_size)
        s += std::string(static_cast<std::size_t>(digits), '7') + "\n";
    return s;
}

void read_numbers(benchmark::State& state)
{
    memory_device dev = looping_device(numbers(static_cast<int>(state.range(0))));
    // With no tied writer a refill flushes nothing first; the search of each refill for Ctrl+Z is
    // part of the time measured.
    console::reader in(dev, nullptr, true);
    std::int64_t value = 0;
    for (auto _ : state) {
        read_number(in, value);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
// Ten sevens no longer fit in 32 bits; nineteen still fit in std::int64_t, so no value is clamped.
BENCHMARK(read_numbers)->Arg(1)->Arg(2)->Arg(10)->Arg(19);

void skip_tokens(benchmark::State& state)
{
    memory_device dev = looping_device(numbers(static_cast<int>(state.range(0))));
    console::reader in(dev, nullptr, true);
    // Each pass steps over the newline the last one left, then over one run of sevens.
    for (auto _ : state)
        benchmark::DoNotOptimize(skip_token(in));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(skip_tokens)->Arg(3)->Arg(100);

void print_text(benchmark::State& state)
{
    memory_device dev = looping_device("");
    console::writer out(dev, false, never_fails);
    constexpr console::text menu{"モードを選んでください\nS→H:M:S　1\nH:M:S→S　2\n終了　0\n", crlf};
    for (auto _ : state)
        out.print<menu>();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * menu.size));
}
BENCHMARK(print_text);

void print_result_line(benchmark::State& state)
{
    memory_device dev = looping_device("");
    console::writer out(dev, false, never_fails);
    constexpr console::text result{"\n%d秒は、\n%d:%2d:%2d\n\n", crlf};
    std::int32_t count = 0;
    for (auto _ : state) {
        // The second pass has count 1000003 and prints 277:46:43, so the digits change from line
        // to line.
        out.print<result>(count, count / 3600, count % 3600 / 60, count % 60);
        count += 1'000'003;
        count &= 0x7FFFFFFF;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(print_result_line);

}  // namespace

BENCHMARK_MAIN();
