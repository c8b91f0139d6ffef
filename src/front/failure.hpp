// What can be wrong with what hmsconv is given, named where it is found (by
// the reader of a conversion, the command line or the filter, none of which
// knows a message) and said where it is reported: each kind has one message
// of its own, in messages.cpp's table.
#pragma once

#include <cstdint>

namespace failure {

enum class kind : std::uint8_t {
    none,
    // A text (an argument, a line or a field) that is no conversion, the
    // worse after the better, as a message names the worst: a text that is
    // no duration at all says more than a year in it, and a year more than a
    // number too large or a fraction too long.
    too_many_decimals, too_large, no_fixed_length, not_a_conversion,
    // An option as typed; the ambiguous one is said with the options it may
    // begin.
    unknown_option, ambiguous_option, needs_value, takes_no_value,
    // An option's value, as --NAME=VALUE.
    wrong_field, wrong_delimiter, wrong_header, wrong_mode, wrong_form, too_many_ranges,
    // An option of the filter without --filter, a conversion with it.
    filter_option, conversion_with_filter,
};

}  // namespace failure
