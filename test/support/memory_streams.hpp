// The standard streams over memory, in place of the platform's, so that the
// menu, the command line and the filter run in-process.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "support/memory_device.hpp"
#include "console/streams.hpp"

class memory_streams {
public:
    // A run over input, with the Ctrl+Z rule of a redirected input. Its
    // 64 KiB buffers make it large: keep it off the stack.
    explicit memory_streams(std::string_view input);

    console::streams streams() { return {in_, *out_, *err_}; }
    // All that was written to standard output or error so far, held output
    // included.
    const std::string& output();
    const std::string& errors();

    memory_device input_and_output, error;

private:
    // Each writer alone in its allocation, so that AddressSanitizer sees a
    // byte put past its buffer, as it would not in the next writer.
    std::unique_ptr<console::writer> out_, err_;
    console::reader in_;
};
