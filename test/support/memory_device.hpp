// A device over memory, for the tests, the fuzz harnesses and the benchmarks:
// input given in pieces and read in sizes of the caller's choosing, output
// kept, failures and interrupted calls made to order, and every call logged.
#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "console/device.hpp"

class memory_device final : public console::device {
public:
    static constexpr std::size_t whole = std::numeric_limits<std::size_t>::max();

    // Input: each piece in reads of at most the sizes in read_sizes, taken in
    // turn (as much as is asked when empty); an empty piece is one read that
    // reports the end. Looping, the pieces start over once read.
    std::deque<std::string> pieces;
    std::vector<std::size_t> read_sizes;
    bool looping = false;
    int read_error = 0;  // when the pieces run out, reads fail with it

    // Output: kept unless dropped, taken at most write_chunk bytes a call.
    std::string output;
    bool drop_output = false;
    std::size_t write_chunk = whole;
    int write_error = 0;
    bool write_nothing = false;

    bool interrupt_every_other = false;  // EINTR before each real call
    std::string log;  // r for each read, w for each write

    std::ptrdiff_t read(char* buf, std::size_t size) override;
    std::ptrdiff_t write(const char* buf, std::size_t size) override;

private:
    bool interrupted();

    std::size_t at_ = 0;  // in the first piece
    std::size_t reads_ = 0;
    bool skip_ = true;
};
