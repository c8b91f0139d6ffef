#include "console/digits.hpp"

#include <charconv>

namespace console::digits::detail {

char* put_wide(char* p, std::int64_t value) { return std::to_chars(p, p + most_places, value).ptr; }
char* put_wide_count(char* p, std::uint64_t v) { return std::to_chars(p, p + most_places, v).ptr; }

char* put_large(char* p, std::uint32_t v)
{
    // Three digits a step, each an entry of the tables: the millions in the
    // places they need, then the thousands and the rest in three each.
    p = put_unsigned(p, v / 1000000);
    p = put_entry(p, padded_three_digit_texts[v / 1000 % 1000]);
    return put_entry(p, padded_three_digit_texts[v % 1000]);
}

}  // namespace console::digits::detail
