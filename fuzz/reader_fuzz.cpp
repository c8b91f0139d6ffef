// Drives the reader the way the menu does (a number, and a token thrown away
// after each miss) over input in reads of sizes the fuzzer picks, and checks
// every step against a model that has the whole input at hand.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/reader.hpp"
#include "console/writer.hpp"
#include "support/memory_device.hpp"

namespace {

using console::scan;
__extension__ typedef __int128 int128;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "reader differs from its model: %s\n", what);
        std::abort();
    }
}

// The rules, as plainly as they can be said.
class model {
public:
    model(std::string_view input, bool ctrl_z_ends)
        : s_(ctrl_z_ends ? input.substr(0, input.find('\x1a')) : input)
    {
    }

    scan number(std::int64_t& value)
    {
        skip_space();
        bool negative = false;
        if (more() && (s_[p_] == '+' || s_[p_] == '-'))
            negative = s_[p_++] == '-';
        if (!more())
            return scan::end;
        if (!digit())
            return scan::mismatch;
        const int128 cap = static_cast<int128>(1) << 64;  // beyond either limit
        int128 magnitude = 0;
        while (more() && digit())
            magnitude = std::min(cap, magnitude * 10 + (s_[p_++] - '0'));
        const int128 v = negative ? -magnitude : magnitude;
        value = static_cast<std::int64_t>(std::clamp<int128>(v, INT64_MIN, INT64_MAX));
        return scan::ok;
    }

    scan token()
    {
        skip_space();
        if (!more())
            return scan::end;
        while (more() && !space())
            ++p_;
        return scan::ok;
    }

    std::size_t consumed() const { return p_; }
    bool eof() const { return eof_; }

private:
    // Looking at the end is what sets the end-of-file indicator.
    bool more()
    {
        eof_ |= p_ == s_.size();
        return p_ < s_.size();
    }
    bool space() const { return s_[p_] == ' ' || (s_[p_] >= '\t' && s_[p_] <= '\r'); }
    bool digit() const { return s_[p_] >= '0' && s_[p_] <= '9'; }
    void skip_space()
    {
        while (more() && space())
            ++p_;
    }

    std::string_view s_;
    std::size_t p_ = 0;
    bool eof_ = false;
};

// Small sizes find refill faults; the buffer's size and its neighbours, its edges.
std::size_t read_size(std::uint8_t b)
{
    constexpr std::size_t buffer = console::reader::buffer_size;
    return b < 250 ? b % 64 + 1u : buffer - 1 + (b - 250u) % 3;
}

}  // namespace

// The first byte: bit 7 the Ctrl+Z rule, bit 6 interrupted reads, bits 0-2 how
// many read sizes follow; then the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool ctrl_z_ends = data[0] & 0x80;
    const bool interrupts = data[0] & 0x40;
    const std::size_t sizes_count = std::min<std::size_t>(data[0] & 7u, size - 1);
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < sizes_count; ++i)
        sizes.push_back(read_size(data[1 + i]));
    const std::string_view input(reinterpret_cast<const char*>(data) + 1 + sizes_count, size - 1 - sizes_count);

    memory_device dev;
    dev.pieces = {std::string(input)};
    dev.read_sizes = sizes;
    dev.interrupt_every_other = interrupts;
    console::reader in(dev, nullptr, ctrl_z_ends);
    model m(input, ctrl_z_ends);
    for (bool ended = false; !ended;) {
        std::int64_t value = 0, expected_value = 0;
        const scan expected = m.number(expected_value);
        const scan got = read_number(in, value);
        check(got == expected, "result of a number");
        check(got != scan::ok || value == expected_value, "value of a number");
        if (got == scan::mismatch) {
            check(skip_token(in) == m.token(), "result of a token");
        }
        check(in.consumed() == m.consumed(), "bytes consumed");
        check(in.eof() == m.eof(), "end-of-file indicator");
        check(!in.error(), "error indicator");
        ended = got == scan::end;
    }
    // And it stays ended.
    std::int64_t value = 0;
    check(read_number(in, value) == scan::end && skip_token(in) == scan::end, "end is sticky");
    check(in.consumed() == m.consumed(), "bytes consumed at the end");
    return 0;
}
