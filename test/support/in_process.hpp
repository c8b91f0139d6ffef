// The front run in-process, over memory streams, as a test sees a run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/memory_streams.hpp"

struct in_process_run {
    std::string out, err;
    int status;
};

// What run (given the streams, giving the exit status) writes and returns
// for input cut into reads of read_sizes, taken in turn (empty: one read).
template <class Run>
in_process_run run_in_process(std::string_view input, std::vector<std::size_t> read_sizes, Run run)
{
    const auto m = std::make_unique<memory_streams>(input);
    m->input_and_output.read_sizes = std::move(read_sizes);
    const int status = console::finish(m->streams(), run(m->streams()));
    return {m->output(), m->errors(), status};
}
