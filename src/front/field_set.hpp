// The fields of a line that the filter converts: the whole line as one
// field, or a list of fields and ranges of them, as --field=1,3-5,7- gives.
// The field walk and the paths that take a line ask the set, and know no
// number of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace filter {

class field_set {
public:
    // The most ranges a list keeps apart, once those that touch are one: a
    // fixed room, so that the set is copied as a value and asks no memory.
    static constexpr std::size_t most_ranges = 16;
    static constexpr std::uint64_t no_last = std::numeric_limits<std::uint64_t>::max();

    // The whole line, the blanks around its conversion no part of it.
    static constexpr field_set whole_line() { return field_set(); }
    // Field number n of each line (from 1) alone.
    static constexpr field_set only(std::uint64_t n)
    {
        field_set s;
        s.add(n, n);
        return s;
    }

    // Adds the fields from first to last (from 1; no_last: to the end of
    // each line); false, adding nothing, where the list then holds more
    // ranges apart than it has room for.
    constexpr bool add(std::uint64_t first, std::uint64_t last)
    {
        std::size_t i = 0;
        while (i < size_ && ranges_[i].last < first && ranges_[i].last + 1 < first)
            ++i;
        // Every range from i that touches first..last is taken into it.
        std::size_t j = i;
        while (j < size_ && (last == no_last || ranges_[j].first <= last + 1)) {
            first = ranges_[j].first < first ? ranges_[j].first : first;
            last = ranges_[j].last > last ? ranges_[j].last : last;
            ++j;
        }
        if (i == j && size_ == most_ranges)
            return false;
        const std::size_t kept = size_ - j;
        if (i == j) {
            for (std::size_t k = size_; k > i; --k)
                ranges_[k] = ranges_[k - 1];
        } else {
            for (std::size_t k = 0; k < kept; ++k)
                ranges_[i + 1 + k] = ranges_[j + k];
        }
        ranges_[i] = {first, last};
        size_ = i + 1 + kept;
        return true;
    }

    // Whether the line is the one field: it is not split at all.
    constexpr bool is_whole_line() const { return size_ == 0; }
    // The first field converted after number n (0: before the first), or
    // 0 where there is none: a walk asks once a field it converts, and
    // passes the others by their number alone.
    constexpr std::uint64_t next_after(std::uint64_t n) const
    {
        for (std::size_t i = 0; i < size_; ++i)
            if (n < ranges_[i].last)
                return n < ranges_[i].first ? ranges_[i].first : n + 1;
        return 0;
    }
    // Whether more than one field of a line may be converted.
    constexpr bool is_single() const { return size_ <= 1 && (size_ == 0 || ranges_[0].first == ranges_[0].last); }

private:
    constexpr field_set() = default;

    struct range {
        std::uint64_t first = 0, last = 0;
    };
    range ranges_[most_ranges] = {};  // sorted, apart
    std::size_t size_ = 0;  // 0: the whole line
};

}  // namespace filter
