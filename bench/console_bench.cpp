// Micro-benchmarks of the reader and the writer over memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "console.hpp"

namespace {

// Gives the same input again and again, and takes all output.
class looping_device final : public console::device {
public:
    explicit looping_device(std::string input) : input_(std::move(input)) {}

    std::ptrdiff_t read(char* buf, std::size_t size) override
    {
        const std::size_t n = input_.copy(buf, size);
        return static_cast<std::ptrdiff_t>(n);
    }
    std::ptrdiff_t write(const char*, std::size_t size) override { return static_cast<std::ptrdiff_t>(size); }

private:
    std::string input_;
};

void never_fails(int) {}

std::string numbers(int digits)
{
    std::string s;
    while (s.size() < console::reader::buffer_size)
        s += std::string(static_cast<std::size_t>(digits), '7') + "\n";
    return s;
}

void read_numbers(benchmark::State& state)
{
    looping_device dev(numbers(static_cast<int>(state.range(0))));
    console::reader in(dev, nullptr, true);
    std::int64_t value = 0;
    for (auto _ : state) {
        read_number(in, value);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(read_numbers)->Arg(1)->Arg(2)->Arg(10)->Arg(19);

void skip_tokens(benchmark::State& state)
{
    looping_device dev(numbers(static_cast<int>(state.range(0))));
    console::reader in(dev, nullptr, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(skip_token(in));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(skip_tokens)->Arg(3)->Arg(100);

void print_text(benchmark::State& state)
{
    looping_device dev("");
    console::writer out(dev, false, never_fails);
    constexpr console::text menu = "モードを選んでください\nS→H:M:S　1\nH:M:S→S　2\n終了　0\n";
    for (auto _ : state)
        out.print<menu>();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * menu.size));
}
BENCHMARK(print_text);

void print_result_line(benchmark::State& state)
{
    looping_device dev("");
    console::writer out(dev, false, never_fails);
    constexpr console::text result = "\n%d秒は、\n%d:%2d:%2d\n\n";
    std::int32_t count = 0;
    for (auto _ : state) {
        out.print<result>(count, count / 3600, count % 3600 / 60, count % 60);
        count += 1'000'003;
        count &= 0x7FFFFFFF;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(print_result_line);

}  // namespace

BENCHMARK_MAIN();
