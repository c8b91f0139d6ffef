// A conversion written as text, as the command line and the filter take it:
// a count of seconds, or H:M:S with all three parts, each part decimal digits
// alone from 0 to 2147483647 (leading zeros allowed).
#pragma once

#include <cstdint>
#include <string_view>

namespace conversion_text {

// What a text is; the last two say why it is no conversion.
enum class kind { count, hms, not_a_conversion, too_large };

struct conversion {
    kind what;
    std::int32_t hours = 0, minutes = 0, seconds = 0;  // a count is in seconds
};

conversion parse(std::string_view text);
// The same, faster, for a text after which eight bytes can be read.
conversion parse_buffered(std::string_view text);

// The result of a conversion (of a kind count or hms) alone, with no line
// end: a count as H:MM:SS (the hours in as many digits as they need), H:M:S
// as its total in seconds. Put to standard output as part of a print.
void put_plain(const conversion& c);

}  // namespace conversion_text
