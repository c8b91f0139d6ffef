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
    // number too large or a fraction too long. A unit form's faults of
    // order, each found where the text stops being read, name a unit: the
    // one twice, the one after a smaller, the one unknown, the one whose
    // next number has none.
    too_many_decimals, too_fine, too_large, no_fixed_length, unit_missing, unit_twice, units_out_of_order,
    unknown_unit, not_a_conversion,
    // An option as typed; the ambiguous one is said with the options it may
    // begin.
    unknown_option, ambiguous_option, needs_value, takes_no_value,
    // An option's value, as --NAME=VALUE.
    wrong_field, wrong_delimiter, wrong_header, wrong_mode, wrong_form, too_many_ranges, wrong_padding,
    // An option of the filter without --filter, a conversion with it.
    filter_option, conversion_with_filter,
    // A conversion that --sum cannot add: the total would pass what 64 bits
    // of seconds hold; the field is past the most a line's totals keep.
    total_too_large, too_many_totals,
};

// Whether a message of k names a unit as well as the text.
constexpr bool names_unit(kind k) { return k >= kind::unit_missing && k <= kind::unknown_unit; }

}  // namespace failure
