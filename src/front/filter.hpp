// hmsconv --filter: a conversion in every line of standard input, or in one
// field of it, written to standard output as --plain writes it, the rest of
// each line as it came; and --sum's total of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "front/conversion_text.hpp"
#include "front/field_set.hpp"
#include "console/streams.hpp"

namespace filter {

// What is done with a line whose conversion is wrong: abort names it and
// stops before it, fail names it, writes it unchanged, goes on and ends with
// status 2, warn does the same but ends with 0, ignore says nothing.
enum class on_invalid { abort, fail, warn, ignore };

// Whether the conversions are totalled (--sum): not; a total after the
// lines, as --filter --sum writes them; or the total alone, as --sum reads
// standard input where --plain would.
enum class summing : std::uint8_t { none, after_lines, alone };

// The most fields of a line that are totalled, each a total of its own: a
// fixed room, as a line may have any number of fields.
constexpr std::size_t most_totals = 256;

struct options {
    field_set fields = field_set::whole_line();
    int delimiter = -1;       // the byte between fields, or -1 for runs of blanks
    std::uint64_t header = 0;  // lines passed through first
    on_invalid invalid = on_invalid::abort;
    conversion_text::form to = conversion_text::form::natural;
    // The byte that ends a line: LF, or NUL (-z) for lists of names such as
    // find -print0 writes. Where the filter's comments say LF, they mean it;
    // a CR before it is a CR LF's, no part of the line's last field.
    char line_end = '\n';
    summing sum = summing::none;
    // The columns each result is padded to, right-aligned, or left-aligned
    // where negative; 0 for none asked, where a result in fields separated
    // by blanks keeps the width its field had.
    int padding = 0;
};

// The widest --padding, as a field is at most this long.
constexpr int widest_padding = 4096;

// Filters standard input to standard output; returns the exit status.
int run(const options& o, const console::streams& s);

}  // namespace filter
