/*
 * Joins a reader and two writers to two memory devices, one shared by input and output, the other
 * for errors. The writers hold bytes back, so output and errors flush before they hand out the
 * device's string.
 */
#include "support/memory_streams.hpp"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void give_up(int)
{
    std::fputs("writing to memory failed\n", stderr);
    std::abort();
}

}  // namespace

memory_streams::memory_streams(std::string_view input)
    : out_(std::make_unique<console::writer>(input_and_output, false, give_up)),
      err_(std::make_unique<console::writer>(error, true, give_up)),
      in_(input_and_output, out_.get(), true)
{
    err_->tie(out_.get());
    input_and_output.pieces = {std::string(input)};
}

const std::string& memory_streams::output()
{
    out_->flush();
    return input_and_output.output;
}

const std::string& memory_streams::errors()
{
    err_->flush();
    return error.output;
}
