// The fields of a line that the filter converts: today the whole line as one
// field, or one field of it. The field walk and the paths that take a line
// ask the set, and know no number of their own, so that more fields a line
// (ranges, as --field=1,3 or 2- would give) change the set, not them.
#pragma once

#include <cstdint>

namespace filter {

class field_set {
public:
    // The whole line, the blanks around its conversion no part of it.
    static constexpr field_set whole_line() { return field_set(0); }
    // Field number n of each line (from 1) alone.
    static constexpr field_set only(std::uint64_t n) { return field_set(n); }

    // Whether the line is the one field: it is not split at all.
    constexpr bool is_whole_line() const { return only_ == 0; }
    // Whether field number n (from 1) is converted.
    constexpr bool has(std::uint64_t n) const { return n == only_; }
    // The number of the field converted, as a message names it: 0 for the
    // whole line. The set's and not the walk's count, which every line would
    // then have to keep through its conversion (some instructions a line):
    // a set of more fields will have to ask the walk.
    constexpr std::uint64_t number() const { return only_; }

private:
    explicit constexpr field_set(std::uint64_t only) : only_(only) {}

    std::uint64_t only_;  // 0: the whole line
};

}  // namespace filter
